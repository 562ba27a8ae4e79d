# Installs a build tree as `cmake --install` does, but leaves the tree as it was: it leaves out the list
# of installed files (install_manifest.txt) that CMake would write into the tree, whose names it prints
# as it goes anyway. Root may then install a tree that a user built, and the user goes on building in it.
#
# cmake -DBUILD=<build tree> [-DCMAKE_INSTALL_PREFIX=<prefix>] -P InstallBuild.cmake   (honours DESTDIR)
set(script "${BUILD}/cmake_install.cmake")
file(READ "${script}" text)
string(FIND "${text}" "\nif(CMAKE_INSTALL_COMPONENT)\n  set(CMAKE_INSTALL_MANIFEST " manifestStep)
if(manifestStep EQUAL -1)
  message(FATAL_ERROR "${script}: the step that writes the list of installed files is not where it was "
                      "expected, so this CMake cannot install without writing into the build tree")
endif()
string(SUBSTRING "${text}" 0 ${manifestStep} installSteps)
cmake_language(EVAL CODE "${installSteps}")
