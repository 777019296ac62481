# The staging installation tree and the registration step.
#
# The build assembles build/<config>/stage/ as an installation prefix would look:
#   stage/lib/tessaly/            the installation folder: programs, the engine, lng/language.xml,
#                                 registration.list
#   stage/etc/tessaly/registry.db the machine hive, registered for the stage
#   stage/bin/                    links to the commands a user's shell finds
#   stage/share/dbus-1/services/  the session bus's service file of the automation server
#   stage/share/                  the desktop entry, the quiz file type and the icons
#                                 (cmake/TessalyDesktop.cmake)
# and `install` copies the same layout below CMAKE_INSTALL_PREFIX. After copying, both run the
# one registration step (`tessaly-register <installation folder>`).
#
# A program, library or file joins the installation with one line:
#   tessaly_stage_program(<target> [LOCAL_SERVER])
#   tessaly_stage_library(<target> [DESTINATION <subfolder>] [INPROC_CLASS <{clsid}>])
#   tessaly_stage_file(<file> [DESTINATION <subfolder>])
#   tessaly_stage_command_link(<program target>)

set(TESSALY_INSTALL_FOLDER lib/tessaly)
set(TESSALY_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(TESSALY_STAGE_FOLDER ${TESSALY_STAGE_DIR}/${TESSALY_INSTALL_FOLDER})
set(TESSALY_STAGE_HIVE ${TESSALY_STAGE_DIR}/etc/tessaly/registry.db)

# One staged item: "<source>|<subfolder>|<mode>".
function(_tessaly_stage_item source subfolder mode)
  set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_ITEMS "${source}|${subfolder}|${mode}")
  set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_SOURCES "${source}")
endfunction()

function(tessaly_stage_program target)
  cmake_parse_arguments(ARG "LOCAL_SERVER" "" "" ${ARGN})
  _tessaly_stage_item("$<TARGET_FILE:${target}>" "." 755)
  install(TARGETS ${target} RUNTIME DESTINATION ${TESSALY_INSTALL_FOLDER})
  if(ARG_LOCAL_SERVER)
    set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_REGISTRATION "local-server $<TARGET_FILE_NAME:${target}>")
  endif()
endfunction()

function(tessaly_stage_library target)
  cmake_parse_arguments(ARG "" "DESTINATION;INPROC_CLASS" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION .)
  endif()
  _tessaly_stage_item("$<TARGET_FILE:${target}>" "${ARG_DESTINATION}" 755)
  install(TARGETS ${target} LIBRARY DESTINATION ${TESSALY_INSTALL_FOLDER}/${ARG_DESTINATION})
  if(ARG_INPROC_CLASS)
    set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_REGISTRATION
                 "inproc-class ${ARG_INPROC_CLASS} ${ARG_DESTINATION}/$<TARGET_FILE_NAME:${target}>")
  endif()
endfunction()

function(tessaly_stage_file file)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION .)
  endif()
  get_filename_component(file ${file} ABSOLUTE)
  _tessaly_stage_item("${file}" "${ARG_DESTINATION}" 644)
  install(FILES ${file} DESTINATION ${TESSALY_INSTALL_FOLDER}/${ARG_DESTINATION})
endfunction()

# bin/<program>, a link to the program in the installation folder, in the stage and below the
# prefix.
function(tessaly_stage_command_link target)
  set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_COMMANDS "$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:${target}>\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${TESSALY_INSTALL_FOLDER}/$<TARGET_FILE_NAME:${target}> \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endfunction()

# Called once, after every folder has added itself: the staging step and the install step.
function(tessaly_stage_finish)
  get_property(items GLOBAL PROPERTY TESSALY_STAGE_ITEMS)
  get_property(sources GLOBAL PROPERTY TESSALY_STAGE_SOURCES)
  get_property(registration GLOBAL PROPERTY TESSALY_STAGE_REGISTRATION)
  get_property(commands GLOBAL PROPERTY TESSALY_STAGE_COMMANDS)
  get_property(busService GLOBAL PROPERTY TESSALY_STAGE_BUS_SERVICE)
  set(manifest ${CMAKE_BINARY_DIR}/stage-manifest)
  string(REPLACE ";" "\n" lines "${registration}")
  file(GENERATE OUTPUT ${manifest}/registration.list
       CONTENT "# Registered by tessaly-register, relative to the installation folder.\n${lines}\n")
  file(GENERATE OUTPUT ${manifest}/items.cmake CONTENT "set(STAGE_ITEMS \"${items}\")
set(STAGE_COMMANDS \"${commands}\")
set(STAGE_BUS_SERVICE \"${busService}\")
")
  set(stamp ${manifest}/staged.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DITEMS=${manifest}/items.cmake -DLIST=${manifest}/registration.list
            -DFOLDER=${TESSALY_STAGE_FOLDER} -DHIVE=${TESSALY_STAGE_HIVE} -DREGISTER=$<TARGET_FILE:tessaly_register>
            -DPREFIX=${TESSALY_STAGE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/TessalyStageStep.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${manifest}/items.cmake ${manifest}/registration.list tessaly_register
            ${PROJECT_SOURCE_DIR}/cmake/TessalyStageStep.cmake ${PROJECT_SOURCE_DIR}/cmake/TessalyBusService.cmake
    COMMENT "Staging the installation and registering it")
  add_custom_target(tessaly_stage ALL DEPENDS ${stamp})
  # What stages itself outside the installation folder (the desktop integration).
  get_property(extra GLOBAL PROPERTY TESSALY_STAGE_EXTRA_TARGETS)
  if(extra)
    add_dependencies(tessaly_stage ${extra})
  endif()

  install(FILES ${manifest}/registration.list DESTINATION ${TESSALY_INSTALL_FOLDER})
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESSALY_INSTALL_FOLDER}\")
    set(hive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/etc/tessaly/registry.db\")
    execute_process(COMMAND \${CMAKE_COMMAND} -E env TESSALY_MACHINE_HIVE=\${hive} \${folder}/tessaly-register \${folder}
                    RESULT_VARIABLE result)
    if(result)
      message(FATAL_ERROR \"The registration step failed\")
    endif()")
endfunction()
