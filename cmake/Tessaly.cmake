# Helpers that give every library the same shape:
#   lib/<name>/include/<name>/*.h, lib/<name>/src/*.cpp, lib/<name>/tests/*.cpp

if(TESSALY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code (generated code gets its own flags).
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TESSALY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tessaly_library(<name> [DEPS <public deps>...] [PRIVATE_DEPS <deps>...])
# A static library from src/*.cpp with include/ as its public include folder.
function(tessaly_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tessaly_warnings(${name})
endfunction()

# tessaly_tests(<name> [DEPS <deps>...] [LABELS <labels>...])
# The test binary <name>_tests from tests/*.cpp, registered test by test with CTest.
# Tests find their fixtures through TESSALY_TEST_DATA (tests/data of the library).
function(tessaly_tests name)
  if(NOT TESSALY_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${name} testsupport_main ${ARG_DEPS})
  target_compile_definitions(${name}_tests PRIVATE
    TESSALY_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  tessaly_warnings(${name}_tests)
  # A hanging test fails after two minutes instead of holding up the whole run.
  set(properties TIMEOUT 120)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  # Window tests run over the desktop libraries, whose process-long allocations are no leaks
  # of ours.
  if("gui" IN_LIST ARG_LABELS)
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/gui-leaks.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
include(TessalyResources)
include(TessalyXsd)
