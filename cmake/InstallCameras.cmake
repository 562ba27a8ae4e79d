# Included when installing. Installs the camera files staged in `staged` into `camerasFolder` (see
# CamerasFolder.cmake), honouring DESTDIR. Once installed they are the users' data: the studio updates
# them, and an administrator may open the folders to a group. So this creates what is missing, each file
# read-only and each folder open to all for reading, and leaves what is there, its contents and its mode,
# as it is.
set(readOnly OWNER_READ GROUP_READ WORLD_READ)
set(folderMode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Creates FOLDER and the missing folders above it, giving only those the folder mode.
function(_tq_make_folder folder)
  if(IS_DIRECTORY "${folder}")
    return()
  endif()
  cmake_path(GET folder PARENT_PATH parent)
  if(NOT parent STREQUAL folder)
    _tq_make_folder("${parent}")
  endif()
  message(STATUS "Installing: ${folder}")
  file(MAKE_DIRECTORY "${folder}")
  file(CHMOD "${folder}" PERMISSIONS ${folderMode})
endfunction()

set(target "$ENV{DESTDIR}${camerasFolder}")
_tq_make_folder("${target}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${staged}" "${staged}/*")
# A folder sorts ahead of what it holds.
list(SORT entries)
foreach(entry IN LISTS entries)
  set(path "${target}/${entry}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Keeping: ${path}")
  elseif(IS_DIRECTORY "${staged}/${entry}")
    _tq_make_folder("${path}")
  else()
    # It adds DESTDIR itself.
    set(destination "${camerasFolder}")
    cmake_path(GET entry PARENT_PATH folder)
    if(folder)
      string(APPEND destination "/${folder}")
    endif()
    file(INSTALL "${staged}/${entry}" DESTINATION "${destination}" PERMISSIONS ${readOnly})
  endif()
endforeach()
