# The program on the desktop: its desktop entry, the quiz file type and the icons of both in
# the hicolor theme, below <prefix>/share/ as the freedesktop.org specifications place them.
#
#   tessaly_desktop_integration(<program target>)
#
# The icons are drawn at build time by app/Tessaly/shell/desktop/draw_icons.py. The staging
# tree gets them as part of the stage (its entry starts the staged program), and `install`
# (component "desktop", also part of a whole install) writes them for the installed program
# and, without DESTDIR, refreshes the prefix's MIME and desktop databases. Both run the one
# step, cmake/TessalyDesktopStep.cmake.

function(tessaly_desktop_integration target)
  set(sources ${PROJECT_SOURCE_DIR}/app/Tessaly/shell/desktop)
  set(icons ${CMAKE_BINARY_DIR}/desktop-icons)
  set(drawn ${icons}/drawn.stamp)
  add_custom_command(OUTPUT ${drawn}
    COMMAND ${TESSALY_PYTHON3} ${sources}/draw_icons.py ${icons}
    COMMAND ${CMAKE_COMMAND} -E touch ${drawn}
    DEPENDS ${sources}/draw_icons.py ${PROJECT_SOURCE_DIR}/lib/pyxtal_commons/wx/artwork/draw_artwork.py
    COMMENT "Drawing the desktop icons of the program and of quiz files"
    VERBATIM)

  set(stamp ${CMAKE_BINARY_DIR}/stage-manifest/desktop.stamp)
  set(program ${TESSALY_STAGE_FOLDER}/$<TARGET_FILE_NAME:${target}>)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
            ${CMAKE_COMMAND} -DPREFIX=${TESSALY_STAGE_DIR} -DPROGRAM=${program} -DSOURCES=${sources}
            -DICONS=${icons} -DWORK=${CMAKE_BINARY_DIR}/stage-manifest/desktop
            -P ${PROJECT_SOURCE_DIR}/cmake/TessalyDesktopStep.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${drawn} ${sources}/tessaly.desktop.in ${sources}/tessaly.xml
            ${PROJECT_SOURCE_DIR}/cmake/TessalyDesktopStep.cmake
    COMMENT "Staging the desktop entry, the quiz file type and the icons"
    VERBATIM)
  add_custom_target(tessaly_stage_desktop ALL DEPENDS ${stamp})
  set_property(GLOBAL APPEND PROPERTY TESSALY_STAGE_EXTRA_TARGETS tessaly_stage_desktop)

  # At install the installed program's path is known only then (`--prefix` may change it).
  # file(INSTALL) in the step puts DESTDIR in front itself. A whole install includes the
  # component.
  install(CODE "
    set(PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${TESSALY_INSTALL_FOLDER}/$<TARGET_FILE_NAME:${target}>\")
    set(SOURCES \"${sources}\")
    set(ICONS \"${icons}\")
    set(WORK \"${CMAKE_BINARY_DIR}/desktop-install\")
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(REFRESH ON)
    endif()
    include(\"${PROJECT_SOURCE_DIR}/cmake/TessalyDesktopStep.cmake\")" COMPONENT desktop)
endfunction()
