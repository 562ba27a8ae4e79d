#include "modelc/MakeRule.h"

#include <stdexcept>
#include <string_view>

namespace ModelCompiler {
namespace {

enum class Place { Target, Source };

/// A byte that no escape hides from make, and where.
struct Unheld {
    char byte;
    const char* name;
    bool inTarget;
    bool inSource;
};

constexpr Unheld kUnheld[] = {
    {'\n', "a newline", true, true}, // ends the rule
    {';', "\";\"", true, true},      // starts a recipe
    {'=', "\"=\"", true, true},      // makes the line an assignment of a variable
    {'|', "\"|\"", false, true},     // starts the sources that only order
    {'%', "\"%\"", true, false},     // makes the rule a pattern
};

// Make takes these as a name's own after a backslash. It halves a run of backslashes before one, so each of
// those is doubled.
constexpr std::string_view kBackslashed = " \t#:";

// A name that holds one of these is a pattern to make, which it replaces by the names of the files that
// match. In a pattern, a backslash takes the byte after it as it is, a backslash among them.
constexpr std::string_view kWildcards = "[*?";

// Make reads a name that starts with "~" as a home folder, "~/" as its own user's and "~root/" as root's,
// once it has dropped the "./" before it, unless the name is a pattern, whose first byte it then is not. A
// set of one byte matches only that byte.
constexpr char kTilde = '~';
constexpr std::string_view kTildeAsPattern = "[~]";

[[noreturn]] void Refuse(const std::string& ruleFile, const char* what, const std::string& path)
{
    throw std::runtime_error(ruleFile + ": cannot be written: make cannot name a file whose path holds " +
                             what + ": " + path);
}

/// Where `path` starts once make has dropped each "./" at its start, with the slashes after it.
size_t StartAfterCurrentFolders(std::string_view path)
{
    size_t start = 0;
    while (path.substr(start).starts_with("./")) {
        start += 2;
        while (start < path.size() && path[start] == '/')
            ++start;
    }
    return start;
}

/// `path` as a pattern that matches only itself, when make would read it as a pattern or as a home folder.
std::string AsPattern(const std::string& path)
{
    const size_t start = StartAfterCurrentFolders(path);
    const bool isHomeFolder = path.size() > start && path[start] == kTilde;
    if (!isHomeFolder && path.find_first_of(kWildcards) == std::string::npos)
        return path;
    std::string pattern = path.substr(0, start);
    if (isHomeFolder)
        pattern += kTildeAsPattern;
    for (const char byte : std::string_view(path).substr(start + (isHomeFolder ? 1 : 0))) {
        if (byte == '\\' || kWildcards.find(byte) != std::string_view::npos)
            pattern += '\\';
        pattern += byte;
    }
    return pattern;
}

std::string Escaped(const std::string& ruleFile, const std::string& path, Place place)
{
    for (const Unheld& unheld : kUnheld) {
        if ((place == Place::Target ? unheld.inTarget : unheld.inSource) &&
            path.find(unheld.byte) != std::string::npos)
            Refuse(ruleFile, unheld.name, path);
    }
    // Before the blank or the end of the line that follows, make keeps the backslashes of a source whole
    // and reads no name's end there.
    if (place == Place::Source && path.ends_with('\\'))
        Refuse(ruleFile, "a backslash at its end", path);

    std::string escaped;
    size_t backslashes = 0;
    for (const char byte : AsPattern(path)) {
        if (kBackslashed.find(byte) != std::string_view::npos)
            escaped.append(backslashes + 1, '\\');
        else if (byte == '$')
            escaped += '$';
        backslashes = byte == '\\' ? backslashes + 1 : 0;
        escaped += byte;
    }
    // The colon after the target is the target's end, which its backslashes would hide.
    if (place == Place::Target)
        escaped.append(backslashes, '\\');
    return escaped;
}

} // namespace

std::string MakeRule(const std::string& ruleFile, const std::string& target,
                     const std::vector<std::filesystem::path>& sources)
{
    std::string rule = Escaped(ruleFile, target, Place::Target) + ":";
    for (const std::filesystem::path& source : sources)
        rule += " " + Escaped(ruleFile, source, Place::Source);
    return rule + "\n";
}

} // namespace ModelCompiler
