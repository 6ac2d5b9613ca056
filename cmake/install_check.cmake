# Installs the built tree into a fresh prefix, then builds and runs two
# consumers against it: one with find_package(analysis), one with pkg-config.
# Inputs: BUILD (build tree), SRC (source tree), WORK (scratch dir), FLAGS
# (compile/link flags matching the build, e.g. sanitizers).
file(REMOVE_RECURSE ${WORK})
set(PREFIX ${WORK}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component testhost)

file(GLOB_RECURSE libs ${PREFIX}/*/libanalysis.so*)
file(GLOB_RECURSE real ${PREFIX}/*/libanalysis.so.*.*.*)
if(NOT real)
  message(FATAL_ERROR "no versioned libanalysis.so.MAJOR.MINOR.PATCH installed: ${libs}")
endif()
execute_process(COMMAND readelf -d ${real} OUTPUT_VARIABLE dyn)
if(NOT dyn MATCHES "SONAME[^\n]*\\[libanalysis\\.so\\.[0-9]+\\]")
  message(FATAL_ERROR "installed library has no libanalysis.so.MAJOR soname:\n${dyn}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DLIB=${real} -DLIST=${SRC}/exports/exports.list
  -P ${SRC}/cmake/check_exports.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed library's exports differ from exports.list")
endif()
get_filename_component(libdir ${real} DIRECTORY)

# 1. CMake package.
run(${CMAKE_COMMAND} -S ${SRC}/tests/install/cmake_consumer -B ${WORK}/cmake_build -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    -DCMAKE_BUILD_RPATH=${libdir})
run(${CMAKE_COMMAND} --build ${WORK}/cmake_build)
run(${WORK}/cmake_build/consumer)

# 2. pkg-config.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs analysis OUTPUT_VARIABLE pc RESULT_VARIABLE rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know analysis")
endif()
separate_arguments(pc UNIX_COMMAND "${pc}")
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
run(cc ${flags} ${SRC}/tests/install/consumer.c -o ${WORK}/pc_consumer ${pc} -L${libdir}
    -lanalysis_standin_host -Wl,-rpath,${libdir})
run(${WORK}/pc_consumer)
