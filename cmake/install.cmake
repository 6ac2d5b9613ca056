# Installation: the library, its header, a CMake package (find_package(analysis)
# -> analysis::analysis) and a pkg-config file. The stand-in host is a test aid
# and installs only as its own component ("testhost"), never with the library.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS analysis EXPORT analysisTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/analysis.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

set(ANALYSIS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/analysis)
install(EXPORT analysisTargets NAMESPACE analysis:: FILE analysisTargets.cmake
  DESTINATION ${ANALYSIS_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/analysisConfig.cmake.in
  ${PROJECT_BINARY_DIR}/analysisConfig.cmake INSTALL_DESTINATION ${ANALYSIS_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/analysisConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/analysisConfig.cmake ${PROJECT_BINARY_DIR}/analysisConfigVersion.cmake
  DESTINATION ${ANALYSIS_CMAKE_DIR} COMPONENT development)

# The .pc file finds its prefix relative to itself, so the installed tree
# can be moved (or installed with --prefix) and still resolve.
file(RELATIVE_PATH ANALYSIS_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ANALYSIS_PC_UP "${ANALYSIS_PC_UP}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/analysis.pc.in ${PROJECT_BINARY_DIR}/analysis.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/analysis.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# Test aid: cmake --install <build> --component testhost
install(TARGETS analysis_standin_host
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT testhost EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/host/standin_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/analysis-testhost COMPONENT testhost EXCLUDE_FROM_ALL)
