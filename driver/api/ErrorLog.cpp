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

/// The kept lines, after one that counts those dropped. Call with the log's mutex held.
std::vector<std::string> KeptLines()
{
    Log& log = TheLog();
    std::vector<std::string> lines;
    if (log.droppedCount > 0)
        lines.push_back(
            Stamped(std::to_string(log.droppedCount) + " earlier lines were dropped: no log has taken them"));
    lines.insert(lines.end(), log.kept.begin(), log.kept.end());
    return lines;
}

void ForgetKeptLines()
{
    TheLog().kept.clear();
    TheLog().droppedCount = 0;
}

void Keep(std::string line)
{
    Log& log = TheLog();
    if (log.kept.size() == kMaxKeptLines) {
        log.kept.pop_front();
        ++log.droppedCount;
    }
    log.kept.push_back(std::move(line));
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

void WriteKeptLines(const std::string& path)
{
    const std::lock_guard lock(TheLog().mutex);
    if (TheLog().path.empty() && !TheLog().kept.empty() && Append(path, KeptLines()))
        ForgetKeptLines();
}

std::optional<std::string> ReadWholeFileOrLog(const std::string& what, const std::string& path,
                                              TqStatus status)
{
    std::string problem;
    auto content = ReadWholeFile(path, &problem);
    if (!content)
        LogError("the " + what + " " + path + " cannot be read (" + problem + ")", status);
    return content;
}

} // namespace Driver
