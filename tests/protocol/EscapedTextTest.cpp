#include "protocol/EscapedText.h"

#include <gtest/gtest.h>

namespace {

using Protocol::Escaped;
using Protocol::Printable;

TEST(EscapedText, EscapedLeavesPrintableAsciiAloneAndWritesEveryOtherByteAsItsCode)
{
    EXPECT_EQ(Escaped("a b~"), "a b~");
    EXPECT_EQ(Escaped("a\\b\x1B[2J\n\x7F"), "a\\x5Cb\\x1B[2J\\x0A\\x7F");
    EXPECT_EQ(Escaped("\xC3\xA9\x9B"), "\\xC3\\xA9\\x9B");
    EXPECT_EQ(Escaped(std::string_view("\0", 1)), "\\x00");
}

// What a terminal may show stays, what it would act on or cannot show does not.
TEST(EscapedText, PrintableKeepsCharactersInUtf8AndEscapesControlsAndStrayBytes)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain \\x1B text", "plain \\x1B text"},
        {"\x1B[2J\a\t\r\n\x7F", "\\x1B[2J\\x07\\x09\\x0D\\x0A\\x7F"},
        {"Mod\xC3\xA8le \xE2\x80\x94 \xF0\x9F\x93\xB7 \xC2\xA0",
         "Mod\xC3\xA8le \xE2\x80\x94 \xF0\x9F\x93\xB7 \xC2\xA0"},
        // A lone control introducer, and the same as U+009B, the last of the controls from U+0080.
        {"\x9B"
         "2J \xC2\x9B"
         "2J \xC2\x9F",
         "\\x9B2J \\xC2\\x9B2J \\xC2\\x9F"},
        // Overlong forms, surrogates, past U+10FFFF, bytes that never lead.
        {"\xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF", "\\xC0\\xAF \\xE0\\x80\\xAF \\xF0\\x80\\x80\\xAF"},
        {"\xED\xA0\x80 \xF4\x90\x80\x80 \xF8\x88\x80\x80\x80",
         "\\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xF8\\x88\\x80\\x80\\x80"},
        // Cut short, by the end or by a byte that does not continue it.
        {"\xE2\x80", "\\xE2\\x80"},
        {"\xE2\x80x\xF0\x9F\x93", "\\xE2\\x80x\\xF0\\x9F\\x93"},
        {std::string_view("a\0b", 3), "a\\x00b"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(Printable(text), shown) << shown;
        EXPECT_EQ(Printable(Printable(text)), Printable(text)) << shown;
        EXPECT_EQ(Printable(Escaped(text)), Escaped(text)) << shown;
    }
}

} // namespace
