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

# tessaly_tests and tessaly_test_target live with the shared test helpers.
include(${CMAKE_CURRENT_LIST_DIR}/../lib/testsupport/TessalyTests.cmake)
include(TessalyResources)
include(TessalyXsd)
include(TessalyStage)
include(TessalyDesktop)
include(TessalyProjector)
include(TessalyLinkClosure)
