#include "Environment/Configuration.h"

#include "Tools/Text.h"
#include "Tools/Utilities.h"

#include <portability/RootPath.h>

#include <wx/arrstr.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace Zendrel::TessacqStudio::Environment {

using Tools::FromWx;
using Tools::ToWx;

namespace {

constexpr char kApplicationName[] = "Tessacq Studio";
constexpr char kLegacyApplicationName[] = "RedazeRuzoro";
constexpr char kLegacyGroup[] = "QelTessacq";
constexpr char kVersionKey[] = "Version";
constexpr char kCameraFolderKey[] = "CameraFolderPath";

std::string UserFilePath(const char* applicationName)
{
    return FromWx(wxFileConfig::GetLocalFileName(applicationName));
}

std::string FilePath(Configuration::Type type)
{
    switch (type) {
    case Configuration::User: return UserFilePath(kApplicationName);
    case Configuration::Global:
        return Portability::RootPath(FromWx(wxFileConfig::GetGlobalFileName(kApplicationName)));
    case Configuration::Machine: break;
    }
    return Portability::ConfigurationFilePath();
}

/// Ends every line with a line feed alone, whatever the file's line ends were.
std::string WithNewlinesOnly(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r')
            lines += text[at];
        else if (at + 1 == text.size() || text[at + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

/// What the toolkit skips around names in its files.
constexpr char kBlanks[] = " \t\r\v\f";

/// Drops the lines that give a value without a name, also behind the mark "!". The toolkit asserts on them,
/// and no setting could be found under them anyway.
std::string WithoutNamelessValues(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t first = text.find_first_not_of(kBlanks, start);
        // A leading "!" marks a value that the user may not change, and is no part of the name.
        if (first < end && text[first] == '!')
            first = text.find_first_not_of(kBlanks, first + 1);
        if (first >= end || text[first] != '=')
            kept.append(text, start, end + 1 - start);
        start = end + 1;
    }
    return kept;
}

/// Appends the parts of a path to `parts` as the toolkit resolves them: without case, "." staying and ".."
/// going up. The parts are given without their escapes.
void AppendPathParts(const wxArrayString& path, wxArrayString& parts)
{
    for (const wxString& part : path) {
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part.Lower());
        }
    }
}

/// A name from the file without its escapes, which the toolkit drops as it reads.
std::string Unescaped(std::string_view name)
{
    std::string plain;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '\\' && at + 1 < name.size())
            ++at;
        plain += name[at];
    }
    return plain;
}

/// The group that a header line opens, as the toolkit finds it. Nothing for a line that is no header.
std::optional<wxString> GroupOf(std::string_view line)
{
    const std::size_t open = line.find_first_not_of(kBlanks);
    if (open == std::string_view::npos || line[open] != '[')
        return std::nullopt;
    std::size_t close = open + 1;
    for (; close < line.size() && line[close] != ']'; ++close) {
        if (line[close] == '\\' && close + 1 < line.size())
            ++close;
    }
    if (close == line.size())
        return std::nullopt;
    wxArrayString parts;
    AppendPathParts(wxSplit(ToWx(Unescaped(line.substr(open + 1, close - open - 1))), '/', '\0'), parts);
    return wxJoin(parts, '/', '\0');
}

/// A header line for a group that the file names only through the paths of its values.
std::string HeaderOf(const wxString& group)
{
    std::string header = "[";
    for (const char each : FromWx(group)) {
        if (each == '[' || each == ']' || each == '\\')
            header += '\\';
        header += each;
    }
    return header + "]\n";
}

/// Where a value whose name is a path, such as "/Version=1" or "Sub/Key=2", belongs. The toolkit would
/// keep such a value under a name that it then resolves as a path, so that it could never be read back,
/// and a later save would write another value in its place.
struct PlacedValue {
    wxString group;
    std::string line; ///< the value under the last part of its path; empty for a path that names no value
};

/// Nothing for a line that gives no value, or a value whose name is a plain one.
std::optional<PlacedValue> PlaceValue(std::string_view line, const wxString& group)
{
    std::size_t name = line.find_first_not_of(kBlanks);
    if (name == std::string_view::npos || std::string_view(";#[").find(line[name]) != std::string_view::npos)
        return std::nullopt;
    // A leading "!" marks a value that the user may not change, and is no part of the name.
    if (line[name] == '!')
        name = std::min(line.find_first_not_of(kBlanks, name + 1), line.size());
    // The parts of the name as written, escapes and all. An escaped slash still makes a path of the name
    // once the toolkit drops the escape.
    std::vector<std::string> written(1);
    std::size_t equals = name;
    for (; equals < line.size() && line[equals] != '='; ++equals) {
        if (line[equals] == '\\' && equals + 1 < line.size() && line[equals + 1] != '/')
            written.back() += line[equals++];
        else if (line[equals] == '\\' && equals + 1 < line.size())
            ++equals;
        if (line[equals] == '/')
            written.emplace_back();
        else
            written.back() += line[equals];
    }
    if (written.size() == 1 || equals == line.size())
        return std::nullopt;

    wxArrayString parts;
    if (!written.front().empty())
        parts = wxSplit(group, '/', '\0');
    wxArrayString path;
    for (std::size_t part = 0; part + 1 < written.size(); ++part)
        path.push_back(ToWx(Unescaped(written[part])));
    AppendPathParts(path, parts);

    std::string last = written.back();
    last.erase(last.find_last_not_of(kBlanks) + 1);
    // A name that would read as a mark, a header or a comment at the start of its line cannot stay.
    const std::string plainLast = Unescaped(last);
    const std::string_view named =
        std::string_view(plainLast).substr(std::min(plainLast.find_first_not_of(kBlanks), plainLast.size()));
    PlacedValue placed{wxJoin(parts, '/', '\0'), {}};
    if (!named.empty() && named != "." && named != ".." &&
        std::string_view("![;#").find(named[0]) == std::string_view::npos)
        placed.line = std::string(line.substr(0, name)).append(last).append(line.substr(equals));
    return placed;
}

/// Gathers the lines of a group whose header comes more than once under its first header, and moves a
/// value whose name is a path into the group that the path leads to. The toolkit asserts on a repeated
/// header, which a file edited by hand may well have.
std::string WithEachGroupOnce(const std::string& text)
{
    std::vector<std::string> groups(1); // the first holds the lines before any header, of the root group
    std::map<wxString, std::size_t> found{{wxString(), 0}};
    wxString currentGroup;
    std::size_t current = 0;
    const auto groupIndex = [&](const wxString& group, std::string header) {
        const auto [known, isNew] = found.try_emplace(group, groups.size());
        if (isNew)
            groups.push_back(std::move(header));
        return known->second;
    };
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end + 1 - start);
        start = end + 1;
        std::size_t into = current;
        std::string_view kept = line;
        std::optional<PlacedValue> placed;
        if (const std::optional<wxString> group = GroupOf(line)) {
            const bool isNew = !found.contains(*group);
            currentGroup = *group;
            current = groupIndex(*group, {});
            if (!isNew)
                continue;
            into = current;
        } else if ((placed = PlaceValue(line, currentGroup))) {
            if (placed->line.empty())
                continue;
            into = groupIndex(placed->group, HeaderOf(placed->group));
            kept = placed->line;
        }
        groups[into].append(kept);
        if (!groups[into].ends_with('\n'))
            groups[into] += '\n';
    }
    std::string joined;
    for (const std::string& group : groups)
        joined += group;
    return joined;
}

/// The result has no file behind it, so nothing that is done to it reaches the disk.
std::unique_ptr<wxFileConfig> ParseIni(const std::string& text)
{
    std::string utf8 = FromWx(ToWx(text));
    // The toolkit ends a line at a zero byte, which would leave it with an empty name, and also at a lone
    // carriage return, so the checks below must see its lines.
    std::erase(utf8, '\0');
    utf8 = WithNewlinesOnly(utf8);
    utf8 = WithEachGroupOnce(WithoutNamelessValues(utf8));
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    auto file = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // A folder may well have a dollar sign in its name.
    file->SetExpandEnvVars(false);
    return file;
}

std::unique_ptr<wxFileConfig> ReadIni(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return ParseIni(text.str());
}

void EraseFirst(std::string& text, const std::string& part)
{
    if (const auto at = text.find(part); at != std::string::npos)
        text.erase(at, part.size());
}

ConfigKey& KeyToSet(const std::string& group, const std::string& name, KeyValue::Type keyType,
                    Configuration::Type type)
{
    Configuration& store = *Configuration::GetConfiguration(type);
    ConfigKey* key = nullptr;
    return store.RetrieveKey(key, group, name) ? *key : *store.CreateKey(group, name, keyType);
}

template <typename T>
bool RetrieveMember(const std::string& group, const std::string& name, KeyValue::Type keyType,
                    T ConfigKey::*member, T& value, Configuration::Type type)
{
    ConfigKey* key = nullptr;
    if (!Configuration::GetConfiguration(type)->RetrieveKey(key, group, name, keyType))
        return false;
    value = key->*member;
    return true;
}

} // namespace

// Plain pointers: saving needs the toolkit, which is gone by the time static objects are destroyed.
std::vector<Configuration*> Configuration::configurations_;

Configuration* Configuration::GetConfiguration(Type type)
{
    for (Configuration* store : configurations_) {
        if (store->type_ == type)
            return store;
    }
    auto* store = new Configuration(type);
    configurations_.push_back(store);
    store->InitDefaultValues();
    return store;
}

void Configuration::DeleteInstances()
{
    for (const Configuration* store : configurations_)
        delete store;
    configurations_.clear();
}

void Configuration::SetValue(const std::string& group, const std::string& name, const std::string& value,
                             Type type)
{
    KeyToSet(group, name, KeyValue::String, type).stringValue = value;
}

void Configuration::SetValue(const std::string& group, const std::string& name, const char* value, Type type)
{
    SetValue(group, name, std::string(value), type);
}

void Configuration::SetValue(const std::string& group, const std::string& name, const wxString& value,
                             Type type)
{
    SetValue(group, name, FromWx(value), type);
}

void Configuration::SetValue(const std::string& group, const std::string& name, double value, Type type)
{
    KeyToSet(group, name, KeyValue::Float, type).floatValue = value;
}

void Configuration::SetValue(const std::string& group, const std::string& name, int value, Type type)
{
    KeyToSet(group, name, KeyValue::Integer, type).integerValue = value;
}

void Configuration::SetValue(const std::string& group, const std::string& name, bool value, Type type)
{
    KeyToSet(group, name, KeyValue::Boolean, type).booleanValue = value;
}

bool Configuration::RetrieveValue(const std::string& group, const std::string& name, std::string& value,
                                  Type type)
{
    return RetrieveMember(group, name, KeyValue::String, &ConfigKey::stringValue, value, type);
}

bool Configuration::RetrieveValue(const std::string& group, const std::string& name, wxString& value,
                                  Type type)
{
    std::string text;
    if (!RetrieveValue(group, name, text, type))
        return false;
    value = ToWx(text);
    return true;
}

bool Configuration::RetrieveValue(const std::string& group, const std::string& name, double& value, Type type)
{
    return RetrieveMember(group, name, KeyValue::Float, &ConfigKey::floatValue, value, type);
}

bool Configuration::RetrieveValue(const std::string& group, const std::string& name, int& value, Type type)
{
    return RetrieveMember(group, name, KeyValue::Integer, &ConfigKey::integerValue, value, type);
}

bool Configuration::RetrieveValue(const std::string& group, const std::string& name, bool& value, Type type)
{
    return RetrieveMember(group, name, KeyValue::Boolean, &ConfigKey::booleanValue, value, type);
}

Configuration::Configuration(Type type) : type_(type), path_(FilePath(type))
{
    Load();
}

Configuration::~Configuration()
{
    Store();
}

ConfigKey* Configuration::CreateKey(const std::string& group, const std::string& name, KeyValue::Type keyType)
{
    return &keys_.emplace_back(group, name, keyType);
}

bool Configuration::RetrieveKey(ConfigKey*& key, const std::string& group, const std::string& name)
{
    const auto found =
        std::ranges::find_if(keys_, [&](const auto& each) { return each.IsSame(group, name); });
    key = found == keys_.end() ? nullptr : &*found;
    return key != nullptr;
}

bool Configuration::RetrieveKey(ConfigKey*& key, const std::string& group, const std::string& name,
                                KeyValue::Type keyType)
{
    const auto found =
        std::ranges::find_if(keys_, [&](const auto& each) { return each.IsSame(group, name, keyType); });
    key = found == keys_.end() ? nullptr : &*found;
    return key != nullptr;
}

void Configuration::Load()
{
    const wxLogNull quiet;
    std::unique_ptr<wxFileConfig> file = ReadIni(path_);
    if (type_ == User && !file->Exists(kVersionKey)) {
        legacyPath_ = UserFilePath(kLegacyApplicationName);
        file = ReadIni(legacyPath_);
    }
    if (type_ == Machine)
        file->SetPath("/PARAMETERS");
    LoadKeys(*file, "");
}

void Configuration::LoadKeys(wxFileConfig& file, const std::string& group)
{
    ReadKeys(file, group);

    const wxString path = file.GetPath();
    wxString subGroup;
    long cookie = 0;
    for (bool more = file.GetFirstGroup(subGroup, cookie); more; more = file.GetNextGroup(subGroup, cookie)) {
        file.SetPath(subGroup);
        LoadKeys(file, (group.empty() ? "" : group + '/') + FromWx(subGroup));
        file.SetPath(path);
    }
}

void Configuration::ReadKeys(const wxFileConfig& file, const std::string& group)
{
    wxString name;
    long cookie = 0;
    for (bool more = file.GetFirstEntry(name, cookie); more; more = file.GetNextEntry(name, cookie))
        AddKeyToArray(file, group, name);
}

void Configuration::AddKeyToArray(const wxFileConfig& file, const std::string& group, const wxString& name)
{
    // The toolkit keeps "Key" and "!Key" as two values of one name, and reads the first for both.
    if (ConfigKey* known = nullptr; RetrieveKey(known, group, FromWx(name)))
        return;
    if (wxString value; file.Read(name, &value))
        CreateKey(group, FromWx(name), KeyValue::String)->stringValue = FromWx(value);
}

bool Configuration::Store()
{
    if (type_ == Machine)
        return true;

    const wxLogNull quiet;
    const std::unique_ptr<wxFileConfig> file = ParseIni("");
    StoreKeys(*file);
    wxMemoryOutputStream stream;
    if (!file->Save(stream, wxConvUTF8))
        return false;
    std::string text(stream.GetSize(), '\0');
    stream.CopyTo(text.data(), text.size());
    if (!Tools::ReplaceFileContent(path_, text))
        return false;

    if (!legacyPath_.empty())
        std::remove(legacyPath_.c_str());
    legacyPath_.clear();
    return true;
}

void Configuration::StoreKeys(wxFileConfig& file) const
{
    for (const ConfigKey& key : keys_) {
        file.SetPath('/' + ToWx(key.group));
        const wxString name = ToWx(key.name);
        switch (key.type) {
        case KeyValue::Boolean: file.Write(name, key.booleanValue); break;
        case KeyValue::Integer: file.Write(name, key.integerValue); break;
        case KeyValue::Float: file.Write(name, key.floatValue); break;
        case KeyValue::String: file.Write(name, ToWx(key.stringValue)); break;
        case KeyValue::NoType: break;
        }
    }
}

void Configuration::InitDefaultValues()
{
    if (type_ != User)
        return;

    for (ConfigKey& key : keys_) {
        EraseFirst(key.group, std::string(kLegacyGroup) + '/');
        EraseFirst(key.group, kLegacyGroup);
    }
    SetValue("", kVersionKey, kStudioVersion, User);

    // Made now in any case, so that a worker that reads it later does not have to.
    GetConfiguration(Machine);
    std::string folder;
    RetrieveValue("", kCameraFolderKey, folder, User);
    if (folder.empty() && RetrieveValue("", "CAMERAS", folder, Machine))
        SetValue("", kCameraFolderKey, folder, User);
}

} // namespace Zendrel::TessacqStudio::Environment
