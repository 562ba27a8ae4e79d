#pragma once

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// The path for a download of that name, in a temporary folder that no other user can enter. The folder
/// is made at the first call and removed at exit. Empty when it cannot be made. GUI thread only.
std::string GetDownloadPath(const std::string& fileName);

} // namespace Zendrel::TessacqStudio::Acquisition
