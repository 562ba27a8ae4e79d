// Where the simulator's files lie, in the build tree or installed: all relative to its own library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Sim {

/// The folder of libTessacq. The simulator's own library lies in its private folder, tessacq/.
std::filesystem::path LibraryDirectory();
/// The build tree, or the prefix that the simulator is installed under.
std::filesystem::path Prefix();
/// share/tessacq, with hard/, www/ and eeprom/ (and cameras/ in the build tree).
std::filesystem::path DataDirectory();
/// The shipped camera files: var/lib/tessacq/cameras once installed (/var/lib/tessacq/cameras under /usr),
/// share/tessacq/cameras in the build tree.
std::filesystem::path CamerasDirectory();
std::filesystem::path CorePath(const std::string& driverName);
std::filesystem::path DeviceHostPath();

/// The contents that the firmware generator has made for a board's EEPROM. Throws when there are none.
std::vector<uint8_t> ReadEepromFile(const std::string& name);

} // namespace Sim
