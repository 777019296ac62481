# The test targets of the project, one shape for all of them.

# The wrapper that gives a window test an X display of its own.
set(TESSALY_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own_display)

# tessaly_test_target(<target> SOURCES <files>... [DEPS <deps>...] [DATA <folder>] [LABELS <labels>...]
#                     [TIMEOUT <seconds>] [NO_UNITY])
# A GoogleTest binary with the shared test main, registered test by test with CTest. Tests
# find their fixtures through TESSALY_TEST_DATA (default: tests/data of the calling folder).
# Its files compile in batches of a few, one unit each, so GoogleTest and the headers they share
# are parsed once a batch instead of once a file; NO_UNITY keeps one unit a file, for test files
# whose file-local names clash, and -DCMAKE_UNITY_BUILD=OFF does so for every test binary.
function(tessaly_test_target target)
  cmake_parse_arguments(ARG "NO_UNITY" "DATA;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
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
  if(NOT ARG_NO_UNITY AND (CMAKE_UNITY_BUILD OR NOT DEFINED CMAKE_UNITY_BUILD))
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  endif()
  # A hanging test fails after two minutes (or the caller's bound) instead of holding up the run.
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  # Window tests run over the desktop libraries, whose process-long allocations are no leaks
  # of ours. Each runs on an X display of its own, so they run side by side; they are heavy,
  # so a run given a resource file (scripts/test) holds as many at once as it has "desktops",
  # and starts them first (a higher cost).
  if("gui" IN_LIST ARG_LABELS)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${TESSALY_OWN_DISPLAY}")
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/gui-leaks.supp:print_suppressions=0")
    list(APPEND properties RESOURCE_GROUPS desktops:1 COST 100)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# tessaly_tests(<name> [DEPS <deps>...] [LABELS <labels>...] [TIMEOUT <seconds>] [NO_UNITY])
# The test binary <name>_tests of a library, from its tests/*.cpp.
function(tessaly_tests name)
  if(NOT TESSALY_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_UNITY" "TIMEOUT" "DEPS;LABELS" ${ARGN})
  set(unity "")
  if(ARG_NO_UNITY)
    set(unity NO_UNITY)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  tessaly_test_target(${name}_tests SOURCES ${sources} DEPS ${name} ${ARG_DEPS} LABELS ${ARG_LABELS}
                      TIMEOUT ${ARG_TIMEOUT} ${unity})
endfunction()

# _tessaly_reaches(<result> <target> <wanted>): whether the target's link closure holds <wanted>.
function(_tessaly_reaches result target wanted)
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo item)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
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
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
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
