// The machine's configuration file. It is read anew at each call.
#pragma once

#include "tessacq.h"

#include <optional>
#include <string>
#include <string_view>

namespace Driver {

/// The value of `key` in the section PARAMETERS of INI text. Sections and keys match in any case.
std::optional<std::string> FindConfigurationValue(std::string_view text, std::string_view key);

/// The folder of a TQ_PATH_ kind; nothing when the file or the key is missing. What keeps the folder
/// from the file (the file itself, its section or its key) goes to the driver's log.
std::optional<std::string> ConfiguredFolder(int32_t kind);

/// The log file that an installation keeps, Tessacq.log in the folder bin of INSTALLDIR; nothing when
/// the configuration file names no INSTALLDIR. Logs nothing.
std::optional<std::string> InstalledLogPath();

/// See TqBuildFilePath. `folder` and `extension` may be empty.
TqStatus BuildFilePath(int32_t kind, std::string_view folder, std::string_view name,
                       std::string_view extension, std::string& path);

} // namespace Driver
