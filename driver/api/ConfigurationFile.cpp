#include "api/ConfigurationFile.h"

#include "api/ErrorLog.h"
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

bool IsParametersHeader(std::string_view line)
{
    return line.starts_with('[') && EqualsNoCase(Trim(line.substr(1, line.find(']') - 1)), "PARAMETERS");
}

bool HasParametersSection(std::string_view text)
{
    while (!text.empty())
        if (IsParametersHeader(Trim(TakeLine(text))))
            return true;
    return false;
}

} // namespace

std::optional<std::string> FindConfigurationValue(std::string_view text, std::string_view key)
{
    bool inSection = false;
    while (!text.empty()) {
        const std::string_view line = Trim(TakeLine(text));
        const size_t equals = line.find('=');
        if (line.starts_with('['))
            inSection = IsParametersHeader(line);
        else if (inSection && equals != line.npos && EqualsNoCase(Trim(line.substr(0, equals)), key))
            return std::string(Unquote(Trim(line.substr(equals + 1))));
    }
    return std::nullopt;
}

std::optional<std::string> ConfiguredFolder(int32_t kind)
{
    if (!KeyOf(kind))
        return std::nullopt;
    const std::string file = Portability::ConfigurationFilePath();
    const auto complain = [&](const std::string& problem) {
        LogError("the configuration file " + Escaped(file) + " " + problem, TQ_INTERNAL_ERROR);
        return std::nullopt;
    };

    std::string problem;
    const auto text = ReadWholeFile(file, &problem);
    if (!text)
        return complain("cannot be read (" + problem + ")");
    if (Trim(*text).empty())
        return complain("is empty");
    if (!HasParametersSection(*text))
        return complain("has no section [PARAMETERS]");
    const auto folder = FindConfigurationValue(*text, KeyOf(kind));
    if (!folder)
        return complain("has no key " + std::string(KeyOf(kind)) + " in its section [PARAMETERS]");
    if (folder->empty())
        return complain("names no folder for " + std::string(KeyOf(kind)));
    return folder;
}

std::optional<std::string> InstalledLogPath()
{
    const auto text = ReadWholeFile(Portability::ConfigurationFilePath(), nullptr);
    const auto folder = text ? FindConfigurationValue(*text, KeyOf(TQ_PATH_INSTALLDIR)) : std::nullopt;
    if (!folder || folder->empty())
        return std::nullopt;
    std::string path = *folder;
    AppendComponent(path, "bin/Tessacq.log");
    return path;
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
