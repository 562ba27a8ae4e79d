# Included by the scripts that install or list what a build tree installs. Sets `installSteps` to the
# install script of the tree BUILD as `cmake --install` runs it, but without its last step, which writes the
# list of installed files (install_manifest.txt) into the tree. Evaluated, the steps leave that list in
# CMAKE_INSTALL_MANIFEST_FILES, each path with DESTDIR.
set(script "${BUILD}/cmake_install.cmake")
file(READ "${script}" text)
string(FIND "${text}" "\nif(CMAKE_INSTALL_COMPONENT)\n  set(CMAKE_INSTALL_MANIFEST " manifestStep)
if(manifestStep EQUAL -1)
  message(FATAL_ERROR "${script}: the step that writes the list of installed files is not where it was "
                      "expected, so this CMake cannot install without writing into the build tree")
endif()
string(SUBSTRING "${text}" 0 ${manifestStep} installSteps)
