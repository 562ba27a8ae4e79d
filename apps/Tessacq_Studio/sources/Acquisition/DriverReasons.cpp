#include "Acquisition/DriverReasons.h"

#include "binding/Configuration.h"
#include "binding/Exception.h"
#include "tessacq_params.h"

#include <unistd.h>

#include <string_view>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

constexpr unsigned kMaxPathBytes = 4096;

std::string LogPath()
{
    char path[kMaxPathBytes] = "";
    try {
        Tessacq::Config.GetParam(TQ_ErrorLog, path, sizeof path);
    } catch (const Zendrel::Exception&) {
        return {};
    }
    return path;
}

} // namespace

DriverReasons::DriverReasons()
{
    if (std::string path = LogPath(); !path.empty())
        log_.emplace(std::move(path), Protocol::LogLink::Followed);
}

std::string DriverReasons::Read() const
{
    const auto gain = log_ ? log_->Read() : std::nullopt;
    // A log that grew by more than is read was written by others too.
    if (!gain || gain->unreadBytes > 0)
        return {};
    // Each line is "time [process] text".
    const std::string ours = "[" + std::to_string(getpid()) + "] ";
    std::string reasons;
    for (std::string_view lines = gain->lines; !lines.empty();) {
        const std::string_view line = lines.substr(0, lines.find('\n'));
        lines.remove_prefix(std::min(line.size() + 1, lines.size()));
        const size_t mark = line.find(ours);
        if (mark == std::string_view::npos)
            continue;
        const std::string_view text = line.substr(mark + ours.size());
        if (text.starts_with("set "))
            continue;
        reasons += (reasons.empty() ? "" : "\n") + std::string(text);
    }
    return reasons;
}

} // namespace Zendrel::TessacqStudio::Acquisition
