#include "api/ErrorLog.h"

#include "api/Status.h"
#include "api/Text.h"
#include "api/os/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace Driver {
namespace {

// Enough for what one failed open logs; a program that never names a log keeps no more.
constexpr size_t kMaxKeptLines = 64;

struct Log {
    std::mutex mutex;
    std::string path;
    std::deque<std::string> kept; ///< the latest lines that no file has taken
    size_t droppedCount = 0;      ///< lines that fell out of `kept`
    size_t shownCount = 0;        ///< the oldest lines of `kept` that standard error has had
    bool refusalTold = false;     ///< standard error knows that the named log cannot be written
    std::string cutPath;          ///< the file whose latest write was cut, for a log that cannot be read
};

Log& TheLog()
{
    static auto* log = new Log;
    return *log;
}

std::string LocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    char text[32];
    return {text, std::strftime(text, sizeof text, "%F %T", localtime_r(&now, &fields))};
}

std::string Stamped(const std::string& text)
{
    return LocalTime() + " [" + std::to_string(getpid()) + "] " + text + "\n";
}

/// The log at `path`, opened to append, and readable where it may be. A FIFO or a device could block
/// the caller or take the lines elsewhere, so what is no regular file is refused, without waiting for a
/// reader. Sets `problem` when it cannot be had.
FileDescriptor OpenLog(const std::string& path, std::string& problem)
{
    constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    constexpr mode_t kMode = 0666;
    constexpr char kNotRegular[] = "it is not a regular file";
    FileDescriptor file(open(path.c_str(), O_RDWR | kFlags, kMode));
    if (!file.IsValid() && errno == EACCES)
        file = FileDescriptor(open(path.c_str(), O_WRONLY | kFlags, kMode));
    struct stat status {};
    if (!file.IsValid()) {
        const int error = errno;
        // A FIFO without a reader refuses a writer that does not wait for one.
        const bool isNotRegular =
            error == ENXIO && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        problem = isNotRegular ? kNotRegular : std::strerror(error);
        return file;
    }
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = kNotRegular;
        return FileDescriptor();
    }
    return file;
}

/// Whether the file ends within a line, as a write that a full disk cut leaves it. A file that cannot
/// be read is taken to end as this process's last write to it left it.
bool EndsWithinALine(const FileDescriptor& file, bool wasCut)
{
    struct stat status {};
    char last = '\n';
    if (fstat(file.Get(), &status) != 0 || status.st_size == 0)
        return false;
    if (pread(file.Get(), &last, 1, status.st_size - 1) != 1)
        return wasCut;
    return last != '\n';
}

/// Writes all of `text`. Answers 0, or the errno of the write that failed.
int WriteAll(const FileDescriptor& file, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(file.Get(), text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

/// Appends `lines` to the file at `path`, each on a line of its own. Answers "", or why the file cannot
/// take them; a file that refuses a write may have taken a part of them. Call with the log's mutex held.
std::string Append(const std::string& path, const std::vector<std::string>& lines)
{
    std::string& cutPath = TheLog().cutPath;
    std::string problem;
    const FileDescriptor file = OpenLog(path, problem);
    if (!file.IsValid())
        return problem;
    std::string text = EndsWithinALine(file, cutPath == path) ? "\n" : "";
    for (const std::string& line : lines)
        text += line;
    if (const int error = WriteAll(file, text); error != 0) {
        cutPath = path;
        return std::strerror(error);
    }
    cutPath.clear();
    return {};
}

/// The kept lines from `first` on, after one that counts those dropped when they come first. Call with
/// the log's mutex held.
std::vector<std::string> KeptLines(size_t first = 0)
{
    Log& log = TheLog();
    std::vector<std::string> lines;
    if (log.droppedCount > 0 && first == 0)
        lines.push_back(
            Stamped(std::to_string(log.droppedCount) + " earlier lines were dropped: no log has taken them"));
    lines.insert(lines.end(), log.kept.begin() + static_cast<std::ptrdiff_t>(first), log.kept.end());
    return lines;
}

void ForgetKeptLines()
{
    TheLog().kept.clear();
    TheLog().droppedCount = 0;
    TheLog().shownCount = 0;
}

void Keep(std::string line)
{
    Log& log = TheLog();
    if (log.kept.size() == kMaxKeptLines) {
        log.kept.pop_front();
        ++log.droppedCount;
        log.shownCount -= log.shownCount > 0 ? 1 : 0;
    }
    log.kept.push_back(std::move(line));
}

/// Shows standard error the kept lines that it has not had yet, in the form of the library's other
/// messages there: after its name, in place of the time and the process. They stay kept for a file.
void ShowKeptLines()
{
    Log& log = TheLog();
    for (const std::string& line : KeptLines(log.shownCount))
        std::fprintf(stderr, "libTessacq: %s", line.c_str() + line.find("] ") + 2);
    std::fflush(stderr);
    log.shownCount = log.kept.size();
}

/// Appends the kept lines, then `line` when there is one, to the named log, and forgets them once it has
/// them. A log that cannot take them keeps them for later, as the latest lines are kept for a log not yet
/// named; meanwhile standard error hears once why, and has each line once. Call with the log's mutex held.
void WriteToNamedLog(std::optional<std::string> line)
{
    Log& log = TheLog();
    std::vector<std::string> lines = KeptLines();
    if (line)
        lines.push_back(*line);
    const std::string problem = Append(log.path, lines);
    if (problem.empty()) {
        ForgetKeptLines();
        log.refusalTold = false;
        return;
    }
    if (line)
        Keep(std::move(*line));
    if (!log.refusalTold)
        std::fprintf(
            stderr,
            "libTessacq: the log %s cannot be written (%s), so its lines come here until it takes them\n",
            Escaped(log.path).c_str(), problem.c_str());
    log.refusalTold = true;
    ShowKeptLines();
}

} // namespace

void SetErrorLogPath(std::string path)
{
    const std::lock_guard lock(TheLog().mutex);
    TheLog().path = std::move(path);
    TheLog().refusalTold = false;
    if (!TheLog().path.empty() && !TheLog().kept.empty())
        WriteToNamedLog(std::nullopt);
}

void LogError(const std::string& action, TqStatus status)
{
    std::string oneLine = action;
    std::ranges::replace(oneLine, '\n', ' ');
    std::string line = Stamped(oneLine + ": " + StatusText(status) + " (" + std::to_string(status) + ")");

    const std::lock_guard lock(TheLog().mutex);
    if (TheLog().path.empty())
        return Keep(std::move(line));
    WriteToNamedLog(std::move(line));
}

void WriteKeptLines(const std::optional<std::string>& path)
{
    const std::lock_guard lock(TheLog().mutex);
    if (!TheLog().path.empty() || TheLog().kept.empty())
        return;
    if (path && Append(*path, KeptLines()).empty())
        ForgetKeptLines();
    else
        ShowKeptLines();
}

std::optional<std::string> ReadWholeFileOrLog(const std::string& what, const std::string& path,
                                              TqStatus status)
{
    std::string problem;
    auto content = ReadWholeFile(path, &problem);
    if (!content)
        LogError("the " + what + " " + Escaped(path) + " cannot be read (" + problem + ")", status);
    return content;
}

} // namespace Driver
