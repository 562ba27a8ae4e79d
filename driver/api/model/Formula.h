// Formulas of parameter models: postfix programs over doubles, which hold every 32-bit integer exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace Driver {

/// The values are stored in model files.
enum class Op : uint32_t {
    // No operand
    Constant,
    Load, ///< the parameter `Instruction::symbol`
    NewValue,
    OldValue,
    // One operand
    LoadElement, ///< an element of the collection `Instruction::symbol`
    LoadBoard,   ///< an element of the board's parameter; `Instruction::symbol` indexes the board names
    Negate,
    Not,
    Complement,
    Floor,
    Ceil,
    Round,
    Abs,
    // Two operands
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    ShiftLeft,
    ShiftRight,
    BitAnd,
    BitOr,
    BitXor,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Min,
    Max,
    Align,
    // Three operands
    Override, ///< fallback, condition, value
    Bits,     ///< value, shift, width; not a number when the value does not fit
};

struct Instruction {
    Op op = Op::Constant;
    uint32_t symbol = 0;
    double constant = 0;
};

/// Empty where a model gives no formula.
using Formula = std::vector<Instruction>;

/// Where a formula takes the values of parameters from. What does not exist reads as 0.
class FormulaInputs {
public:
    virtual double Load(uint32_t symbol, double element) const = 0;
    virtual double LoadBoard(uint32_t boardName, double element) const = 0;

protected:
    ~FormulaInputs() = default;
};

/// What `new` and `old` stand for in an on-set rule.
struct SetValues {
    double written = 0;
    double previous = 0;
};

/// True when the program leaves one value and stays within the evaluator's stack, or is empty.
bool IsWellFormed(const Formula& formula);

/// `formula` must be well formed and not empty. `inputs` may be null when it loads nothing.
double Evaluate(const Formula& formula, const FormulaInputs* inputs, SetValues set = {});

/// True for what a 32-bit word can hold, signed or not.
constexpr bool FitsWord(double value)
{
    return value >= INT32_MIN && value <= UINT32_MAX;
}

/// Toward zero and saturating; 0 for what is not a number.
int64_t TruncateToInteger(double value);

} // namespace Driver
