# tq_v3_core_names(<header> <variable>)
#
# Sets <variable> to the names of the V3 board records in <header>, in their order and each once: CMake
# makes a core of each. It finds a record by a line that starts with {.name = "<name>"; the build checks
# that it found every record (V3Records.cpp).
function(tq_v3_core_names header variable)
  file(STRINGS "${header}" lines REGEX "^ *\\{\\.name = \"[a-z0-9]+\"")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([a-z0-9]+)\"" _ "${line}")
    list(APPEND names ${CMAKE_MATCH_1})
  endforeach()
  # Two records of one name would be two targets of one name; the build's own check names the record.
  list(REMOVE_DUPLICATES names)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()
