# Writes the schema the binding is generated from: the service schema with its xs:anyURI and
# xs:dateTime values declared as xs:string. The runtime's own types trim URIs and read
# date-times leniently (any separator, fractions, a missing zone); the client keeps the text
# the service sent and converts creation times itself.
#   cmake -DINPUT=<service schema> -DOUTPUT=<binding schema> -P TextValueSchema.cmake
file(READ ${INPUT} text)
foreach(type IN ITEMS anyURI dateTime)
  string(REPLACE "type=\"xs:${type}\"" "type=\"xs:string\"" text "${text}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
