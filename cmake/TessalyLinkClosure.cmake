# The link closure check (cmake/check_link_closure.py) reads what the build links: once every
# target is known, each library and program of the project is written with its file, its
# object files and the libraries it declares, to link-closure/targets.txt and links.txt of
# the build folder.

function(_tessaly_collect_targets result folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    _tessaly_collect_targets(more ${subfolder})
    list(APPEND targets ${more})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

function(_tessaly_write_link_closure)
  _tessaly_collect_targets(targets ${CMAKE_SOURCE_DIR})
  set(files "")
  set(links "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      string(APPEND files "${target}\t${type}\t$<TARGET_FILE:${target}>\t$<TARGET_OBJECTS:${target}>\n")
    elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    # The declared lists as written (generator expressions and all); the check reads the
    # names of targets out of them.
    set(own "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(list own interface)
      if(NOT ${list})
        set(${list} "")
      endif()
    endforeach()
    string(APPEND links "${target}\t${own}\t${interface}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/link-closure/links.txt "${links}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/link-closure/targets.txt CONTENT "${files}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tessaly_write_link_closure)
