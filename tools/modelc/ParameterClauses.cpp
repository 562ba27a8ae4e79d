#include "modelc/ParameterClauses.h"

#include <algorithm>
#include <map>

namespace ModelCompiler {

using namespace Driver;

namespace {

const std::map<std::string_view, uint32_t> kLevels = {{"select", TQ_LEVEL_SELECT},
                                                      {"adjust", TQ_LEVEL_ADJUST},
                                                      {"expert", TQ_LEVEL_EXPERT},
                                                      {"private", TQ_LEVEL_PRIVATE}};

const std::map<std::string_view, uint32_t> kLevelFlags = {{"primary", TQ_LEVEL_PRIMARY},
                                                          {"reactive", TQ_LEVEL_REACTIVE},
                                                          {"writeonly", TQ_LEVEL_WRITE_ONLY},
                                                          {"readonly", TQ_LEVEL_READ_ONLY}};

const std::map<std::string_view, bool CQPXParameter::*> kFlags = {
    {"volatile", &CQPXParameter::isVolatile},
    {"shared", &CQPXParameter::isShared},
    {"moves_sequences", &CQPXParameter::movesSequences}};

/// The items of an `items` clause, which are separated by commas outside parentheses.
std::vector<TokenSpan> SplitItems(TokenSpan tokens)
{
    std::vector<TokenSpan> items;
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size())
            depth += tokens[i].Is("(") - tokens[i].Is(")");
        if (i == tokens.size() || (depth == 0 && tokens[i].Is(","))) {
            if (i > start)
                items.push_back(tokens.subspan(start, i - start));
            start = i + 1;
        }
    }
    return items;
}

/// Reads "NAME" or "NAME = value", and answers that item of the parameter, which is added if it is new.
QPXItem& ParseItem(Cursor& cursor, CQPXParameter& parameter, const std::string& enumeration)
{
    const Token& name = cursor.Take();
    const RegisteredParameter* registered = FindRegistered(enumeration);
    const bool isRegistered = registered && !registered->items.empty();
    const auto known = std::ranges::find_if(
        parameter.items, [&](const QPXItem& item) { return EqualsNoCase(item.name, name.text); });

    std::optional<int32_t> value = isRegistered ? FindItemValue(registered->items, name.text) : std::nullopt;
    if (isRegistered && (!value || cursor.Sees("=")))
        throw SourceError(name, "the registry names and numbers the items of " + enumeration);
    if (cursor.Accept("="))
        value = static_cast<int32_t>(FormulaParser(cursor, {}).ParseInteger(1, kMaxEnumValue));
    if (known != parameter.items.end())
        return *known;
    if (!value)
        throw SourceError(name, "the item " + name.text + " needs a value");
    return parameter.items.emplace_back(QPXItem{name.text, *value, {}});
}

class ClauseCompiler {
public:
    ClauseCompiler(CQPXParameter& parameter, const Clause& clause, Scope scope)
        : parameter_(parameter),
          clause_(clause),
          scope_(std::move(scope)),
          cursor_(clause.arguments, clause.keyword),
          parser_(cursor_, scope_)
    {
    }

    void Run()
    {
        const std::string& keyword = clause_.keyword.text;
        if (!CompilePresentation(keyword)) {
            // The other clauses of a collection are about its elements.
            if (IsCollection(parameter_.type))
                return;
            CompileBehaviour(keyword);
        }
        cursor_.ExpectEnd();
    }

private:
    bool CompilePresentation(const std::string& keyword)
    {
        if (kLevelFlags.contains(keyword))
            parameter_.level |= kLevelFlags.at(keyword);
        else if (keyword == "level")
            CompileLevel();
        else if (keyword == "category")
            CompileCategory();
        else if (keyword == "when" && !IsCollection(parameter_.type))
            parameter_.relevance = parser_.Parse();
        else if (keyword == "alias" && !scope_.element)
            parameter_.aliases.push_back(cursor_.TakeName().text);
        else if (keyword == "alias")
            cursor_.TakeName();
        else
            return false;
        return true;
    }

    void CompileBehaviour(const std::string& keyword)
    {
        if (parameter_.type == SymbolType::String && keyword == "default")
            parameter_.text = cursor_.Take(TokenKind::Text, "a text in quotes").text;
        else if (parameter_.type == SymbolType::String)
            throw SourceError(clause_.keyword, "a string has no clause '" + keyword + "'");
        else if (kFlags.contains(keyword))
            parameter_.*kFlags.at(keyword) = true;
        else if (keyword == "default" || keyword == "value")
            CompileValue(keyword == "value");
        else if (keyword == "range" && parameter_.type != SymbolType::Enumeration)
            CompileRange();
        else if (keyword == "items" && parameter_.type == SymbolType::Enumeration)
            CompileItemConditions();
        else if (keyword == "board")
            CompileBoardLevel();
        else if (keyword == "data")
            CompileData();
        else if (keyword == "on")
            CompileRule();
        else
            throw SourceError(clause_.keyword, scope_.enumeration + " can have no clause '" + keyword + "'");
    }

    void CompileLevel()
    {
        const Token& level = cursor_.TakeName();
        if (!kLevels.contains(level.text))
            throw SourceError(level, "unknown level " + level.text);
        parameter_.level = (parameter_.level & ~TQ_LEVEL_MASK) | kLevels.at(level.text);
    }

    void CompileCategory()
    {
        const Token& name = cursor_.TakeName();
        const auto category = FindItemValue(Registered(TQ_CategoryList).items, name.text);
        if (!category)
            throw SourceError(name, "unknown category " + name.text);
        parameter_.category = static_cast<uint32_t>(*category);
    }

    /// Whichever of the two clauses comes last holds.
    void CompileValue(bool isComputed)
    {
        parameter_.value.clear();
        parameter_.defaultValue.clear();
        parameter_.forward = {};
        (isComputed ? parameter_.value : parameter_.defaultValue) = parser_.Parse();
    }

    void CompileRange()
    {
        parameter_.minimum = parser_.Parse();
        cursor_.Expect(",");
        parameter_.maximum = parser_.Parse();
    }

    void CompileItemConditions()
    {
        for (const TokenSpan tokens : SplitItems(clause_.arguments)) {
            Cursor cursor(tokens, clause_.keyword);
            QPXItem& item = ParseItem(cursor, parameter_, scope_.enumeration);
            item.condition = cursor.Accept("when") ? FormulaParser(cursor, scope_).Parse() : Formula{};
            cursor.ExpectEnd();
        }
        while (!cursor_.AtEnd())
            cursor_.Take();
    }

    void CompileBoardLevel()
    {
        const Formula element = Constant(static_cast<double>(scope_.element.value_or(0)));
        parameter_.forward = {true, BoardNameIndex(*scope_.model, scope_.enumeration), element};
        parameter_.value = Read(parameter_.forward);
    }

    void CompileData()
    {
        if (parameter_.attribute == kNoSymbol) {
            CQPXObject* added = scope_.model->Add(SymbolType::Attribute);
            added->name = parameter_.name + ".data";
            parameter_.attribute = added->index;
        }
        auto& attribute = static_cast<CQPXAttribute&>(*scope_.model->symbols[parameter_.attribute]);
        attribute.data.clear();
        do
            attribute.data.push_back(static_cast<uint32_t>(parser_.ParseInteger(INT32_MIN, UINT32_MAX)));
        while (cursor_.Accept(","));
    }

    void CompileRule()
    {
        Scope ruleScope = scope_;
        ruleScope.ruleOwner = scope_.enumeration;
        FormulaParser parser(cursor_, ruleScope);
        QPXRule& rule = parameter_.rules.emplace_back();
        rule.target = parser.ParseTarget();
        cursor_.Expect("=");
        rule.value = parser.ParseFor(std::string(parser.LastParameter()));
        if (cursor_.Accept("when"))
            rule.condition = parser.Parse();
    }

    CQPXParameter& parameter_;
    const Clause& clause_;
    Scope scope_;
    Cursor cursor_;
    FormulaParser parser_;
};

} // namespace

void DeclareItems(CQPXParameter& parameter, const Declaration& declaration, std::optional<size_t> element)
{
    for (const Clause& clause : declaration.clauses) {
        if (!clause.keyword.Is("items") || !clause.AppliesTo(element))
            continue;
        for (const TokenSpan tokens : SplitItems(clause.arguments)) {
            Cursor cursor(tokens, clause.keyword);
            ParseItem(cursor, parameter, declaration.name.text);
        }
    }
    const RegisteredParameter* registered = FindRegistered(declaration.name.text);
    if (parameter.items.empty() && registered) {
        for (const TqEnumItem& item : registered->items)
            parameter.items.push_back({item.Name, item.Value, {}});
    }
}

void CompileParameter(CQPXParameter& parameter, const Declaration& declaration, const Scope& scope)
{
    for (const Clause& clause : declaration.clauses) {
        if (clause.AppliesTo(scope.element))
            ClauseCompiler(parameter, clause, scope).Run();
    }
    if (!parameter.value.empty() && !parameter.forward.onBoard)
        parameter.level |= TQ_LEVEL_READ_ONLY;
}

} // namespace ModelCompiler
