#include "api/ErrorLog.h"

#include "api/Status.h"
#include "api/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace Driver {
namespace {

struct Log {
    std::mutex mutex;
    std::string path;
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

} // namespace

void SetErrorLogPath(std::string path)
{
    const std::lock_guard lock(TheLog().mutex);
    TheLog().path = std::move(path);
}

void LogError(const std::string& action, TqStatus status)
{
    std::string oneLine = action;
    std::ranges::replace(oneLine, '\n', ' ');

    const std::lock_guard lock(TheLog().mutex);
    std::FILE* file = TheLog().path.empty() ? nullptr : std::fopen(TheLog().path.c_str(), "ae");
    if (!file)
        return;
    std::fprintf(file, "%s [%d] %s: %s (%d)\n", LocalTime().c_str(), getpid(), oneLine.c_str(),
                 StatusText(status), status);
    std::fclose(file);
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
