# The test targets of the project, one shape for all of them.

# The wrapper that gives a window test an X display of its own.
set(TESSALY_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own_display)
# Where the browser that a CTest run's browser tests share (ruffle/shared_browser.py, started by
# the fixture test SharedBrowser.start) is found while it runs.
set(TESSALY_SHARED_BROWSER_STATE ${CMAKE_BINARY_DIR}/shared-browser.json)

# tessaly_test_target(<target> SOURCES <files>... [DEPS <deps>...] [DATA <folder>] [LABELS <labels>...]
#                     [TIMEOUT <seconds>] [PROCESS_PER_TEST <suite regex>] [BROWSER <suite regex>])
# A GoogleTest binary with the shared test main. CTest runs it suite by suite: each GoogleTest
# suite is one CTest test, "<Suite>.*", whose tests run in one process (a process start of a
# sanitizer build costs more than most tests), each with fresh hives, configuration folder
# and the process state the one before it found (main/test_main.cpp). Window tests (LABELS
# gui) and the suites PROCESS_PER_TEST matches (browser tests) keep a process, and a CTest
# test "<Suite>.<Test>", each; so does every test when CTest runs with
# TESSALY_TEST_PROCESS_PER_TEST=1. The suites BROWSER matches play in the browser the run shares:
# they require the fixture that starts it, and TESSALY_SHARED_BROWSER names it to them.
# TIMEOUT bounds each test (default 120 seconds). Tests
# find their fixtures through TESSALY_TEST_DATA (default: tests/data of the calling folder).
# Its files compile in batches of a few, one unit each, so GoogleTest and the headers they share
# are parsed once a batch instead of once a file (file-local names must differ between the
# files of a binary); -DCMAKE_UNITY_BUILD=OFF keeps one unit a file for every test binary.
function(tessaly_test_target target)
  cmake_parse_arguments(ARG "" "DATA;TIMEOUT;PROCESS_PER_TEST;BROWSER" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_DATA)
    set(ARG_DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} testsupport)
  # The main is picked once every target is known (see below).
  set_property(GLOBAL APPEND PROPERTY TESSALY_TEST_TARGETS ${target})
  target_compile_definitions(${target} PRIVATE TESSALY_TEST_DATA="${ARG_DATA}")
  tessaly_warnings(${target})
  if(CMAKE_UNITY_BUILD OR NOT DEFINED CMAKE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  endif()
  # A hanging test fails after two minutes (or the caller's bound) instead of holding up the run.
  set(properties "")
  if(ARG_LABELS)
    string(APPEND properties " LABELS [==[${ARG_LABELS}]==]")
  endif()
  set(environment "")
  set(emulator "")
  set(per_test "${ARG_PROCESS_PER_TEST}")
  # Window tests run over the desktop libraries, whose process-long allocations are no leaks
  # of ours. Each runs on an X display of its own, so they run side by side; they are heavy,
  # so a run given a resource file (scripts/test) holds as many at once as it has "desktops",
  # and starts them first (a higher cost). The toolkit keeps state for a process's life, so
  # each has a process of its own.
  if("gui" IN_LIST ARG_LABELS)
    set(emulator "${TESSALY_OWN_DISPLAY}")
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/gui-leaks.supp:print_suppressions=0")
    string(APPEND properties " RESOURCE_GROUPS desktops:1 COST 100")
    set(per_test ".*")
  endif()
  _tessaly_register_tests(${target} "${ARG_TIMEOUT}" "${per_test}" "${emulator}" "${environment}" "${properties}"
                          "${ARG_BROWSER}")
endfunction()

# The include file CTest reads for a test binary: it lists the binary's tests when the binary
# is newer than the lists (TessalyTestList.cmake), then registers one list of them.
function(_tessaly_register_tests target timeout per_test emulator environment properties browser)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(exe "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [===[${exe}]===])
  if(NOT EXISTS [===[${base}_suites.cmake]===] OR NOT [===[${base}_suites.cmake]===] IS_NEWER_THAN [===[${exe}]===]
     OR NOT [===[${base}_suites.cmake]===] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE}
     OR NOT [===[${base}_suites.cmake]===] IS_NEWER_THAN [===[${_TESSALY_TEST_LIST_SCRIPT}]===])
    set(TEST_EXECUTABLE [===[${exe}]===])
    set(TEST_EMULATOR [===[${emulator}]===])
    set(TEST_WORKING_DIR [===[${CMAKE_CURRENT_BINARY_DIR}]===])
    set(TEST_TIMEOUT ${timeout})
    set(TEST_PER_TEST_SUITES [===[${per_test}]===])
    set(TEST_ENVIRONMENT [===[${environment}]===])
    set(TEST_PROPERTIES [===[${properties}]===])
    set(TEST_BROWSER_SUITES [===[${browser}]===])
    set(TEST_BROWSER_STATE [===[${TESSALY_SHARED_BROWSER_STATE}]===])
    set(TESTS_FILE [===[${base}_tests.cmake]===])
    set(SUITES_FILE [===[${base}_suites.cmake]===])
    include([===[${_TESSALY_TEST_LIST_SCRIPT}]===])
  endif()
  if(\"\$ENV{TESSALY_TEST_PROCESS_PER_TEST}\" STREQUAL \"1\")
    include([===[${base}_tests.cmake]===])
  else()
    include([===[${base}_suites.cmake]===])
  endif()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
set(_TESSALY_TEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TessalyTestList.cmake)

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

# _tessaly_reaches(<result> <target> <wanted> [USAGE]): whether the target's link closure holds
# <wanted>; with USAGE, whether the target takes <wanted>'s usage requirements (include
# folders, definitions, precompiled headers) through its links.
function(_tessaly_reaches result target wanted)
  set(usage "${ARGN}")
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo item)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      if(usage)
        continue()
      endif()
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL wanted)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${item} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND (NOT usage OR item STREQUAL target))
      get_target_property(own ${item} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    list(APPEND todo ${links})
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Each test binary gets the main that starts Xerces only when it links the XML parser anyway.
function(_tessaly_link_test_mains)
  get_property(targets GLOBAL PROPERTY TESSALY_TEST_TARGETS)
  foreach(target IN LISTS targets)
    _tessaly_reaches(xml ${target} xerces_platform)
    if(xml)
      target_link_libraries(${target} PRIVATE testsupport_main_xml)
    else()
      target_link_libraries(${target} PRIVATE testsupport_main)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tessaly_link_test_mains)
