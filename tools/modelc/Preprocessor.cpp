#include "modelc/Preprocessor.h"

#include "api/Text.h"
#include "modelc/FormulaParser.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ModelCompiler {
namespace {

constexpr int kMaxIncludeDepth = 16;
// Each block of a repeat or a choice is expanded by recursion.
constexpr int kMaxBlockDepth = 64;
constexpr int64_t kMaxRepeatCount = 65536;
// Repeats multiply, so the tokens that come out and the blocks that are expanded share one bound. The
// largest model expands to about 4,000.
constexpr int64_t kMaxExpansion = 1 << 18;
// Far deeper than a formula may nest, so that the parser names the fault of a formula that is a little too
// deep, while one so deep that it would meet kMaxExpansion first is still refused for its depth.
constexpr int kMaxBracketDepth = 4096;

bool Opens(const Token& token)
{
    return token.Is("(") || token.Is("[") || token.Is("{");
}

bool Closes(const Token& token)
{
    return token.Is(")") || token.Is("]") || token.Is("}");
}

constexpr std::pair<std::filesystem::file_type, const char*> kKinds[] = {
    {std::filesystem::file_type::directory, "a folder"}, {std::filesystem::file_type::fifo, "a FIFO"},
    {std::filesystem::file_type::socket, "a socket"},    {std::filesystem::file_type::character, "a device"},
    {std::filesystem::file_type::block, "a device"},
};

std::string KindOf(std::filesystem::file_type type)
{
    for (const auto& [kind, words] : kKinds)
        if (kind == type)
            return words;
    return "something";
}

} // namespace

Tokens Preprocessor::Run(const std::filesystem::path& source)
{
    ExpandFile(source);
    return std::move(output_);
}

void Preprocessor::ExpandFile(const std::filesystem::path& path)
{
    std::string problem;
    const auto source = Driver::ReadWholeFile(path, &problem);
    if (!source)
        throw std::runtime_error(path.string() + ": cannot be read: " + problem);
    filesRead_.push_back(path);
    Expand(Tokenize(*source, path));
}

void Preprocessor::Expand(TokenSpan tokens)
{
    if (tokens.empty())
        return;
    Cursor cursor(tokens, tokens.front());
    while (!cursor.AtEnd()) {
        if (cursor.Accept("include"))
            Include(cursor);
        else if (cursor.Accept("const"))
            DefineConstant(cursor);
        else if (cursor.Accept("repeat"))
            Repeat(cursor);
        else if (cursor.Accept("if"))
            Choose(cursor);
        else
            Emit(cursor.Take());
    }
}

void Preprocessor::Emit(const Token& token)
{
    if (Opens(token) && ++bracketDepth_ > kMaxBracketDepth)
        throw SourceError(token, "brackets are nested too deeply");
    if (Closes(token))
        bracketDepth_ = std::max(bracketDepth_ - 1, 0);
    Spend(token);
    output_.push_back(Substitute(token));
}

void Preprocessor::Spend(const Token& where)
{
    if (++expansion_ <= kMaxExpansion)
        return;
    if (repeatDepth_ > 0)
        throw SourceError(where, "the model grows too large as its repeats are expanded");
    throw SourceError(where,
                      "the model is too large: more than " + std::to_string(kMaxExpansion) + " tokens");
}

void Preprocessor::Include(Cursor& cursor)
{
    const Token& name = cursor.Take(TokenKind::Text, "a file name in quotes");
    cursor.Expect(";");
    if (includeDepth_ == kMaxIncludeDepth)
        throw SourceError(name, "includes are nested too deeply");

    std::vector folders = includeFolders_;
    folders.insert(folders.begin(), std::filesystem::path(*name.file).parent_path());
    // The first regular file wins. Only when there is none does the first thing of that name say what it
    // is. Looking needs no opening, so a FIFO cannot hold the compiler up.
    std::optional<std::filesystem::file_type> notAFile;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::status(folder / name.text, error).type();
        if (type == std::filesystem::file_type::regular) {
            ++includeDepth_;
            ExpandFile(folder / name.text);
            --includeDepth_;
            return;
        }
        if (type == std::filesystem::file_type::none)
            throw SourceError(name, "cannot look for \"" + name.text + "\": " + error.message());
        if (type != std::filesystem::file_type::not_found && !notAFile)
            notAFile = type;
    }
    if (notAFile)
        throw SourceError(name, "\"" + name.text + "\" names " + KindOf(*notAFile) + ", not a file");
    throw SourceError(name, "cannot find \"" + name.text + "\"");
}

void Preprocessor::DefineConstant(Cursor& cursor)
{
    const Token& name = cursor.TakeName();
    cursor.Expect("=");
    Define(name, EvaluateUntil(cursor, ";"));
}

void Preprocessor::Repeat(Cursor& cursor)
{
    const Token& counter = cursor.TakeName();
    cursor.Expect("from");
    const int64_t first = Driver::TruncateToInteger(EvaluateUntil(cursor, "to"));
    const int64_t last = Driver::TruncateToInteger(EvaluateUntil(cursor, "{"));
    const TokenSpan body = cursor.TakeBlock();
    if (last - kMaxRepeatCount >= first)
        throw SourceError(counter, "too many repetitions");

    // What the body defines lasts for one pass.
    ++repeatDepth_;
    for (int64_t value = first; value <= last; ++value) {
        const size_t outer = defined_.size();
        Define(counter, static_cast<double>(value));
        ExpandBlock(body, counter);
        for (; defined_.size() > outer; defined_.pop_back())
            constants_.erase(defined_.back());
    }
    --repeatDepth_;
}

void Preprocessor::Choose(Cursor& cursor)
{
    const Token& condition = cursor.Here();
    const bool holds = EvaluateUntil(cursor, "{") != 0;
    const TokenSpan body = cursor.TakeBlock();
    TokenSpan alternative;
    if (cursor.Accept("else")) {
        cursor.Expect("{");
        alternative = cursor.TakeBlock();
    }
    ExpandBlock(holds ? body : alternative, condition);
}

void Preprocessor::ExpandBlock(TokenSpan body, const Token& where)
{
    if (blockDepth_ == kMaxBlockDepth)
        throw SourceError(where, "blocks are nested too deeply");
    Spend(where);
    ++blockDepth_;
    Expand(body);
    --blockDepth_;
}

void Preprocessor::Define(const Token& name, double value)
{
    if (!constants_.emplace(name.text, value).second)
        throw SourceError(name, "the constant " + name.text + " is already defined");
    defined_.push_back(name.text);
}

double Preprocessor::EvaluateUntil(Cursor& cursor, std::string_view end) const
{
    const Token& start = cursor.Here();
    Tokens tokens;
    for (const Token& token : cursor.TakeUntil(end))
        tokens.push_back(Substitute(token));
    return EvaluateConstant(tokens, start);
}

Token Preprocessor::Substitute(Token token) const
{
    for (size_t start; (start = token.text.find("${")) != std::string::npos;) {
        const size_t end = token.text.find('}', start);
        const auto constant = constants_.find(token.text.substr(start + 2, end - start - 2));
        if (end == std::string::npos || constant == constants_.end())
            throw SourceError(token, "'" + token.text + "' names an unknown constant");
        token.text.replace(start, end - start + 1,
                           std::to_string(Driver::TruncateToInteger(constant->second)));
    }
    const auto constant = constants_.find(token.text);
    if (token.kind == TokenKind::Name && constant != constants_.end()) {
        token.kind = TokenKind::Number;
        token.number = constant->second;
    }
    return token;
}

} // namespace ModelCompiler
