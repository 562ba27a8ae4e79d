#include "Acquisition/DriverReasons.h"

#include "binding/Configuration.h"
#include "binding/Exception.h"
#include "tessacq_params.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

constexpr unsigned kMaxPathBytes = 4096;
/// More than a refusal writes: a log that grew by more was written by others too.
constexpr std::uintmax_t kMaxReadBytes = 64 * 1024;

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

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

DriverReasons::DriverReasons() : path_(LogPath()), startBytes_(path_.empty() ? 0 : SizeOf(path_)) {}

std::string DriverReasons::Read() const
{
    if (path_.empty())
        return {};
    const std::uintmax_t endBytes = SizeOf(path_);
    if (endBytes <= startBytes_ || endBytes - startBytes_ > kMaxReadBytes)
        return {};
    std::ifstream file(path_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(startBytes_));
    // Each line is "time [process] text".
    const std::string ours = "[" + std::to_string(getpid()) + "] ";
    std::string reasons;
    for (std::string line; std::getline(file, line);) {
        const size_t mark = line.find(ours);
        if (mark == std::string::npos)
            continue;
        const std::string text = line.substr(mark + ours.size());
        if (text.starts_with("set "))
            continue;
        reasons += (reasons.empty() ? "" : "\n") + text;
    }
    return reasons;
}

} // namespace Zendrel::TessacqStudio::Acquisition
