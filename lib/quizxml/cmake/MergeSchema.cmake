# Replaces the xs:include of INCLUDED in MAIN by the body of INCLUDED and writes
# OUTPUT, so the embedded quiz schema and its binding come from one text.
# Usage: cmake -DMAIN=<file> -DINCLUDED=<file> -DOUTPUT=<file> -P MergeSchema.cmake
foreach(var MAIN INCLUDED OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MergeSchema: ${var} is not set")
  endif()
endforeach()

file(READ "${MAIN}" main_text)
file(READ "${INCLUDED}" included_text)
get_filename_component(included_name "${INCLUDED}" NAME)

string(FIND "${included_text}" "<xs:schema" open_at)
if(open_at EQUAL -1)
  message(FATAL_ERROR "MergeSchema: no xs:schema element in ${INCLUDED}")
endif()
string(SUBSTRING "${included_text}" ${open_at} -1 from_open)
string(FIND "${from_open}" ">" open_end)
math(EXPR body_begin "${open_at} + ${open_end} + 1")
string(FIND "${included_text}" "</xs:schema>" close_at REVERSE)
if(close_at LESS body_begin)
  message(FATAL_ERROR "MergeSchema: no closing xs:schema in ${INCLUDED}")
endif()
math(EXPR body_length "${close_at} - ${body_begin}")
string(SUBSTRING "${included_text}" ${body_begin} ${body_length} body)

set(include_element "<xs:include schemaLocation=\"${included_name}\"/>")
string(FIND "${main_text}" "${include_element}" include_at)
if(include_at EQUAL -1)
  message(FATAL_ERROR "MergeSchema: ${MAIN} has no ${include_element}")
endif()
string(REPLACE "${include_element}" "<!-- ${included_name} -->${body}<!-- end of ${included_name} -->" merged "${main_text}")

# Write through a temporary file so a failed run never leaves half a schema.
file(WRITE "${OUTPUT}.tmp" "${merged}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
