// The words of a model source, and a cursor for reading them.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ModelCompiler {

enum class TokenKind { Name, Number, Text, Mark };

struct Token {
    TokenKind kind = TokenKind::Mark;
    std::string text;
    double number = 0;
    std::shared_ptr<const std::string> file;
    int line = 0;

    /// True for this keyword or mark, but not for a quoted text that reads the same.
    bool Is(std::string_view word) const { return kind != TokenKind::Text && text == word; }
};

using Tokens = std::vector<Token>;
using TokenSpan = std::span<const Token>;

/// Its message reads "file:line: what is wrong", printable as Protocol::Printable() makes it: a control
/// byte shows as an escape such as "\x1B", and a name in UTF-8 reads as it was written.
class SourceError : public std::runtime_error {
public:
    SourceError(const Token& where, const std::string& message);
};

Tokens Tokenize(std::string_view source, const std::string& file);

/// Reads tokens from left to right. Whatever it cannot deliver is a SourceError.
class Cursor {
public:
    /// `context` takes the blame when there are no tokens.
    Cursor(TokenSpan tokens, const Token& context) : rest_(tokens), last_(&context) {}

    bool AtEnd() const { return rest_.empty(); }
    bool Sees(std::string_view word) const { return !AtEnd() && rest_.front().Is(word); }
    /// The next token, or at the end the last one.
    const Token& Here() const { return AtEnd() ? *last_ : rest_.front(); }

    const Token& Take();
    const Token& Take(TokenKind kind, const char* what);
    const Token& TakeName() { return Take(TokenKind::Name, "a name"); }
    /// Takes `word` if it comes next.
    bool Accept(std::string_view word);
    void Expect(std::string_view word);
    void ExpectEnd() const;

    /// Takes everything up to `word`, and that too, but leaves it out of the answer. Fails at a brace.
    TokenSpan TakeUntil(std::string_view word);
    /// Takes what lies between the opening brace just taken and its partner, and the partner.
    TokenSpan TakeBlock();

    [[noreturn]] void FailExpecting(const std::string& what) const;

private:
    TokenSpan rest_;
    const Token* last_;
};

} // namespace ModelCompiler
