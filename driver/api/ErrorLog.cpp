#include "api/ErrorLog.h"

#include "api/Status.h"
#include "api/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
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

/// Appends `lines` to the file at `path`; false when it cannot be opened. Call with the log's mutex held.
bool Append(const std::string& path, const std::vector<std::string>& lines)
{
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "ae");
    if (!file)
        return false;
    for (const std::string& line : lines)
        std::fputs(line.c_str(), file);
    std::fclose(file);
    return true;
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

} // namespace

void SetErrorLogPath(std::string path)
{
    const std::lock_guard lock(TheLog().mutex);
    TheLog().path = std::move(path);
    if (!TheLog().kept.empty() && Append(TheLog().path, KeptLines()))
        ForgetKeptLines();
}

void LogError(const std::string& action, TqStatus status)
{
    std::string oneLine = action;
    std::ranges::replace(oneLine, '\n', ' ');
    std::string line = Stamped(oneLine + ": " + StatusText(status) + " (" + std::to_string(status) + ")");

    const std::lock_guard lock(TheLog().mutex);
    if (TheLog().path.empty())
        return Keep(std::move(line));
    std::vector<std::string> lines = KeptLines();
    lines.push_back(line);
    if (Append(TheLog().path, lines))
        ForgetKeptLines();
    else
        Keep(std::move(line));
}

void WriteKeptLines(const std::optional<std::string>& path)
{
    const std::lock_guard lock(TheLog().mutex);
    if (!TheLog().path.empty() || TheLog().kept.empty())
        return;
    if (path && Append(*path, KeptLines()))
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
