#include "modelc/FormulaParser.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ModelCompiler {

using namespace Driver;

namespace {

struct BinaryOperator {
    std::string_view mark;
    int precedence;
    Op op;
};

// Unlike in C, the bit operators bind more tightly than the comparisons.
constexpr int kComparison = 3;
constexpr int kUnary = 10;

// Brackets, calls, choices and unary operators are followed by recursion, so a bound on their nesting
// keeps the compiler within its stack; models nest a few levels.
constexpr int kMaxNesting = 200;
constexpr BinaryOperator kBinaryOperators[] = {
    {"||", 1, Op::Or},
    {"&&", 2, Op::And},
    {"==", kComparison, Op::Equal},
    {"!=", kComparison, Op::NotEqual},
    {"<", kComparison, Op::Less},
    {"<=", kComparison, Op::LessOrEqual},
    {">", kComparison, Op::Greater},
    {">=", kComparison, Op::GreaterOrEqual},
    {"|", 4, Op::BitOr},
    {"^", 5, Op::BitXor},
    {"&", 6, Op::BitAnd},
    {"<<", 7, Op::ShiftLeft},
    {">>", 7, Op::ShiftRight},
    {"+", 8, Op::Add},
    {"-", 8, Op::Subtract},
    {"*", 9, Op::Multiply},
    {"/", 9, Op::Divide},
    {"%", 9, Op::Remainder},
};

struct Function {
    std::string_view name;
    int operandCount;
    Op op;
};

constexpr Function kFunctions[] = {
    {"floor", 1, Op::Floor}, {"ceil", 1, Op::Ceil}, {"round", 1, Op::Round}, {"abs", 1, Op::Abs},
    {"min", 2, Op::Min},     {"max", 2, Op::Max},   {"align", 2, Op::Align}, {"bits", 3, Op::Bits},
};

void Append(Formula& formula, const Formula& more)
{
    formula.insert(formula.end(), more.begin(), more.end());
}

/// Appends `op` to a program that leaves its operands.
Formula Finish(Formula operands, Op op)
{
    const bool isConstant =
        std::ranges::all_of(operands, [](const Instruction& step) { return step.op == Op::Constant; });
    operands.push_back({op});
    return isConstant ? Constant(Evaluate(operands, nullptr)) : operands;
}

/// One level of nesting, for as long as it lives.
class NestingLevel {
public:
    NestingLevel(int& depth, const Token& where) : depth_(depth)
    {
        if (depth_ == kMaxNesting)
            throw SourceError(where, "the formula is nested too deeply");
        ++depth_;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --depth_; }

private:
    int& depth_;
};

} // namespace

Formula Constant(double value)
{
    return {{Op::Constant, 0, value}};
}

bool IsConstant(const Formula& formula)
{
    return formula.size() == 1 && formula[0].op == Op::Constant;
}

Formula Combine(Op op, std::initializer_list<Formula> operands)
{
    Formula formula;
    for (const Formula& operand : operands)
        Append(formula, operand);
    return Finish(std::move(formula), op);
}

Formula Read(const QPXTarget& target)
{
    const auto symbol = static_cast<uint32_t>(target.symbol);
    if (!target.onBoard && target.element.empty())
        return {{Op::Load, symbol}};
    Formula formula = target.element.empty() ? Constant(0) : target.element;
    formula.push_back({target.onBoard ? Op::LoadBoard : Op::LoadElement, symbol});
    return formula;
}

int BoardNameIndex(CQPXSymbolTable& model, const std::string& name)
{
    auto found = std::ranges::find(model.boardNames, name);
    if (found == model.boardNames.end())
        found = model.boardNames.insert(found, name);
    return static_cast<int>(found - model.boardNames.begin());
}

double EvaluateConstant(TokenSpan tokens, const Token& context)
{
    Cursor cursor(tokens, context);
    const double value = FormulaParser(cursor, {}).ParseConstant();
    cursor.ExpectEnd();
    return value;
}

Formula FormulaParser::Parse()
{
    const Token& start = cursor_.Here();
    const bool outermost = nesting_ == 0;
    const NestingLevel level(nesting_, start);
    Formula formula = ParseChoice();
    // The library evaluates a formula on a stack of fixed size, and refuses a model that needs more.
    if (outermost && !IsWellFormed(formula))
        throw SourceError(start, "the formula is nested too deeply");
    return formula;
}

Formula FormulaParser::ParseChoice()
{
    const Formula condition = ParseBinary(1);
    if (!cursor_.Accept("?"))
        return condition;
    const Formula whenTrue = Parse();
    cursor_.Expect(":");
    return Combine(Op::Override, {Parse(), condition, whenTrue});
}

Formula FormulaParser::ParseFor(const std::string& enumeration)
{
    const std::string outer = std::exchange(scope_.enumeration, enumeration);
    Formula formula = Parse();
    scope_.enumeration = outer;
    return formula;
}

double FormulaParser::ParseConstant()
{
    const Token& start = cursor_.Here();
    const Formula formula = Parse();
    if (!IsConstant(formula))
        throw SourceError(start, "expected a constant");
    return formula[0].constant;
}

int64_t FormulaParser::ParseInteger(int64_t lowest, int64_t highest)
{
    const Token& start = cursor_.Here();
    const double value = ParseConstant();
    const int64_t integer = TruncateToInteger(value);
    if (value != std::floor(value) || integer < lowest || integer > highest) {
        throw SourceError(
            start, "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return integer;
}

QPXTarget FormulaParser::ParseTarget()
{
    return ParseReference(cursor_.TakeName());
}

int FormulaParser::ParseSymbol(SymbolType type, const char* what)
{
    const Token& name = cursor_.TakeName();
    const int symbol = FindSymbol(name.text);
    if (symbol == kNoSymbol || scope_.model->symbols[symbol]->type != type)
        throw SourceError(name, name.text + " is not " + what);
    return symbol;
}

Formula FormulaParser::ParseBinary(int precedence)
{
    if (precedence == kUnary)
        return ParseUnary();

    Formula left = ParseBinary(precedence + 1);
    for (;;) {
        if (precedence == kComparison && cursor_.Accept("in"))
            return ParseMembership(left, std::string(lastParameter_));
        const auto found = std::ranges::find_if(kBinaryOperators, [&](const BinaryOperator& candidate) {
            return candidate.precedence == precedence && cursor_.Accept(candidate.mark);
        });
        if (found == std::end(kBinaryOperators))
            return left;

        // On the right of a comparison, a bare item belongs to the enumeration on the left.
        const std::string outer = scope_.enumeration;
        if (precedence == kComparison && !lastParameter_.empty())
            scope_.enumeration = lastParameter_;
        left = Combine(found->op, {left, ParseBinary(precedence + 1)});
        scope_.enumeration = outer;
    }
}

Formula FormulaParser::ParseMembership(const Formula& subject, const std::string& enumeration)
{
    cursor_.Expect("(");
    Formula isMember = ParseAlternatives(subject, enumeration);
    cursor_.Expect(")");
    return isMember;
}

/// "A, B, C": whether `subject` equals one of them.
Formula FormulaParser::ParseAlternatives(const Formula& subject, const std::string& enumeration)
{
    Formula matches = Combine(Op::Equal, {subject, ParseFor(enumeration)});
    while (cursor_.Accept(","))
        matches = Combine(Op::Or, {matches, Combine(Op::Equal, {subject, ParseFor(enumeration)})});
    return matches;
}

Formula FormulaParser::ParseUnary()
{
    const NestingLevel level(nesting_, cursor_.Here());
    if (cursor_.Accept("-"))
        return Combine(Op::Negate, {ParseUnary()});
    if (cursor_.Accept("!"))
        return Combine(Op::Not, {ParseUnary()});
    if (cursor_.Accept("~"))
        return Combine(Op::Complement, {ParseUnary()});
    return ParseOperand();
}

Formula FormulaParser::ParseOperand()
{
    lastParameter_.clear();
    if (cursor_.Accept("(")) {
        Formula inner = Parse();
        cursor_.Expect(")");
        return inner;
    }
    if (cursor_.AtEnd() || cursor_.Here().kind == TokenKind::Mark)
        cursor_.FailExpecting("a value");
    const Token& token = cursor_.Take();
    if (token.kind == TokenKind::Number)
        return Constant(token.number);
    return cursor_.Accept("(") ? ParseCall(token) : ParseNamed(token);
}

Formula FormulaParser::ParseNamed(const Token& name)
{
    if (name.Is("index") && scope_.element)
        return Constant(static_cast<double>(*scope_.element));
    if ((name.Is("new") || name.Is("old")) && !scope_.ruleOwner.empty()) {
        lastParameter_ = scope_.ruleOwner;
        return {{name.Is("new") ? Op::NewValue : Op::OldValue}};
    }
    if (cursor_.Accept("::")) {
        const Token& item = cursor_.Take();
        if (const auto value = FindItem(name.text, item.text))
            return Constant(*value);
        throw SourceError(item, name.text + " has no item " + item.text);
    }
    if (const auto value = FindItem(scope_.enumeration, name.text))
        return Constant(*value);
    return Read(ParseReference(name));
}

Formula FormulaParser::ParseCall(const Token& name)
{
    if (name.Is("select"))
        return ParseSelect();
    const auto function = std::ranges::find(kFunctions, name.text, &Function::name);
    if (function == std::end(kFunctions))
        throw SourceError(name, "unknown function " + name.text);

    Formula operands;
    for (int left = function->operandCount; left > 0; --left) {
        Append(operands, Parse());
        cursor_.Expect(left > 1 ? "," : ")");
    }
    return Finish(std::move(operands), function->op);
}

/// "select(subject, A, B: value, C: value, else value)", from the subject on.
Formula FormulaParser::ParseSelect()
{
    const Formula subject = Parse();
    const std::string enumeration = lastParameter_;
    cursor_.Expect(",");
    std::vector<std::pair<Formula, Formula>> cases;
    while (!cursor_.Accept("else")) {
        Formula matches = ParseAlternatives(subject, enumeration);
        cursor_.Expect(":");
        cases.emplace_back(std::move(matches), Parse());
        cursor_.Expect(",");
    }
    Formula result = Parse();
    cursor_.Expect(")");
    for (auto choice = cases.rbegin(); choice != cases.rend(); ++choice)
        result = Combine(Op::Override, {result, choice->first, choice->second});
    return result;
}

QPXTarget FormulaParser::ParseReference(const Token& first)
{
    QPXTarget target;
    target.onBoard = scope_.model && first.Is("board") && cursor_.Accept(".");
    const Token& name = target.onBoard ? cursor_.TakeName() : first;
    target.symbol = target.onBoard ? BoardNameIndex(*scope_.model, name.text) : FindSymbol(name.text);
    if (target.symbol == kNoSymbol)
        throw SourceError(name, "unknown name " + name.text);
    if (cursor_.Accept("[")) {
        target.element = ParseFor("");
        cursor_.Expect("]");
    }
    lastParameter_ = name.text;
    if (target.onBoard)
        return target;

    const auto* parameter = scope_.model->Get<CQPXParameter>(target.symbol);
    if (!parameter || parameter->type == SymbolType::String)
        throw SourceError(name, name.text + " is not a number");
    if (IsCollection(parameter->type) == target.element.empty())
        throw SourceError(name,
                          name.text + (target.element.empty() ? " needs an index" : " has no elements"));
    // A fixed element is an input of its own, so that the elements of a collection can follow each other.
    if (IsConstant(target.element)) {
        const auto element = static_cast<size_t>(TruncateToInteger(target.element[0].constant));
        if (element >= parameter->elements.size())
            throw SourceError(name, name.text + " has no such element");
        return {false, parameter->elements[element], {}};
    }
    return target;
}

int FormulaParser::FindSymbol(const std::string& name) const
{
    if (!scope_.names)
        return kNoSymbol;
    const auto found = scope_.names->find(name);
    return found == scope_.names->end() ? kNoSymbol : found->second;
}

std::optional<int32_t> FormulaParser::FindItem(const std::string& enumeration, const std::string& item) const
{
    const int symbol = FindSymbol(enumeration);
    if (const auto* parameter = scope_.model ? scope_.model->Get<CQPXParameter>(symbol) : nullptr) {
        const std::vector<int> owners =
            parameter->elements.empty() ? std::vector{symbol} : parameter->elements;
        for (const int owner : owners) {
            for (const QPXItem& candidate : scope_.model->Get<CQPXParameter>(owner)->items) {
                if (EqualsNoCase(candidate.name, item))
                    return candidate.value;
            }
        }
    }
    const RegisteredParameter* registered = FindRegistered(enumeration);
    return registered ? FindItemValue(registered->items, item) : std::nullopt;
}

} // namespace ModelCompiler
