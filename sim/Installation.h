// Where the simulator's files lie, in the build tree or installed: all relative to its own library.
#pragma once

#include <filesystem>
#include <string>

namespace Sim {

std::filesystem::path LibraryDirectory();
/// share/tessacq, with hard/, cameras/, www/ and eeprom/.
std::filesystem::path DataDirectory();
std::filesystem::path CorePath(const std::string& driverName);
std::filesystem::path DeviceHostPath();

} // namespace Sim
