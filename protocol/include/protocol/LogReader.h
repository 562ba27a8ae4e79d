// Reads what the driver's log gained while a program or a call ran, for those who show it: the
// simulator's launcher and the studio.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Protocol {

/// What is read of a log at most: far more than a failing call logs, and little to hold in memory. A
/// log that grew by more was written by many calls, or by others.
constexpr uint64_t kMaxLogReadBytes = 64 * 1024;

/// Whether a log that is a link is read through it. A log that its reader's own run made, in a root that
/// the run removes, is never a link; an installed one may be, where its folder is kept elsewhere.
enum class LogLink { Refused, Followed };

/// Up to `countBytes` of the open file `id` from `offsetBytes` on; fewer where the file ends sooner or
/// cannot be read.
inline std::string ReadAt(int id, uint64_t offsetBytes, uint64_t countBytes)
{
    std::string text(countBytes, '\0');
    size_t readBytes = 0;
    while (readBytes < text.size()) {
        const ssize_t got = pread(id, text.data() + readBytes, text.size() - readBytes,
                                  static_cast<off_t>(offsetBytes + readBytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        readBytes += static_cast<size_t>(got);
    }
    text.resize(readBytes);
    return text;
}

/// What a log gained after the reader was made. Anything could be at the log's path by then, so the
/// log is opened without waiting, and read only when the file opened is a regular one: a FIFO or a device
/// there would keep the reader waiting, or have it read without end.
class LogReader {
public:
    struct Gain {
        std::string lines;        ///< whole lines, as they are in the log, at most kMaxLogReadBytes
        uint64_t unreadBytes = 0; ///< what the log gained past those lines
    };

    /// Notes where the log at `path` ends now; one that is not there yet, or is no regular file, counts
    /// as empty.
    LogReader(std::string path, LogLink link)
        : path_(std::move(path)), link_(link), startBytes_(SizeOf(Descriptor(Opened())))
    {
    }

    /// What the log gained since. Nothing when it is no regular file now; empty lines when it did not
    /// grow, or was made smaller. Blocks only as long as reading a regular file takes.
    std::optional<Gain> Read() const
    {
        const Descriptor log(Opened());
        if (log.id < 0)
            return std::nullopt;
        const uint64_t endBytes = SizeOf(log);
        if (endBytes <= startBytes_)
            return Gain{};
        std::string text = ReadAt(log.id, startBytes_, std::min(endBytes - startBytes_, kMaxLogReadBytes));
        const size_t readBytes = text.size();
        // A line that the limit cuts is left with the rest, unread; a first line longer than the limit
        // leaves nothing to read.
        if (startBytes_ + readBytes < endBytes) {
            const size_t lastLineEnd = text.rfind('\n');
            text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        }
        return Gain{text, endBytes - startBytes_ - text.size()};
    }

    const std::string& Path() const { return path_; }

private:
    /// A descriptor of the log's own, for the span of one read.
    struct Descriptor {
        int id = -1;
        explicit Descriptor(int opened) : id(opened) {}
        ~Descriptor()
        {
            if (id >= 0)
                close(id);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
    };

    /// The log opened to read, when it is a regular file; -1 otherwise.
    int Opened() const
    {
        const int linkFlag = link_ == LogLink::Refused ? O_NOFOLLOW : 0;
        const int log = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | linkFlag);
        struct stat status {};
        if (log >= 0 && (fstat(log, &status) != 0 || !S_ISREG(status.st_mode))) {
            close(log);
            return -1;
        }
        return log;
    }

    static uint64_t SizeOf(const Descriptor& log)
    {
        struct stat status {};
        return log.id >= 0 && fstat(log.id, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    }

    std::string path_;
    LogLink link_;
    uint64_t startBytes_ = 0;
};

} // namespace Protocol
