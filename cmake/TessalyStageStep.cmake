# The staging step (cmake -P): copies the staged items with their modes into the installation
# folder, then registers the stage into a fresh machine hive of its own.
#   ITEMS: the generated item list; LIST: registration.list; FOLDER: the installation folder;
#   HIVE: the stage's machine hive; REGISTER: the registration program; PREFIX: the stage.
# The commands' links and the bus service file go below the prefix, as `install` puts them.
include(${ITEMS})
include(${CMAKE_CURRENT_LIST_DIR}/TessalyBusService.cmake)
file(REMOVE_RECURSE ${FOLDER})
foreach(item IN LISTS STAGE_ITEMS)
  string(REPLACE "|" ";" parts "${item}")
  list(GET parts 0 source)
  list(GET parts 1 subfolder)
  list(GET parts 2 mode)
  # Explicit modes: the engine loads only a library that neither group nor others may write,
  # whatever the umask of the build.
  if(mode STREQUAL "755")
    set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  file(COPY ${source} DESTINATION ${FOLDER}/${subfolder} FILE_PERMISSIONS ${permissions})
endforeach()
file(COPY ${LIST} DESTINATION ${FOLDER} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY ${REGISTER} DESTINATION ${FOLDER}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(REMOVE_RECURSE ${PREFIX}/bin ${PREFIX}/share/dbus-1/services)
foreach(command IN LISTS STAGE_COMMANDS)
  file(MAKE_DIRECTORY ${PREFIX}/bin)
  file(RELATIVE_PATH target ${PREFIX}/bin ${FOLDER}/${command})
  file(CREATE_LINK ${target} ${PREFIX}/bin/${command} SYMBOLIC)
endforeach()
if(STAGE_BUS_SERVICE)
  tessaly_write_bus_service(${PREFIX}/share/dbus-1/services ${FOLDER}/${STAGE_BUS_SERVICE})
endif()
file(REMOVE ${HIVE})
get_filename_component(register_name ${REGISTER} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TESSALY_MACHINE_HIVE=${HIVE} ${FOLDER}/${register_name} ${FOLDER}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "Registering the stage failed")
endif()
