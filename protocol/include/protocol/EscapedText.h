// How text that came from outside is shown in a log or on a terminal: the driver, its tools and the
// simulator's launcher write it the same way, so that one reader serves them all.
#pragma once

#include <string>
#include <string_view>

namespace Protocol {

/// `text` with every byte outside printable ASCII, and the backslash, written as \xNN: what came from a
/// file or a caller may hold bytes that a terminal would act on, or a line end that would start a line of
/// its own in a log.
inline std::string Escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            escaped += c;
        } else {
            constexpr char kDigits[] = "0123456789ABCDEF";
            escaped += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        }
    }
    return escaped;
}

} // namespace Protocol
