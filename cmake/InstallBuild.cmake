# Installs a build tree as `cmake --install` does, but leaves the tree as it was: it leaves out the list
# of installed files (install_manifest.txt) that CMake would write into the tree, whose names it prints
# as it goes anyway. Root may then install a tree that a user built, and the user goes on building in it.
#
# cmake -DBUILD=<build tree> [-DCMAKE_INSTALL_PREFIX=<prefix>] -P InstallBuild.cmake   (honours DESTDIR)
include("${CMAKE_CURRENT_LIST_DIR}/InstallSteps.cmake")
cmake_language(EVAL CODE "${installSteps}")
