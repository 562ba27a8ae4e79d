# Where the programs and libraries that ship find the libraries they load: relative to themselves, through
# $ORIGIN, so that the build tree and any installed prefix work alike.
#
# The build tree is laid out like an installed prefix, so the same RUNPATH serves both and the install
# copies files unchanged. Were the two to differ, CMake would pad the build tree's RUNPATH with empty
# entries, room for rewriting it when installing, and the loader reads an empty entry as the current folder.

# The folders, in the build tree and once installed, of what the kinds below name.
set(_tq_build_folder_bin "${PROJECT_BINARY_DIR}/bin")
set(_tq_build_folder_lib "${PROJECT_BINARY_DIR}/lib")
set(_tq_build_folder_private "${PROJECT_BINARY_DIR}/lib/tessacq")
set(_tq_build_folder_cores "${PROJECT_BINARY_DIR}/lib/tessacq/cores")
set(_tq_install_folder_bin "${CMAKE_INSTALL_FULL_BINDIR}")
set(_tq_install_folder_lib "${CMAKE_INSTALL_FULL_LIBDIR}")
set(_tq_install_folder_private "${CMAKE_INSTALL_FULL_LIBDIR}/tessacq")
set(_tq_install_folder_cores "${CMAKE_INSTALL_FULL_LIBDIR}/tessacq/cores")

# $ORIGIN/<path from the folder `from` to each folder in ARGN>, as a list.
function(_tq_origin_paths output from)
  set(paths)
  foreach(to IN LISTS ARGN)
    file(RELATIVE_PATH path "${_tq_${from}}" "${_tq_${to}}")
    string(REGEX REPLACE "/$" "" path "${path}")
    if(path STREQUAL "")
      list(APPEND paths "$ORIGIN")
    else()
      list(APPEND paths "$ORIGIN/${path}")
    endif()
  endforeach()
  set(${output} "${paths}" PARENT_SCOPE)
endfunction()

# tq_set_runpath(<target> <kind> <kind of a folder it loads from>...)
#
# Kinds: bin (programs), lib (libTessacq), private (the simulator's library and the device host, which
# only the simulator loads) and cores (the simulated kernel cores).
function(tq_set_runpath target kind)
  list(TRANSFORM ARGN PREPEND "build_folder_" OUTPUT_VARIABLE buildKinds)
  list(TRANSFORM ARGN PREPEND "install_folder_" OUTPUT_VARIABLE installKinds)
  _tq_origin_paths(buildPaths "build_folder_${kind}" ${buildKinds})
  _tq_origin_paths(installPaths "install_folder_${kind}" ${installKinds})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${installPaths}")
  if(buildPaths STREQUAL installPaths)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  else()
    set_target_properties(${target} PROPERTIES BUILD_RPATH "${buildPaths}")
  endif()
endfunction()
