#include "api/Text.h"

#include "api/os/FileDescriptor.h"
#include "protocol/EscapedText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Driver {
namespace {

constexpr char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <typename T, typename... Base>
std::optional<T> ParseWhole(std::string_view text, Base... base)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base...);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string_view WithoutPlus(std::string_view text)
{
    return text.starts_with('+') ? text.substr(1) : text;
}

/// Why a file cannot be opened. A link that leads nowhere says where it leads, since "No such file" for a
/// name that is listed puzzles.
std::string OpenProblem(const std::string& path, int error)
{
    char target[256];
    const ssize_t length = error == ENOENT ? readlink(path.c_str(), target, sizeof target) : -1;
    if (length < 0)
        return std::strerror(error);
    return "it is a link to " + Escaped({target, static_cast<size_t>(length)}) + ", which does not exist";
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a == b || std::ranges::equal(a, b, {}, ToLower, ToLower);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<int64_t> ParseInteger(std::string_view text)
{
    if (StartsWithNoCase(text, "0x"))
        return ParseWhole<int64_t>(text.substr(2), 16);
    return ParseWhole<int64_t>(WithoutPlus(text));
}

std::optional<double> ParseNumber(std::string_view text)
{
    if (const auto integer = ParseInteger(text))
        return static_cast<double>(*integer);
    const auto number = ParseWhole<double>(WithoutPlus(text));
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* problem)
{
    const auto refuse = [problem](std::string why) -> std::optional<std::string> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // Not blocking, so that a pipe without a writer is refused instead of waited on.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsValid())
        return refuse(OpenProblem(path, errno));

    struct stat status {};
    if (fstat(file.Get(), &status) != 0)
        return refuse(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return refuse(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
        return refuse("not a regular file");
    const auto size = static_cast<uint64_t>(status.st_size);
    if (size > kMaxWholeFileBytes)
        return refuse(std::to_string(size) + " bytes, more than the " + std::to_string(kMaxWholeFileBytes) +
                      " that are read whole");

    std::string content;
    try {
        content.resize(size);
    } catch (const std::bad_alloc&) {
        return refuse(std::to_string(size) + " bytes, more than the memory that is free");
    }
    for (size_t done = 0; done < size;) {
        const ssize_t count = read(file.Get(), content.data() + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refuse(std::strerror(errno));
        if (count == 0)
            return refuse("it grew shorter while it was read");
        done += static_cast<size_t>(count);
    }
    return content;
}

std::string Escaped(std::string_view text)
{
    return Protocol::Escaped(text);
}

std::string Quoted(std::string_view text)
{
    constexpr size_t kMaxShownBytes = 60;
    return "'" + Escaped(text.substr(0, kMaxShownBytes)) + (text.size() > kMaxShownBytes ? "'..." : "'");
}

std::string_view TakeLine(std::string_view& text)
{
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return line.ends_with('\r') ? line.substr(0, end - 1) : line;
}

size_t NoCase::operator()(std::string_view name) const
{
    constexpr unsigned char kCaseBit = 0x20;
    size_t hash = 0;
    for (const unsigned char c : name)
        hash = hash * 33 + (c | kCaseBit);
    return hash;
}

} // namespace Driver
