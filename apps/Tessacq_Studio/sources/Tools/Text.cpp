#include "Tools/Text.h"

namespace Zendrel::TessacqStudio::Tools {

namespace {

/// Whether `text` is UTF-8 as the standard has it. The toolkit reads overlong forms and values past
/// U+10FFFF as well, and then asserts when it writes the latter back.
bool IsUtf8(std::string_view text)
{
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000}; // by length; below it is overlong
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xc0 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        if (length == 0 || lead > 0xf4 || at + length > text.size())
            return false;
        char32_t value = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t each = 1; each < length; ++each) {
            const auto next = static_cast<unsigned char>(text[at + each]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = value << 6 | (next & 0x3f);
        }
        if (value < kSmallest[length] || value > 0x10ffff || (value >= 0xd800 && value < 0xe000))
            return false;
        at += length;
    }
    return true;
}

} // namespace

wxString ToWx(std::string_view text)
{
    if (text.empty())
        return {};
    return IsUtf8(text) ? wxString::FromUTF8(text.data(), text.size())
                        : wxString::From8BitData(text.data(), text.size());
}

std::string FromWx(const wxString& text)
{
    return text.utf8_string();
}

} // namespace Zendrel::TessacqStudio::Tools
