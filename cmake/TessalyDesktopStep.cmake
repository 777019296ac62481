# The desktop integration step (cmake -P, or included by the install code): writes the desktop
# entry for the program, the quiz file type and the icons below PREFIX/share.
#   PREFIX: the prefix; PROGRAM: the program's absolute path as the desktop starts it;
#   SOURCES: app/Tessaly/shell/desktop; ICONS: the drawn icons (<size>x<size>/<context>/);
#   WORK: a scratch folder of the build; REFRESH: also refresh the prefix's MIME and desktop
#   databases when their tools are installed.

# Exec is split like a shell's words: a path with a reserved character goes in double quotes,
# where ", `, $ and \ take a backslash. The key's value is then escaped as every string value
# is (a backslash doubled), and % is doubled for the field codes.
set(exec "${PROGRAM}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" try_exec "${PROGRAM}")
set(EXEC "${exec}")
set(TRY_EXEC "${try_exec}")
configure_file(${SOURCES}/tessaly.desktop.in ${WORK}/tessaly.desktop @ONLY)

set(modes FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
          DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(INSTALL ${WORK}/tessaly.desktop DESTINATION ${PREFIX}/share/applications ${modes})
file(INSTALL ${SOURCES}/tessaly.xml DESTINATION ${PREFIX}/share/mime/packages ${modes})
file(INSTALL ${ICONS}/ DESTINATION ${PREFIX}/share/icons/hicolor ${modes} FILES_MATCHING PATTERN "*.png")

if(REFRESH)
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND ${update_mime} ${PREFIX}/share/mime OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(update_desktop)
    execute_process(COMMAND ${update_desktop} -q ${PREFIX}/share/applications OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
