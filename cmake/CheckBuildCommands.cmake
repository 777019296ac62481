# cmake -DNINJA=<ninja> -DBUILD=<build folder> -DTARGET=<target> -DWHICH=link|compile
#       -DFORBIDDEN=<regular expression> -P CheckBuildCommands.cmake
# Fails when the target's link command (WHICH=link) or any of its compile commands
# (WHICH=compile) matches FORBIDDEN: the layering rules checked on what the build really runs.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands ${TARGET}
  OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ninja cannot list the commands of ${TARGET}")
endif()
string(STRIP "${commands}" commands)
string(REPLACE "\n" ";" lines "${commands}")
set(checked "")
foreach(line IN LISTS lines)
  if(WHICH STREQUAL "compile" AND line MATCHES " -c [^ ]*/${TARGET_FOLDER}")
    list(APPEND checked "${line}")
  endif()
endforeach()
if(WHICH STREQUAL "link")
  # Ninja lists the commands in build order: the target's own link comes last.
  list(GET lines -1 checked)
endif()
if(NOT checked)
  message(FATAL_ERROR "no ${WHICH} command of ${TARGET} found")
endif()
foreach(line IN LISTS checked)
  if(line MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${TARGET}: a ${WHICH} command names '${CMAKE_MATCH_0}':\n${line}")
  endif()
endforeach()
list(LENGTH checked count)
message(STATUS "${TARGET}: ${count} ${WHICH} command(s) free of ${FORBIDDEN}")
