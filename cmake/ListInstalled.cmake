# Lists what installing the build tree BUILD under CMAKE_INSTALL_PREFIX lays down. It runs the install's
# own steps with the empty folder SCRATCH as DESTDIR, so that the lists are what a real install does, and
# writes into the folder LISTS, one absolute path a line, without DESTDIR:
#   files    each file and link that the install puts there
#   folders  each folder that holds one, up from the root, parents first
#   state    the folder of the users' data (var/lib/tessacq by default), which stays when uninstalling
#
# cmake -DBUILD=<build tree> -DCMAKE_INSTALL_PREFIX=<prefix> -DSCRATCH=<folder> -DLISTS=<folder> -P ListInstalled.cmake
include("${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake")
set(ENV{DESTDIR} "${SCRATCH}")
cmake_language(EVAL CODE "${installSteps}")

# What lies in SCRATCH, the install's whole work, rather than the list that CMake keeps, which leaves out
# what a step of our own writes unless that step adds it.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${SCRATCH}/*")
list(SORT entries)
set(files "")
set(folders "")
string(LENGTH "${SCRATCH}" scratchLength)
foreach(entry IN LISTS entries)
  string(SUBSTRING "${entry}" ${scratchLength} -1 path)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    list(APPEND folders "${path}")
  else()
    list(APPEND files "${path}")
  endif()
endforeach()

# The camera step leaves where it put the camera files. Their folder lies in one of Tessacq's own, which
# holds the rest of its state.
if(NOT DEFINED camerasFolder)
  message(FATAL_ERROR "${BUILD}: its install steps did not say where the camera files go")
endif()
set(state "${camerasFolder}")
cmake_path(GET camerasFolder PARENT_PATH parent)
cmake_path(GET parent FILENAME parentName)
if(parentName STREQUAL "tessacq")
  set(state "${parent}")
endif()

foreach(list IN ITEMS files folders state)
  list(JOIN ${list} "\n" text)
  file(WRITE "${LISTS}/${list}" "${text}\n")
endforeach()
