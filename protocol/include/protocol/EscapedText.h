// How text that came from outside is shown in a log or on a terminal: the driver, its tools and the
// simulator write it the same way, so that one reader serves them all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Protocol {

/// `byte` as \xNN, the one form of every escape.
inline void AppendEscape(std::string& to, unsigned char byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    to += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

/// `text` with every byte outside printable ASCII, and the backslash, written as \xNN: what came from a
/// file or a caller may hold bytes that a terminal would act on, or a line end that would start a line of
/// its own in a log. The result is plain ASCII, and each of its escapes stands for one byte of `text`.
inline std::string Escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            escaped += c;
        else
            AppendEscape(escaped, byte);
    }
    return escaped;
}

/// The length of the character in UTF-8 that starts `text`, when it is a well-formed one that a
/// terminal shows rather than acts on; 0 for a lone or stray byte, an overlong or a surrogate form, and
/// for the controls from U+0080 to U+009F, among which U+009B starts a terminal's control sequence.
inline size_t ShownCharacterLength(std::string_view text)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    // The range of the second byte, narrowed where the first one would allow a form that is not valid.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    size_t length = 0;
    if (lead == 0xC2) {
        length = 2;
        low = 0xA0;
    } else if (lead >= 0xC3 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t at = 2; at < length; ++at)
        if (byte(at) < 0x80 || byte(at) > 0xBF)
            return 0;
    return length;
}

/// `text` as a terminal may show it: each control byte, and each byte that is no part of a well-formed
/// character in UTF-8, as \xNN. Printable ASCII, the backslash among it, and characters in UTF-8 stay as
/// they are, so that a name reads as it was written and what Escaped() made is shown unchanged. Hence
/// it may take a message as a whole, parts of which were escaped already, and it changes nothing that
/// it made itself.
inline std::string Printable(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        size_t length = byte >= 0x20 && byte < 0x7F ? 1 : ShownCharacterLength(text);
        if (length > 0) {
            printable += text.substr(0, length);
        } else {
            AppendEscape(printable, byte);
            length = 1;
        }
        text.remove_prefix(length);
    }
    return printable;
}

} // namespace Protocol
