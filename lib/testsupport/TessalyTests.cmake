# The test targets of the project, one shape for all of them.

# tessaly_test_target(<target> SOURCES <files>... [DEPS <deps>...] [DATA <folder>] [LABELS <labels>...]
#                     [TIMEOUT <seconds>])
# A GoogleTest binary with the shared test main, registered test by test with CTest. Tests
# find their fixtures through TESSALY_TEST_DATA (default: tests/data of the calling folder).
function(tessaly_test_target target)
  cmake_parse_arguments(ARG "" "DATA;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_DATA)
    set(ARG_DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} testsupport_main testsupport)
  target_compile_definitions(${target} PRIVATE TESSALY_TEST_DATA="${ARG_DATA}")
  tessaly_warnings(${target})
  # A hanging test fails after two minutes (or the caller's bound) instead of holding up the run.
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  # Window tests run over the desktop libraries, whose process-long allocations are no leaks
  # of ours.
  # They share one X display and its clipboard, so they take turns.
  if("gui" IN_LIST ARG_LABELS)
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/gui-leaks.supp:print_suppressions=0")
    list(APPEND properties RESOURCE_LOCK desktop)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# tessaly_tests(<name> [DEPS <deps>...] [LABELS <labels>...] [TIMEOUT <seconds>])
# The test binary <name>_tests of a library, from its tests/*.cpp.
function(tessaly_tests name)
  if(NOT TESSALY_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  tessaly_test_target(${name}_tests SOURCES ${sources} DEPS ${name} ${ARG_DEPS} LABELS ${ARG_LABELS}
                      TIMEOUT ${ARG_TIMEOUT})
endfunction()
