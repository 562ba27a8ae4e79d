#pragma once

#include "api/model/QPXSymbolTable.h"
#include "modelc/Tokens.h"

namespace ModelCompiler {

/// What the names in a formula can refer to.
struct Scope {
    Driver::CQPXSymbolTable* model = nullptr; ///< null where only constants make sense
    const Driver::NameIndex* names = nullptr;
    std::string enumeration;       ///< whose items may be named without a prefix
    std::optional<size_t> element; ///< the value of `index`
    std::string ruleOwner;         ///< inside a rule: the parameter that `new` and `old` are values of
};

/// Compiles formulas, folding what is constant.
class FormulaParser {
public:
    FormulaParser(Cursor& cursor, Scope scope) : cursor_(cursor), scope_(std::move(scope)) {}

    Driver::Formula Parse();
    /// A formula whose bare item names are those of `enumeration`.
    Driver::Formula ParseFor(const std::string& enumeration);
    double ParseConstant();
    /// A constant that must be a whole number from `lowest` to `highest`.
    int64_t ParseInteger(int64_t lowest, int64_t highest);
    /// "Name", "Name[element]" or either after "board.".
    Driver::QPXTarget ParseTarget();
    /// The name of a symbol of the type.
    int ParseSymbol(Driver::SymbolType type, const char* what);

    /// The parameter that the last operand or target named.
    const std::string& LastParameter() const { return lastParameter_; }

private:
    /// "condition ? value : value", or the condition alone.
    Driver::Formula ParseChoice();
    Driver::Formula ParseBinary(int precedence);
    Driver::Formula ParseMembership(const Driver::Formula& subject, const std::string& enumeration);
    Driver::Formula ParseUnary();
    Driver::Formula ParseOperand();
    Driver::Formula ParseNamed(const Token& name);
    Driver::Formula ParseCall(const Token& name);
    Driver::Formula ParseSelect();
    Driver::Formula ParseAlternatives(const Driver::Formula& subject, const std::string& enumeration);
    Driver::QPXTarget ParseReference(const Token& first);

    int FindSymbol(const std::string& name) const;
    std::optional<int32_t> FindItem(const std::string& enumeration, const std::string& item) const;

    Cursor& cursor_;
    Scope scope_;
    std::string lastParameter_;
    int nesting_ = 0; ///< of the formula being parsed
};

Driver::Formula Constant(double value);
bool IsConstant(const Driver::Formula& formula);
/// `op` applied to the operands.
Driver::Formula Combine(Driver::Op op, std::initializer_list<Driver::Formula> operands);
/// The value of what `target` names.
Driver::Formula Read(const Driver::QPXTarget& target);

/// The place of `name` among the model's board names, to which it is added if need be.
int BoardNameIndex(Driver::CQPXSymbolTable& model, const std::string& name);

double EvaluateConstant(TokenSpan tokens, const Token& context);

} // namespace ModelCompiler
