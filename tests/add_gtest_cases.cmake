# Writes CASE_LIST: one add_test per case that TEST_EXECUTABLE --gtest_list_tests prints.
# Run with cmake -P after each link of the test executable (see CMakeLists.txt here).
#
# The list gives each suite on a line of its own ending in '.', then its tests indented by two
# spaces; a suite or test made from a parameter or type carries "  # GetParam() = ..." or
# "  # TypeParam = ...", which is dropped: the names alone are gtest's full names, which hold only
# letters, digits, '_', '/' and '.'.
cmake_minimum_required(VERSION 3.25)
foreach(var TEST_EXECUTABLE WORKING_DIR CASE_LIST TIMEOUT LIST_TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "add_gtest_cases.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${LIST_TIMEOUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}${errors}")
endif()

string(REGEX REPLACE " +#[^\n]*" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(script "")
set(names "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$")
    if(suite STREQUAL "")
      message(FATAL_ERROR "test '${CMAKE_MATCH_1}' listed before any suite")
    endif()
    set(name "${suite}.${CMAKE_MATCH_1}")
    if(name IN_LIST names)
      message(FATAL_ERROR "two test cases are both named ${name}")
    endif()
    list(APPEND names "${name}")
    string(APPEND script
      "add_test(${name} \"${TEST_EXECUTABLE}\" --gtest_filter=${name} --gtest_also_run_disabled_tests)\n"
      "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\" TIMEOUT ${TIMEOUT}"
      " SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n")
    if(name MATCHES "(^|[./])DISABLED_")
      string(APPEND script "set_tests_properties(${name} PROPERTIES DISABLED TRUE)\n")
    endif()
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^Running main\\(\\)")
    message(FATAL_ERROR "unexpected line in the test list of ${TEST_EXECUTABLE}: '${line}'")
  endif()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test cases")
endif()
file(WRITE "${CASE_LIST}" "${script}")
