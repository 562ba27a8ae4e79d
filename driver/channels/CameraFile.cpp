#include "channels/CameraFile.h"

#include "api/ConfigurationFile.h"
#include "api/ErrorLog.h"

#include <filesystem>
#include <set>

namespace Driver {
namespace {

namespace fs = std::filesystem;

/// The match nearest to the top, and among those the first by name, so that the answer never varies.
fs::path SearchTree(const fs::path& root, const std::string& name)
{
    std::set<std::pair<int, fs::path>> matches;
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path file = entry->path().filename();
        std::error_code ignored;
        if ((file == name || file == name + ".cam") && entry->is_regular_file(ignored))
            matches.emplace(entry.depth(), entry->path());
    }
    return matches.empty() ? fs::path() : matches.begin()->second;
}

fs::path Locate(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const auto folder = ConfiguredFolder(TQ_PATH_CAMERAS);
    return folder ? SearchTree(*folder, name) : fs::path();
}

TqStatus ApplyLine(std::string_view line, CDualParameterMgr& channel)
{
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty())
        return TQ_OK;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return TQ_INVALID_VALUE;
    const std::string_view name = Trim(line.substr(0, equals));
    // A file that loaded another could load itself.
    if (channel.Locate(name).index == channel.FindParamById(TQ_CamFile))
        return TQ_NOT_SUPPORTED;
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
    while (!rest.empty())
        TQ_TRY(ApplyLine(TakeLine(rest), channel));
    return TQ_OK;
}

} // namespace Driver
