# Run by CTest (through the include file TessalyTests.cmake writes for a test binary) when the
# binary is newer than its lists: asks the binary for its tests and writes two lists of CTest
# tests, one GoogleTest suite a CTest test ("<Suite>.*", its tests in one process) and one
# GoogleTest test a CTest test ("<Suite>.<Test>"). Suites whose name matches
# TEST_PER_TEST_SUITES keep a process a test in both lists.
#   TEST_EXECUTABLE       the binary
#   TEST_EMULATOR         the command that runs it (own_display for window tests), or empty
#   TEST_WORKING_DIR      the folder the tests run in
#   TEST_TIMEOUT          seconds one test may take
#   TEST_PER_TEST_SUITES  a regular expression of suite names, or empty
#   TEST_ENVIRONMENT      the ENVIRONMENT of every test
#   TEST_PROPERTIES       further properties, as set_tests_properties takes them
#   TEST_BROWSER_SUITES   a regular expression of the suites that play in the shared browser, or empty
#   TEST_BROWSER_STATE    the file that names the shared browser to them
#   SUITES_FILE TESTS_FILE  the lists to write
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  string(REPLACE "\n" "\n    " listing "${listing}${errors}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} cannot list its tests (${result}):\n    ${listing}")
endif()

# A suite line ends with its dot (a typed one carries a comment); a test line is indented (a
# parameterised one carries a comment).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    else()
      list(APPEND suites "${suite}")
      set(tests_${suite} "")
    endif()
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      list(APPEND tests_${suite} "${test}")
    endif()
  endif()
endforeach()

set(command "")
if(TEST_EMULATOR)
  set(command "[==[${TEST_EMULATOR}]==] ")
endif()
string(APPEND command "[==[${TEST_EXECUTABLE}]==]")
set(common "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]${TEST_PROPERTIES}")
# A test that skips (only where TESSALY_ALLOW_SKIPS=1 lets it) is a skipped CTest test of its
# own; in a suite it leaves the suite passed (a skip must not hide a failure beside it), and
# scripts/test-summary names it from the output.
set(skip "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
set(each "")
set(grouped "")
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  set(kept OFF)
  if(TEST_PER_TEST_SUITES AND suite MATCHES "${TEST_PER_TEST_SUITES}")
    set(kept ON)
  endif()
  # A browser test starts no browser of its own: the fixture has started the run's one first.
  set(own "${common}")
  set(suite_environment "${TEST_ENVIRONMENT}")
  if(TEST_BROWSER_SUITES AND suite MATCHES "${TEST_BROWSER_SUITES}")
    string(APPEND own " FIXTURES_REQUIRED shared_browser")
    list(APPEND suite_environment "TESSALY_SHARED_BROWSER=${TEST_BROWSER_STATE}")
  endif()
  foreach(test IN LISTS tests_${suite})
    set(name "${suite}.${test}")
    string(CONCAT one
      "add_test([==[${name}]==] ${command} [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${own} ${skip} TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT [==[${suite_environment}]==])\n")
    string(APPEND each "${one}")
    if(kept)
      string(APPEND grouped "${one}")
    endif()
  endforeach()
  if(kept)
    continue()
  endif()
  # The test main ends the process when one test outruns its bound, naming it; CTest's bound
  # on the whole suite only backs that up.
  math(EXPR timeout "${TEST_TIMEOUT} * ${count} + 30")
  set(environment "TESSALY_TEST_TIMEOUT=${TEST_TIMEOUT}")
  if(suite_environment)
    string(PREPEND environment "${suite_environment};")
  endif()
  string(APPEND grouped
    "add_test([==[${suite}.*]==] ${command} [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}.*]==] PROPERTIES ${own} TIMEOUT ${timeout} ENVIRONMENT [==[${environment}]==])\n")
endforeach()
file(WRITE "${TESTS_FILE}" "${each}")
file(WRITE "${SUITES_FILE}" "${grouped}")
