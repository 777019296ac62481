# Helpers that give every library the same shape:
#   lib/<name>/include/<name>/*.h, lib/<name>/src/*.cpp, lib/<name>/tests/*.cpp

if(TESSALY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# lld links the large sanitizer test programs in a fraction of the default linker's time.
# --warn-backrefs, made an error, keeps the default linker's rule that a static library comes
# after the code that uses it, so a link line that only lld accepts fails here too.
find_program(TESSALY_LLD NAMES ld.lld)
if(TESSALY_LLD)
  add_link_options(-fuse-ld=lld LINKER:--warn-backrefs LINKER:--fatal-warnings)
endif()

# Files over a precompiled header stay cacheable by ccache in its preprocessor mode too (the
# test command sets the sloppiness ccache needs for them).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fpch-preprocess)
endif()

# The fuzz targets (fuzz/) link libFuzzer; every library they reach carries the coverage that
# guides it. Needs clang.
option(TESSALY_FUZZ "Link the fuzz targets with libFuzzer (clang only)" OFF)
if(TESSALY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for the project's own code (generated code gets its own flags).
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ takes every source of a unity batch but the batch file itself for a header, and a
  # header's class with a member of a file-local type for a fault; in a batch it is none.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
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

# Precompiled headers are shared: a precompiled header costs more than most targets' few batches
# save by it, so the targets that would precompile the same headers reuse one made once with
# the same flags (clang checks that they match). Every target over the toolkit reuses one of
# the toolkit's headers, and every test binary one of GoogleTest and the standard headers the
# tests include most (with the toolkit's, over the toolkit). The sharing is settled once every
# target and its links are known.
set(TESSALY_TEST_PCH_HEADERS <gtest/gtest.h> <string> <vector> <map> <set> <memory> <functional>
  <optional> <algorithm> <stdexcept> <filesystem> <fstream> <sstream> <chrono> <thread> <mutex>)

# _tessaly_pch_donor(<name> <links> <headers>): an object library that only makes the
# precompiled header of <headers> and of what <links> bring.
function(_tessaly_pch_donor name links headers)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own unit.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${links})
  foreach(header IN LISTS headers)
    target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  tessaly_warnings(${name})
endfunction()

function(_tessaly_share_precompiled_headers)
  get_property(tests GLOBAL PROPERTY TESSALY_TEST_TARGETS)
  set(test_headers ${TESSALY_TEST_PCH_HEADERS})
  list(TRANSFORM test_headers REPLACE "^<(.*)>$" "<\\1$<ANGLE-R>")
  if(tests)
    _tessaly_pch_donor(tessaly_pch_tests "GTest::gtest" "${test_headers}")
  endif()
  if(TARGET wx_toolkit)
    _tessaly_pch_donor(tessaly_pch_wx wx_toolkit "")
    if(tests)
      _tessaly_pch_donor(tessaly_pch_wx_tests "wx_toolkit;GTest::gtest" "${test_headers}")
    endif()
  endif()
  _tessaly_collect_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^tessaly_pch_")
      continue()
    endif()
    set(wx FALSE)
    if(TARGET wx_toolkit)
      _tessaly_reaches(wx ${target} wx_toolkit USAGE)
    endif()
    if(target IN_LIST tests)
      set(donor tessaly_pch_tests)
      if(wx)
        set(donor tessaly_pch_wx_tests)
      endif()
    elseif(wx)
      set(donor tessaly_pch_wx)
    else()
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tessaly_share_precompiled_headers)

# tessaly_tests and tessaly_test_target live with the shared test helpers.
include(${CMAKE_CURRENT_LIST_DIR}/../lib/testsupport/TessalyTests.cmake)
include(TessalyResources)
include(TessalyXsd)
include(TessalyStage)
include(TessalyDesktop)
include(TessalyProjector)
include(TessalyLinkClosure)
