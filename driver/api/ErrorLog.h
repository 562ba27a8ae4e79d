#pragma once

#include "tessacq.h"

#include <optional>
#include <string>

namespace Driver {

/// Names the file that failures are appended to, and appends to it first the lines kept until then. An
/// empty path ends the logging to a file.
void SetErrorLogPath(std::string path);

/// Appends a line with the time, `action` and the status. While no file is named, or the one named cannot
/// be written, the line is kept, with the latest few before it, for the first file that takes them. A
/// named file that cannot be written sends its lines to standard error meanwhile, each once, after a
/// line that says why, once until the file takes them.
void LogError(const std::string& action, TqStatus status);

/// While no file is named, appends the kept lines to the file at `path` instead, and forgets them once
/// they are written there. Without a path, or when its file cannot be written, they go to standard error,
/// each line once, and stay kept for a file.
void WriteKeptLines(const std::optional<std::string>& path);

/// Reads a file whole, as ReadWholeFile does. When it cannot, logs `what` (such as "camera file"), the
/// path and why, with `status`, and answers nothing.
std::optional<std::string> ReadWholeFileOrLog(const std::string& what, const std::string& path,
                                              TqStatus status);

} // namespace Driver
