#include "channels/CameraFile.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"
#include "api/Text.h"

#include <filesystem>
#include <set>
#include <tuple>

namespace Driver {
namespace {

namespace fs = std::filesystem;

/// The match nearest to the top, and among those the first by name, so that the answer never varies. A
/// regular file comes before anything else of the name, which is found only to say why it cannot be used.
fs::path SearchTree(const fs::path& root, const std::string& name)
{
    std::set<std::tuple<bool, int, fs::path>> matches;
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path file = entry->path().filename();
        std::error_code ignored;
        if (file == name || file == name + ".cam")
            matches.emplace(!entry->is_regular_file(ignored), entry.depth(), entry->path());
    }
    return matches.empty() ? fs::path() : std::get<fs::path>(*matches.begin());
}

/// Empty when there is no such file; the log says where it was looked for.
fs::path Locate(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const auto folder = ConfiguredFolder(TQ_PATH_CAMERAS);
    if (!folder)
        return {};
    fs::path path = SearchTree(*folder, name);
    if (path.empty())
        LogError("there is no camera file " + Quoted(name) + " in " + Escaped(*folder) + " or below it",
                 TQ_FILE_NOT_FOUND);
    return path;
}

/// The status of the line, and when it is refused, why.
TqStatus ApplyLine(std::string_view line, CDualParameterMgr& channel, std::string& problem)
{
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty())
        return TQ_OK;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        problem = Quoted(line) + " is not of the form Name = Value";
        return TQ_INVALID_VALUE;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    // A file that loaded another could load itself.
    if (channel.Locate(name).index == channel.FindParamById(TQ_CamFile)) {
        problem = "a camera file cannot load another";
        return TQ_NOT_SUPPORTED;
    }
    problem = Quoted(line) + " is refused";
    return channel.Write(name, Trim(line.substr(equals + 1)));
}

} // namespace

TqStatus LoadCameraFile(const std::string& name, CDualParameterMgr& channel)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const fs::path path = Locate(name);
    const auto content =
        path.empty() ? std::nullopt : ReadWholeFileOrLog("camera file", path, TQ_FILE_NOT_FOUND);
    if (!content)
        return TQ_FILE_NOT_FOUND;
    std::string_view rest = *content;
    if (rest.starts_with(kByteOrderMark))
        rest.remove_prefix(kByteOrderMark.size());
    for (int line = 1; !rest.empty(); ++line) {
        std::string problem;
        if (const TqStatus status = ApplyLine(TakeLine(rest), channel, problem); status != TQ_OK) {
            LogError("the camera file " + Escaped(path.string()) + ", line " + std::to_string(line) + ": " +
                         problem,
                     status);
            return status;
        }
    }
    return TQ_OK;
}

} // namespace Driver
