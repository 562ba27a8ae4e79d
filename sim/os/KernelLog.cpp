#include "sim/os/KernelLog.h"

#include "protocol/EscapedText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace Sim {
namespace {

namespace fs = std::filesystem;

/// The root that $TESSACQ_ROOT names, when it is a folder.
std::optional<fs::path> Root()
{
    const char* root = secure_getenv("TESSACQ_ROOT");
    std::error_code error;
    if (!root || !*root || !fs::is_directory(root, error))
        return std::nullopt;
    return fs::path(root);
}

/// The file opened to append, or -1 with `problem` set to why not. A FIFO or a device could block a core
/// or take the lines elsewhere, so what is no regular file is refused, without waiting for a reader.
int OpenToAppend(const fs::path& path, std::string& problem)
{
    const int file =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat status {};
    if (file < 0) {
        const int error = errno;
        // A FIFO without a reader refuses a writer that does not wait for one.
        const bool isNotRegular =
            error == ENXIO && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        problem =
            isNotRegular ? "is not a regular file" : std::string("cannot be opened: ") + std::strerror(error);
        return -1;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        problem = "is not a regular file";
        return -1;
    }
    return file;
}

std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%F %T", localtime_r(&now, &fields));
    return std::string(text, length) + " [" + std::to_string(getpid()) + "] ";
}

/// Each line of `text` after the stamp, also a last one without an end.
std::string Stamped(std::string_view text)
{
    const std::string stamp = Stamp();
    std::string lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines += stamp;
        lines += text.substr(0, end);
        lines += '\n';
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

/// Answers 0, or the errno of the write that failed.
int WriteAll(int file, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(file, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

} // namespace

KernelLog::KernelLog()
{
    const std::optional<fs::path> root = Root();
    if (!root)
        return;
    const fs::path folder = *root / "var/log";
    path_ = folder / "kern.log";
    std::error_code error;
    // One folder at a time, so that nothing above the root is made.
    for (const fs::path& made : {*root / "var", folder}) {
        if (fs::create_directory(made, error); error) {
            StopWriting(made, "cannot be made: " + error.message());
            return;
        }
    }
    std::string problem;
    file_ = OpenToAppend(path_, problem);
    if (file_ < 0)
        StopWriting(path_, problem);
}

KernelLog::~KernelLog()
{
    if (file_ >= 0)
        close(file_);
}

void KernelLog::Append(std::string_view text)
{
    const std::lock_guard lock(mutex_);
    text_ += text;
    if (file_ < 0 || text.empty())
        return;
    if (const int error = WriteAll(file_, Stamped(text)); error != 0) {
        close(std::exchange(file_, -1));
        StopWriting(path_, std::string("cannot be written: ") + std::strerror(error));
    }
}

std::string KernelLog::Text() const
{
    const std::lock_guard lock(mutex_);
    return text_;
}

void KernelLog::StopWriting(const fs::path& path, const std::string& problem)
{
    // The root's path comes from the environment, which may hold what a terminal would act on.
    std::fprintf(stderr, "simulated machine: the kernel log is kept in memory only, since %s %s\n",
                 Protocol::Escaped(path.string()).c_str(), problem.c_str());
}

} // namespace Sim
