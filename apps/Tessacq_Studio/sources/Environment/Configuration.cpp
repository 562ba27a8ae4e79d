#include "Environment/Configuration.h"

#include "Tools/Text.h"
#include "Tools/Utilities.h"

#include <portability/RootPath.h>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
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

/// The lines of a text, ended as the toolkit ends them: by a line feed, a carriage return, or both.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The grammar of the lines that reach the toolkit. Its parser asserts on some forms (a value without a
// name, a group header that comes twice) and keeps others under names that cannot be read back (a name
// that is a path), so only lines of these forms reach it:
//
//   line    = blanks [ comment | header | value ]
//   comment = (";" | "#") anything
//   header  = "[" segment *("/" segment) "]" blanks [ comment ]
//   value   = name blanks "=" anything
//
// No line holds a zero byte.
// A name and a segment are characters other than ASCII controls, each plain or escaped by a backslash.
// A name starts with neither "!" (the toolkit's mark of a fixed value, which it strips) nor a blank of
// any kind, and ends in no escaped ASCII blank, which the toolkit would trim. A segment is neither "."
// nor "..". The toolkit writes every name and group in this form, so a file that the studio saved keeps
// all of its lines.
//
// A line that is meant as a header but is not one of the grammar takes the lines under it along, up to
// the next header that is kept: they belong to a group that is not read, and no other group may gain
// them.
//
// The lines are read as characters: each line is UTF-8, or else Latin-1, on its own, so that a line in
// Latin-1 leaves the UTF-8 of the others as it is.

using Line = std::wstring_view;

constexpr Line kBlanks = L" \t";

/// Whether the toolkit skips `each` before a name or a header in some locale: the ASCII blanks and the
/// other white space of Unicode.
bool IsAnyBlank(wchar_t each)
{
    constexpr Line kAnyBlanks =
        L" \t\v\f\x85\xa0\x1680\x2000\x2001\x2002\x2003\x2004\x2005\x2006\x2007\x2008"
        L"\x2009\x200a\x2028\x2029\x202f\x205f\x3000";
    return kAnyBlanks.find(each) != Line::npos;
}

bool IsPlain(wchar_t each)
{
    if (each >= 0x80)
        return true;
    return each > ' ' && each < 0x7f && Line(L"\\=/[]").find(each) == Line::npos;
}

bool IsEscapable(wchar_t each)
{
    return each >= 0x80 || (each >= ' ' && each < 0x7f && each != '/');
}

/// Reads the characters of a name or segment from `at`, up to the first character that belongs to
/// neither. Answers the text without its escapes; `lastEscaped` tells how its last character came.
std::wstring ReadName(Line line, std::size_t& at, bool& lastEscaped)
{
    std::wstring plain;
    lastEscaped = false;
    while (at < line.size()) {
        if (line[at] == '\\' && at + 1 < line.size() && IsEscapable(line[at + 1])) {
            plain += line[at + 1];
            at += 2;
            lastEscaped = true;
        } else if (IsPlain(line[at])) {
            plain += line[at++];
            lastEscaped = false;
        } else if (const std::size_t next = line.find_first_not_of(' ', at);
                   line[at] == ' ' && !plain.empty() && next < line.size() &&
                   (IsPlain(line[next]) || line[next] == '\\')) {
            // Blanks inside a name; those at its end are no part of it.
            plain.append(next - at, ' ');
            at = next;
        } else {
            break;
        }
    }
    return plain;
}

std::size_t SkipBlanks(Line line, std::size_t at)
{
    return std::min(line.find_first_not_of(kBlanks, at), line.size());
}

bool IsBlankOrComment(Line line, std::size_t at)
{
    at = SkipBlanks(line, at);
    return at == line.size() || line[at] == ';' || line[at] == '#';
}

/// Whether the line is meant to open a group, whether or not it is a header of the grammar.
bool OpensGroup(Line line)
{
    const auto first = std::ranges::find_if_not(line, IsAnyBlank);
    return first != line.end() && *first == '[';
}

/// The group that a header line opens, in the case that tells groups apart for the toolkit. Nothing for
/// a line that is not a header of the grammar.
std::optional<wxString> HeaderGroup(Line line)
{
    std::size_t at = SkipBlanks(line, 0);
    if (at == line.size() || line[at] != '[')
        return std::nullopt;
    std::wstring group;
    do {
        ++at;
        bool lastEscaped = false;
        const std::wstring segment = ReadName(line, at, lastEscaped);
        if (segment.empty() || segment == L"." || segment == L"..")
            return std::nullopt;
        group += (group.empty() ? L"" : L"/") + segment;
    } while (at < line.size() && line[at] == '/');
    if (at == line.size() || line[at] != ']' || !IsBlankOrComment(line, at + 1))
        return std::nullopt;
    return wxString(group).Lower();
}

bool IsValueLine(Line line)
{
    std::size_t at = SkipBlanks(line, 0);
    if (at == line.size() || IsAnyBlank(line[at]) || Line(L"!;#").find(line[at]) != Line::npos ||
        line.compare(at, 2, L"\\!") == 0)
        return false;
    bool lastEscaped = false;
    const std::wstring name = ReadName(line, at, lastEscaped);
    const bool endsInBlank = !name.empty() && name.back() == ' ';
    at = SkipBlanks(line, at);
    return !name.empty() && !(lastEscaped && endsInBlank) && at < line.size() && line[at] == '=';
}

/// Keeps the lines of the grammar above, in UTF-8, and gathers the lines of a group whose header comes
/// more than once under its first header. A file edited by hand may well repeat a header, in another case.
std::string WithGrammarLinesOnly(std::string_view text)
{
    constexpr std::size_t kDropped = std::numeric_limits<std::size_t>::max();
    std::vector<std::string> groups(1); // the first holds the lines before any header, of the root group
    std::map<wxString, std::size_t> found;
    std::size_t current = 0;
    for (const std::string_view bytes : LinesOf(text)) {
        const wxString line = ToWx(bytes);
        const std::wstring characters = line.ToStdWstring();
        // The toolkit would end the line at a zero byte.
        const bool hasZero = bytes.find('\0') != std::string_view::npos;
        if (const std::optional<wxString> group = hasZero ? std::nullopt : HeaderGroup(characters)) {
            const auto [known, isNew] = found.try_emplace(*group, groups.size());
            current = known->second;
            if (!isNew)
                continue;
            groups.emplace_back();
        } else if (OpensGroup(characters)) {
            current = kDropped;
            continue;
        } else if (hasZero || (!IsValueLine(characters) && !IsBlankOrComment(characters, 0))) {
            continue;
        }
        if (current != kDropped)
            groups[current].append(FromWx(line)).append("\n");
    }
    std::string joined;
    for (const std::string& group : groups)
        joined += group;
    return joined;
}

/// The result has no file behind it, so nothing that is done to it reaches the disk.
std::unique_ptr<wxFileConfig> ParseIni(std::string_view text)
{
    // Some editors start a file with a byte-order mark, which the toolkit would take into the first name.
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    const std::string utf8 = WithGrammarLinesOnly(text);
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
