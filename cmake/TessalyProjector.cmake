# The projector image that an EXE publish copies in front of the movie. It is the shipping
# build of tessaly-projector (outside/projector): every published EXE carries it, so it never
# carries the sanitizers or the coverage of a test build. A plain build embeds its own target;
# a sanitizer or fuzzing build compiles the projector once more in a build of its own
# (build/<config>/shipping-projector), without them, stripped.
#
#   tessaly_embed_projector(<target>)   embeds that image as RCDATA 194, rebuilt when it changes

if(TESSALY_SANITIZE OR TESSALY_FUZZ)
  set(TESSALY_SHIPPING_PROJECTOR_DIR ${CMAKE_BINARY_DIR}/shipping-projector)
else()
  set(TESSALY_SHIPPING_PROJECTOR_DIR ${CMAKE_BINARY_DIR})
endif()
set(TESSALY_SHIPPING_PROJECTOR ${TESSALY_SHIPPING_PROJECTOR_DIR}/outside/projector/tessaly-projector)

function(tessaly_embed_projector target)
  tessaly_add_resources(${target} RCDATA 194 1033 ${TESSALY_SHIPPING_PROJECTOR})
  add_dependencies(${target} tessaly_shipping_projector)
endfunction()

# Called once, where tessaly-projector is defined.
function(tessaly_shipping_projector_target)
  if(NOT TESSALY_SHIPPING_PROJECTOR_DIR STREQUAL CMAKE_BINARY_DIR)
    include(ExternalProject)
    set(launchers)
    foreach(language C CXX)
      if(CMAKE_${language}_COMPILER_LAUNCHER)
        list(APPEND launchers -DCMAKE_${language}_COMPILER_LAUNCHER=${CMAKE_${language}_COMPILER_LAUNCHER})
      endif()
    endforeach()
    # Warnings are no errors there: an optimised build may warn where the test build does not.
    # Its sources compile in batches, as the test build's do.
    ExternalProject_Add(tessaly_shipping_projector
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${TESSALY_SHIPPING_PROJECTOR_DIR}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTESSALY_SANITIZE=OFF -DTESSALY_FUZZ=OFF -DTESSALY_TESTS=OFF
                 -DTESSALY_WERROR=OFF -DCMAKE_EXE_LINKER_FLAGS=-s -DCMAKE_UNITY_BUILD=ON
                 -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                 ${launchers}
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tessaly-projector
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${TESSALY_SHIPPING_PROJECTOR}
      INSTALL_COMMAND ""
      STEP_TARGETS build)
  else()
    add_custom_target(tessaly_shipping_projector)
    add_dependencies(tessaly_shipping_projector tessaly-projector)
  endif()
endfunction()
