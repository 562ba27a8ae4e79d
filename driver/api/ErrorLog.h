#pragma once

#include "tessacq.h"

#include <optional>
#include <string>

namespace Driver {

/// Names the file that failures are appended to; an empty path ends the logging.
void SetErrorLogPath(std::string path);

/// Appends a line with the time, `action` and the status. A file that cannot be written is passed over.
void LogError(const std::string& action, TqStatus status);

/// Reads a file whole, as ReadWholeFile does. When it cannot, logs `what` (such as "camera file"), the
/// path and why, with `status`, and answers nothing.
std::optional<std::string> ReadWholeFileOrLog(const std::string& what, const std::string& path,
                                              TqStatus status);

} // namespace Driver
