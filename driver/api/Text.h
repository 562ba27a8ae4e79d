// Small helpers for names and numbers in text. Names are ASCII, and their case never matters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Driver {

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

/// `text` without the white space at its ends.
std::string_view Trim(std::string_view text);

/// The value of a whole text that is a decimal or "0x" hexadecimal integer.
std::optional<int64_t> ParseInteger(std::string_view text);
/// Likewise for any finite number. The decimal mark is a point in every locale.
std::optional<double> ParseNumber(std::string_view text);

/// The files that are read whole (configuration, camera files, models, firmware) are far smaller than this;
/// a larger one is none of them, and holding it could take all the memory there is.
constexpr uint64_t kMaxWholeFileBytes = uint64_t{64} << 20;

/// The content of a regular file of at most kMaxWholeFileBytes. When it cannot be read: nothing, and
/// `problem`, when given, says why in a few words, such as "Permission denied".
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* problem = nullptr);

/// `text` with every byte outside printable ASCII, and the backslash, written as \xNN: what a log line or
/// a message holds of a path or of what a caller passed in, so that a terminal that shows it acts on none
/// of its bytes.
std::string Escaped(std::string_view text);

/// A piece of outside text as a log line holds it: quoted, cut short and escaped.
std::string Quoted(std::string_view text);

/// Removes the first line from `text` and answers it without its line end.
std::string_view TakeLine(std::string_view& text);

struct NoCase {
    size_t operator()(std::string_view name) const;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};

/// Maps names, which must outlive it, to indexes.
using NameIndex = std::unordered_map<std::string_view, int, NoCase, NoCase>;

} // namespace Driver
