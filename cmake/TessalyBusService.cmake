# tessaly_write_bus_service(<services folder> <program>): writes the session bus's service
# file of the automation server into the folder, naming the program with "--automation". The
# staging step and `install` both use it.
function(tessaly_write_bus_service services program)
  # The bus splits Exec like a shell: a path with blanks or quotes goes in single quotes.
  if(program MATCHES "[ \t'\"\\\\]")
    string(REPLACE "'" "'\\''" program "${program}")
    set(program "'${program}'")
  endif()
  file(MAKE_DIRECTORY "${services}")
  file(WRITE "${services}/com.torvane.Tessaly6.service"
       "[D-BUS Service]\nName=com.torvane.Tessaly6\nExec=${program} --automation\n")
endfunction()
