// The machine-wide files of a simulated machine: what $TESSACQ_ROOT points at.
#pragma once

#include <filesystem>

namespace Sim {

/// Makes the folders, a writable copy of the camera files and a configuration file that names them.
/// What is there already stays as it is. Throws when the root cannot be written, or when its path holds a
/// line end, which a line of the configuration file cannot.
void PrepareRoot(const std::filesystem::path& root);

/// The log that the driver writes when a program names none, as the configuration file of `root` says.
std::filesystem::path LogPath(const std::filesystem::path& root);

} // namespace Sim
