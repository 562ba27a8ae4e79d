#include "modelc/Tokens.h"

#include "api/Text.h"
#include "protocol/EscapedText.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ModelCompiler {
namespace {

constexpr std::string_view kDoubleMarks[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "::"};
constexpr std::string_view kSingleMarks = "+-*/%&|^~!<>=?:;,.()[]{}";

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// A name may hold "${constant}" anywhere.
size_t NameLength(std::string_view text)
{
    size_t length = 0;
    while (length < text.size()) {
        if (text.substr(length).starts_with("${"))
            length = std::min(text.find('}', length), text.size() - 1) + 1;
        else if (IsNameCharacter(text[length]))
            ++length;
        else
            break;
    }
    return length;
}

size_t ScanNumber(std::string_view text, Token& token)
{
    const auto end = std::ranges::find_if(text, [](char c) { return !IsNameCharacter(c) && c != '.'; });
    token.kind = TokenKind::Number;
    token.text = std::string(text.begin(), end);
    const auto number = Driver::ParseNumber(token.text);
    if (!number)
        throw SourceError(token, "'" + token.text + "' is not a number");
    token.number = *number;
    return token.text.size();
}

size_t ScanText(std::string_view text, Token& token)
{
    const size_t end = text.find('"', 1);
    if (end == std::string_view::npos)
        throw SourceError(token, "the text lacks its closing quote");
    token.kind = TokenKind::Text;
    token.text = text.substr(1, end - 1);
    return end + 1;
}

/// As an escape when it is no character by itself: a control byte, or one byte of a character in UTF-8.
std::string StrayByte(char c)
{
    return Protocol::Printable(std::string_view(&c, 1));
}

/// Fills `token` from the start of `text` and answers how many characters it took.
size_t Scan(std::string_view text, Token& token)
{
    if (std::isdigit(static_cast<unsigned char>(text[0])))
        return ScanNumber(text, token);
    if (text[0] == '"')
        return ScanText(text, token);

    size_t length = NameLength(text);
    token.kind = length > 0 ? TokenKind::Name : TokenKind::Mark;
    if (length == 0 && std::ranges::count(kDoubleMarks, text.substr(0, 2)) > 0)
        length = 2;
    else if (length == 0 && kSingleMarks.find(text[0]) != std::string_view::npos)
        length = 1;
    else if (length == 0)
        throw SourceError(token, "stray '" + StrayByte(text[0]) + "'");
    token.text = text.substr(0, length);
    return length;
}

} // namespace

SourceError::SourceError(const Token& where, const std::string& message)
    : std::runtime_error(Protocol::Printable(*where.file + ":" + std::to_string(where.line) + ": " + message))
{
}

Tokens Tokenize(std::string_view source, const std::string& file)
{
    Tokens tokens;
    Token blank;
    blank.file = std::make_shared<const std::string>(file);
    while (!source.empty()) {
        ++blank.line;
        std::string_view line = Driver::Trim(Driver::TakeLine(source));
        while (!line.empty() && line[0] != '#') {
            tokens.push_back(blank);
            line = Driver::Trim(line.substr(Scan(line, tokens.back())));
        }
    }
    return tokens;
}

const Token& Cursor::Take()
{
    if (AtEnd())
        FailExpecting("more");
    last_ = &rest_.front();
    rest_ = rest_.subspan(1);
    return *last_;
}

const Token& Cursor::Take(TokenKind kind, const char* what)
{
    if (AtEnd() || Here().kind != kind)
        FailExpecting(what);
    return Take();
}

bool Cursor::Accept(std::string_view word)
{
    if (!Sees(word))
        return false;
    Take();
    return true;
}

void Cursor::Expect(std::string_view word)
{
    if (!Accept(word))
        FailExpecting("'" + std::string(word) + "'");
}

void Cursor::ExpectEnd() const
{
    if (!AtEnd())
        throw SourceError(Here(), "unexpected '" + Here().text + "'");
}

TokenSpan Cursor::TakeUntil(std::string_view word)
{
    const TokenSpan start = rest_;
    while (!AtEnd() && !Sees(word) && !Sees("{") && !Sees("}"))
        Take();
    const TokenSpan taken = start.first(start.size() - rest_.size());
    Expect(word);
    return taken;
}

TokenSpan Cursor::TakeBlock()
{
    const Token& opening = *last_;
    const TokenSpan start = rest_;
    for (int depth = 1; depth > 0;) {
        if (AtEnd())
            throw SourceError(opening, "this brace is never closed");
        const Token& token = Take();
        depth += token.Is("{") - token.Is("}");
    }
    return start.first(start.size() - rest_.size() - 1);
}

void Cursor::FailExpecting(const std::string& what) const
{
    throw SourceError(Here(), "expected " + what + (AtEnd() ? " after '" : " before '") + Here().text + "'");
}

} // namespace ModelCompiler
