#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Launcher {

/// What is shown of a log at most: far more than a failing program logs about its failure.
constexpr uint64_t kMaxShownLogBytes = 64 * 1024;

/// The end of what a log gained while a program ran: its last lines, where a failing program says why.
/// Anything could be at the log's path by then, so the log is opened without waiting and without following a
/// link, and read only when the file opened is a regular one: a FIFO or a device there would keep the
/// launcher waiting, or have it read without end.
class LogTail {
public:
    struct Gain {
        std::string lines;         ///< the last whole lines of the gain, as they are in the log
        uint64_t earlierBytes = 0; ///< what the log gained before those lines
    };

    /// Notes where the log at `path` ends now; one that is not there yet, or is no regular file, counts as
    /// empty.
    explicit LogTail(std::filesystem::path path);

    /// What the log gained since, at most kMaxShownLogBytes of its end. Nothing when the log is no regular
    /// file now; empty lines when it did not grow, or was made smaller. Blocks only as long as reading a
    /// regular file takes.
    std::optional<Gain> Read() const;

private:
    std::filesystem::path path_;
    uint64_t startBytes_ = 0;
};

} // namespace Launcher
