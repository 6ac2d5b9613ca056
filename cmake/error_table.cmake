# The table of error and warning codes, generated from core/include/zm/errors.def.
#   cmake -DDEF=<errors.def> -DREADME=<README.md> -DMODE=check -P error_table.cmake
#     fails when the README's table differs from the generated one;
#   ... -DMODE=write ... rewrites the table between the README's markers.
set(BEGIN_MARK "<!-- error codes: generated from core/include/zm/errors.def by cmake/error_table.cmake -->")
set(END_MARK "<!-- error codes: end -->")

file(STRINGS ${DEF} lines REGEX "^ANALYSIS_CODE\\(")
# A square bracket in a CMake list holds the elements after it together up to
# its partner ("outside (0, n/2]" swallowed every later line into one row), so
# the brackets stand aside while the list is split.
string(REPLACE "[" "<lsqb>" lines "${lines}")
string(REPLACE "]" "<rsqb>" lines "${lines}")
set(table "| Code | Name | Meaning |\n|---:|---|---|\n")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ANALYSIS_CODE\\(([A-Za-z0-9_]+), (-?[0-9]+), \"(.*)\"\\)$")
    message(FATAL_ERROR "errors.def: cannot read: ${line}")
  endif()
  set(meaning "${CMAKE_MATCH_3}")
  string(REPLACE "<lsqb>" "[" meaning "${meaning}")
  string(REPLACE "<rsqb>" "]" meaning "${meaning}")
  string(APPEND table "| ${CMAKE_MATCH_2} | `${CMAKE_MATCH_1}` | ${meaning} |\n")
endforeach()
set(section "${BEGIN_MARK}\n${table}${END_MARK}")

file(READ ${README} readme)
string(FIND "${readme}" "${BEGIN_MARK}" b)
string(FIND "${readme}" "${END_MARK}" e)
if(b EQUAL -1 OR e EQUAL -1 OR e LESS b)
  message(FATAL_ERROR "README: the error-code markers are missing")
endif()
string(LENGTH "${END_MARK}" elen)
math(EXPR after "${e} + ${elen}")
string(SUBSTRING "${readme}" 0 ${b} head)
string(SUBSTRING "${readme}" ${after} -1 tail)
set(current_len 0)
math(EXPR current_len "${after} - ${b}")
string(SUBSTRING "${readme}" ${b} ${current_len} current)

if(MODE STREQUAL "write")
  if(NOT current STREQUAL section)
    file(WRITE ${README} "${head}${section}${tail}")
    message(STATUS "README: error-code table rewritten")
  endif()
elseif(NOT current STREQUAL section)
  message(FATAL_ERROR "README: the error-code table differs from core/include/zm/errors.def; "
                      "run scripts/error-table to rewrite it")
endif()
