#include "api/ConfigurationFile.h"

#include "api/Text.h"
#include "portability/RootPath.h"

namespace Driver {
namespace {

const char* KeyOf(int32_t kind)
{
    switch (kind) {
    case TQ_PATH_INSTALLDIR: return "INSTALLDIR";
    case TQ_PATH_CAMERAS: return "CAMERAS";
    case TQ_PATH_PROCESSORS: return "PROCESSORS";
    case TQ_PATH_HARD: return "HARD";
    default: return nullptr;
    }
}

std::string_view Unquote(std::string_view value)
{
    const bool isQuoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return isQuoted ? value.substr(1, value.size() - 2) : value;
}

void AppendComponent(std::string& path, std::string_view component)
{
    if (!component.empty() && !path.ends_with('/'))
        path += '/';
    path += component;
}

} // namespace

std::optional<std::string> FindConfigurationValue(std::string_view text, std::string_view key)
{
    bool inSection = false;
    while (!text.empty()) {
        const std::string_view line = Trim(TakeLine(text));
        const size_t equals = line.find('=');
        if (line.starts_with('['))
            inSection = EqualsNoCase(Trim(line.substr(1, line.find(']') - 1)), "PARAMETERS");
        else if (inSection && equals != line.npos && EqualsNoCase(Trim(line.substr(0, equals)), key))
            return std::string(Unquote(Trim(line.substr(equals + 1))));
    }
    return std::nullopt;
}

std::optional<std::string> ConfiguredFolder(int32_t kind)
{
    const auto text = ReadWholeFile(Portability::ConfigurationFilePath());
    const auto folder = text && KeyOf(kind) ? FindConfigurationValue(*text, KeyOf(kind)) : std::nullopt;
    return folder == "" ? std::nullopt : folder;
}

TqStatus BuildFilePath(int32_t kind, std::string_view folder, std::string_view name,
                       std::string_view extension, std::string& path)
{
    if (!KeyOf(kind))
        return TQ_BAD_PARAMETER;
    const auto root = ConfiguredFolder(kind);
    if (!root)
        return TQ_INTERNAL_ERROR;
    path = *root;
    AppendComponent(path, folder);
    AppendComponent(path, name);
    if (!extension.empty())
        path.append(".").append(extension);
    return TQ_OK;
}

} // namespace Driver
