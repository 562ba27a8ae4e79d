#pragma once

#include <string>
#include <string_view>

namespace Portability {

/// Where the machine-wide file `absolutePath` lies: under $TESSACQ_ROOT when that is set. A
/// privileged (set-user-ID) program ignores the variable.
std::string RootPath(std::string_view absolutePath);

/// The machine's configuration file, which the driver and the studio both read.
std::string ConfigurationFilePath();

} // namespace Portability
