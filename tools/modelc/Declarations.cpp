#include "modelc/Declarations.h"

#include "modelc/FormulaParser.h"

#include <algorithm>

namespace ModelCompiler {

using namespace Driver;

namespace {

struct Kind {
    std::string_view keyword;
    SymbolType type;
    SymbolType collectionType = SymbolType::Any;
};

constexpr Kind kKinds[] = {
    {"integer", SymbolType::Integer, SymbolType::IntegerCollection},
    {"float", SymbolType::Float, SymbolType::FloatCollection},
    {"enum", SymbolType::Enumeration, SymbolType::EnumCollection},
    {"string", SymbolType::String},
    {"set", SymbolType::Set},
    {"code", SymbolType::Code},
    {"sequence", SymbolType::Sequence},
};

size_t ParseCount(Cursor& cursor, int64_t lowest, int64_t highest)
{
    return static_cast<size_t>(FormulaParser(cursor, {}).ParseInteger(lowest, highest));
}

void ParseHeader(Cursor& cursor, Outline& outline)
{
    if (cursor.Accept("board"))
        outline.modelClass = ModelClass::Board;
    else if (!cursor.Accept("channel"))
        cursor.FailExpecting("'board model' or 'channel model'");
    cursor.Expect("model");
    if (cursor.Accept("family"))
        outline.family = static_cast<uint32_t>(ParseCount(cursor, 0, INT32_MAX));
    if (cursor.Accept("revision"))
        outline.revision = static_cast<uint32_t>(ParseCount(cursor, 0, INT32_MAX));
    cursor.Expect(";");
}

/// From after an opening brace to after its partner.
void ParseClauses(Cursor& cursor, Declaration& declaration, std::optional<size_t> element)
{
    while (!cursor.Accept("}")) {
        const Token& keyword = cursor.TakeName();
        if (keyword.Is("element") && declaration.elementCount > 0 && !element) {
            const size_t index = ParseCount(cursor, 0, static_cast<int64_t>(declaration.elementCount) - 1);
            cursor.Expect("{");
            ParseClauses(cursor, declaration, index);
        } else if (keyword.Is("on")) {
            cursor.Expect("set");
            cursor.Expect("{");
            while (!cursor.Accept("}"))
                declaration.clauses.push_back({keyword, cursor.TakeUntil(";"), element});
        } else {
            declaration.clauses.push_back({keyword, cursor.TakeUntil(";"), element});
        }
    }
}

Declaration ParseDeclaration(Cursor& cursor)
{
    const auto kind = std::ranges::find_if(kKinds, [&](const Kind& k) { return cursor.Accept(k.keyword); });
    if (kind == std::end(kKinds))
        cursor.FailExpecting("a declaration");

    Declaration declaration{kind->type, cursor.TakeName(), 0, {}};
    if (kind->collectionType != SymbolType::Any && cursor.Accept("[")) {
        declaration.type = kind->collectionType;
        declaration.elementCount = ParseCount(cursor, 1, TQ_PARAM_ELEMENT_MASK);
        cursor.Expect("]");
    }
    if (!cursor.Accept(";")) {
        cursor.Expect("{");
        ParseClauses(cursor, declaration, std::nullopt);
    }
    return declaration;
}

void ParseAmendment(Cursor& cursor, Outline& outline)
{
    const Token& name = cursor.TakeName();
    const auto amended = std::ranges::find_if(
        outline.declarations, [&](const Declaration& d) { return EqualsNoCase(d.name.text, name.text); });
    if (amended == outline.declarations.end())
        throw SourceError(name, name.text + " has not been declared");
    cursor.Expect("{");
    ParseClauses(cursor, *amended, std::nullopt);
}

} // namespace

Outline ParseOutline(const Tokens& tokens)
{
    Outline outline;
    Cursor cursor(tokens, tokens.front());
    ParseHeader(cursor, outline);
    while (!cursor.AtEnd()) {
        if (cursor.Accept("amend"))
            ParseAmendment(cursor, outline);
        else
            outline.declarations.push_back(ParseDeclaration(cursor));
    }
    return outline;
}

} // namespace ModelCompiler
