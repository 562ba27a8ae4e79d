#include "api/model/Formula.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Driver {
namespace {

constexpr int kStackSize = 64;
constexpr int kWordBits = 32;
constexpr double kDoesNotFit = std::numeric_limits<double>::quiet_NaN();

constexpr int OperandCount(Op op)
{
    return (op >= Op::LoadElement) + (op >= Op::Add) + (op >= Op::Override);
}

double ApplyUnary(Op op, double a)
{
    switch (op) {
    case Op::Negate: return -a;
    case Op::Not: return a == 0;
    case Op::Complement: return std::isnan(a) ? a : ~static_cast<uint32_t>(TruncateToInteger(a));
    case Op::Floor: return std::floor(a);
    case Op::Ceil: return std::ceil(a);
    case Op::Round: return std::round(a);
    default: return std::fabs(a);
    }
}

double ApplyBitwise(Op op, int64_t a, int64_t b)
{
    const int shift = static_cast<int>(std::clamp<int64_t>(b, 0, 63));
    switch (op) {
    case Op::ShiftLeft: return std::ldexp(static_cast<double>(a), shift);
    case Op::ShiftRight: return static_cast<double>(a >> shift);
    case Op::BitAnd: return static_cast<double>(a & b);
    case Op::BitOr: return static_cast<double>(a | b);
    default: return static_cast<double>(a ^ b);
    }
}

double ApplyBinary(Op op, double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return kDoesNotFit;
    switch (op) {
    case Op::Add: return a + b;
    case Op::Subtract: return a - b;
    case Op::Multiply: return a * b;
    case Op::Divide: return b == 0 ? 0 : a / b;
    case Op::Remainder: return b == 0 ? 0 : std::fmod(a, b);
    case Op::Less: return a < b;
    case Op::LessOrEqual: return a <= b;
    case Op::Greater: return a > b;
    case Op::GreaterOrEqual: return a >= b;
    case Op::Equal: return a == b;
    case Op::NotEqual: return a != b;
    case Op::And: return a != 0 && b != 0;
    case Op::Or: return a != 0 || b != 0;
    case Op::Min: return std::min(a, b);
    case Op::Max: return std::max(a, b);
    case Op::Align: return b == 0 ? a : std::ceil(a / b) * b;
    default: return ApplyBitwise(op, TruncateToInteger(a), TruncateToInteger(b));
    }
}

/// A field takes signed and unsigned values alike.
double PlaceField(double value, int64_t shift, int64_t width)
{
    if (std::isnan(value) || width < 1 || width > kWordBits || shift < 0 || shift > kWordBits - width)
        return kDoesNotFit;
    const int64_t field = TruncateToInteger(value);
    const int64_t size = int64_t{1} << width;
    if (field >= size || field < -size / 2)
        return kDoesNotFit;
    return static_cast<double>((field & (size - 1)) << shift);
}

double Apply(const Instruction& step, const double* operands, const FormulaInputs* inputs, SetValues set)
{
    switch (step.op) {
    case Op::Constant: return step.constant;
    case Op::Load: return inputs->Load(step.symbol, 0);
    case Op::NewValue: return set.written;
    case Op::OldValue: return set.previous;
    case Op::LoadElement: return inputs->Load(step.symbol, operands[0]);
    case Op::LoadBoard: return inputs->LoadBoard(step.symbol, operands[0]);
    case Op::Override: return operands[1] != 0 ? operands[2] : operands[0];
    case Op::Bits:
        return PlaceField(operands[0], TruncateToInteger(operands[1]), TruncateToInteger(operands[2]));
    default:
        return OperandCount(step.op) == 1 ? ApplyUnary(step.op, operands[0])
                                          : ApplyBinary(step.op, operands[0], operands[1]);
    }
}

} // namespace

bool IsWellFormed(const Formula& formula)
{
    int depth = 0;
    for (const Instruction& step : formula) {
        if (step.op > Op::Bits || depth < OperandCount(step.op))
            return false;
        depth += 1 - OperandCount(step.op);
        if (depth > kStackSize)
            return false;
    }
    return formula.empty() || depth == 1;
}

double Evaluate(const Formula& formula, const FormulaInputs* inputs, SetValues set)
{
    double stack[kStackSize];
    stack[0] = 0;
    int depth = 0;
    for (const Instruction& step : formula) {
        depth -= OperandCount(step.op);
        stack[depth] = Apply(step, stack + depth, inputs, set);
        ++depth;
    }
    return stack[0];
}

int64_t TruncateToInteger(double value)
{
    constexpr double kLimit = 0x1p62;
    return std::isnan(value) ? 0 : static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

} // namespace Driver
