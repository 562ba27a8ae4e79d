#pragma once

#include <filesystem>

namespace Testing {

/// The studio asks for the driver by name, and the loader looks on the search path before its cache of
/// what the machine has installed. Under a sanitizer, whose dlopen ignores the program's run path, only
/// the search path finds the build's driver. The loader reads the path only when a program starts: so the
/// program starts again with a folder first on it. Each returns 0 once the folder is there; otherwise the
/// errno of the failed start.

/// The build's library folder, so that the name finds the build's driver.
int StartAgainWithDriverSearchPath();
/// The folder of NoDriverFolder, so that the name finds no driver, whatever the machine has installed.
/// A library that a test has loaded by its path is still found by the name when that is its soname, as
/// for the scripted driver.
int StartAgainWithoutDriver();

/// A folder whose libTessacq.so is no library: first on the search path, it ends the loader's search.
std::filesystem::path NoDriverFolder();

} // namespace Testing
