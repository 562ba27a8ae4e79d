#include "sim/launcher/LogTail.h"

#include "protocol/LogReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Launcher {
namespace {

/// The log opened to read, for the span of one look at it; closed at once when it is no regular file.
class OpenedLog {
public:
    explicit OpenedLog(const std::filesystem::path& path)
        : id_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW))
    {
        struct stat status {};
        if (id_ >= 0 && (fstat(id_, &status) != 0 || !S_ISREG(status.st_mode))) {
            close(std::exchange(id_, -1));
            return;
        }
        sizeBytes_ = static_cast<uint64_t>(status.st_size);
    }
    ~OpenedLog()
    {
        if (id_ >= 0)
            close(id_);
    }
    OpenedLog(const OpenedLog&) = delete;
    OpenedLog& operator=(const OpenedLog&) = delete;

    bool IsOpen() const { return id_ >= 0; }
    /// 0 when it is not open.
    uint64_t SizeBytes() const { return sizeBytes_; }

    /// Up to `countBytes` from `offsetBytes` on; fewer where the file ends sooner or cannot be read.
    std::string ReadAt(uint64_t offsetBytes, uint64_t countBytes) const
    {
        return Protocol::ReadAt(id_, offsetBytes, countBytes);
    }

private:
    int id_ = -1;
    uint64_t sizeBytes_ = 0;
};

} // namespace

LogTail::LogTail(std::filesystem::path path)
    : path_(std::move(path)), startBytes_(OpenedLog(path_).SizeBytes())
{
}

std::optional<LogTail::Gain> LogTail::Read() const
{
    const OpenedLog log(path_);
    if (!log.IsOpen())
        return std::nullopt;
    const uint64_t endBytes = log.SizeBytes();
    if (endBytes <= startBytes_)
        return Gain{};
    if (endBytes - startBytes_ <= kMaxShownLogBytes)
        return Gain{log.ReadAt(startBytes_, endBytes - startBytes_), 0};

    // One byte more than is shown: the first line shown is whole only where that byte ends a line.
    const uint64_t fromBytes = endBytes - kMaxShownLogBytes - 1;
    std::string text = log.ReadAt(fromBytes, kMaxShownLogBytes + 1);
    const size_t firstLineEnd = text.find('\n');
    const size_t cutBytes = firstLineEnd == std::string::npos ? text.size() : firstLineEnd + 1;
    text.erase(0, cutBytes);
    return Gain{std::move(text), fromBytes - startBytes_ + cutBytes};
}

} // namespace Launcher
