#pragma once

#include "tessacq.h"

#include <string>

namespace Driver {

/// Names the file that failures are appended to; an empty path ends the logging.
void SetErrorLogPath(std::string path);

/// Appends a line with the time, `action` and the status. A file that cannot be written is passed over.
void LogError(const std::string& action, TqStatus status);

} // namespace Driver
