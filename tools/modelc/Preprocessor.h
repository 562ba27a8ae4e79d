#pragma once

#include "modelc/Tokens.h"

#include <filesystem>
#include <map>

namespace ModelCompiler {

/// Carries out `include`, `const`, `repeat` and `if`, and replaces constants by their values.
class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::filesystem::path> includeFolders)
        : includeFolders_(std::move(includeFolders))
    {
    }

    Tokens Run(const std::filesystem::path& source);
    const std::vector<std::filesystem::path>& FilesRead() const { return filesRead_; }

private:
    void ExpandFile(const std::filesystem::path& path);
    void Expand(TokenSpan tokens);
    void Include(Cursor& cursor);
    void DefineConstant(Cursor& cursor);
    void Repeat(Cursor& cursor);
    void Choose(Cursor& cursor);
    /// Expands the body of a repeat or a choice that `where` begins.
    void ExpandBlock(TokenSpan body, const Token& where);
    /// Puts one token out, with the constants in it replaced.
    void Emit(const Token& token);
    /// Counts a step of the expansion, and refuses one too many.
    void Spend(const Token& where);

    void Define(const Token& name, double value);
    double EvaluateUntil(Cursor& cursor, std::string_view end) const;
    Token Substitute(Token token) const;

    std::vector<std::filesystem::path> includeFolders_;
    std::vector<std::filesystem::path> filesRead_;
    std::map<std::string, double> constants_;
    std::vector<std::string> defined_; ///< the names of `constants_`, in the order of their definition
    Tokens output_;
    int includeDepth_ = 0;
    int blockDepth_ = 0;
    int repeatDepth_ = 0;   ///< of the repeats being expanded
    int bracketDepth_ = 0;  ///< of the brackets put out that are still open
    int64_t expansion_ = 0; ///< tokens put out and blocks expanded
};

} // namespace ModelCompiler
