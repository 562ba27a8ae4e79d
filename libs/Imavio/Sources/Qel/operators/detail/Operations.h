// One functor for each operation code of ImgOper, for samples of 8 and 16 bits.
//
// A functor maps (a, b, d) to the new sample: a is the first operand, b the second and d what the
// destination held, which only the two set operations keep. Arithmetic is in 64 bits, so no product of
// two samples wraps before it is limited.
#pragma once

#include "operators/ArithLogicOperations.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Zendrel::Imavio::Operations {

using Wide = std::uint64_t;

template <Wide Top>
struct Add {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return std::min(a + b, Top); }
};
template <Wide Top>
struct Subtract {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a > b ? a - b : 0; }
};
template <Wide Top>
struct Multiply {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return std::min(a * b, Top); }
};
template <Wide Top>
struct Divide {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return b == 0 ? Top : a / b; }
};
template <Wide Top>
struct Modulo {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return b == 0 ? 0 : a % b; }
};
/// The bits shifted out of the sample are lost.
template <Wide Top>
struct ShiftLeft {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return (a << (b % 32)) & Top; }
};
template <Wide Top>
struct ShiftRight {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a >> (b % 32); }
};
template <Wide Top>
struct Average {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return (a + b) / 2; }
};
template <Wide Top>
struct HalfDifference {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return (a + Top - b) / 2; }
};
template <Wide Top>
struct ScaledMultiply {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a * b / (Top + 1); }
};
template <Wide Top>
struct ScaledDivide {
    constexpr Wide operator()(Wide a, Wide b, Wide) const
    {
        return b == 0 ? Top : std::min(a * (Top + 1) / b, Top);
    }
};
template <Wide Top>
struct BitwiseAnd {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a & b; }
};
template <Wide Top>
struct BitwiseOr {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a | b; }
};
template <Wide Top>
struct BitwiseXor {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a ^ b; }
};
template <Wide Top>
struct LogicalAnd {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a != 0 && b != 0 ? Top : 0; }
};
template <Wide Top>
struct LogicalOr {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a != 0 || b != 0 ? Top : 0; }
};
template <Wide Top>
struct LogicalXor {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return (a != 0) != (b != 0) ? Top : 0; }
};
template <Wide Top>
struct Minimum {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return std::min(a, b); }
};
template <Wide Top>
struct Maximum {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return std::max(a, b); }
};
/// The first operand is the mask.
template <Wide Top>
struct SetWhereZero {
    constexpr Wide operator()(Wide a, Wide b, Wide d) const { return a == 0 ? b : d; }
};
template <Wide Top>
struct SetWhereNonZero {
    constexpr Wide operator()(Wide a, Wide b, Wide d) const { return a != 0 ? b : d; }
};
template <Wide Top>
struct Equal {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a == b ? Top : 0; }
};
template <Wide Top>
struct NotEqual {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a != b ? Top : 0; }
};
template <Wide Top>
struct GreaterOrEqual {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a >= b ? Top : 0; }
};
template <Wide Top>
struct LesserOrEqual {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a <= b ? Top : 0; }
};
template <Wide Top>
struct Greater {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a > b ? Top : 0; }
};
template <Wide Top>
struct Lesser {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a < b ? Top : 0; }
};
template <Wide Top>
struct AbsoluteDifference {
    constexpr Wide operator()(Wide a, Wide b, Wide) const { return a > b ? a - b : b - a; }
};

/// Whether the result of `Op` needs the destination's old value.
template <class Op>
constexpr bool kKeepsDestination = false;
template <Wide Top>
constexpr bool kKeepsDestination<SetWhereZero<Top>> = true;
template <Wide Top>
constexpr bool kKeepsDestination<SetWhereNonZero<Top>> = true;

/// Calls `visit` with the functor of a two-operand code, for samples up to `Top`. False for a code
/// that has none: 0, 1, 29 to 32, 34 and above.
template <Wide Top, class Visit>
bool WithOperation(ARITH_LOGIC_OPERATIONS code, Visit&& visit)
{
    switch (code) {
    case ARITH_LOGIC_ADD: visit(Add<Top>{}); return true;
    case ARITH_LOGIC_SUBTRACT: visit(Subtract<Top>{}); return true;
    case ARITH_LOGIC_MULTIPLY: visit(Multiply<Top>{}); return true;
    case ARITH_LOGIC_DIVIDE: visit(Divide<Top>{}); return true;
    case ARITH_LOGIC_MODULO: visit(Modulo<Top>{}); return true;
    case ARITH_LOGIC_SHIFT_LEFT: visit(ShiftLeft<Top>{}); return true;
    case ARITH_LOGIC_SHIFT_RIGHT: visit(ShiftRight<Top>{}); return true;
    case ARITH_LOGIC_AVERAGE: visit(Average<Top>{}); return true;
    case ARITH_LOGIC_HALF_DIFFERENCE: visit(HalfDifference<Top>{}); return true;
    case ARITH_LOGIC_SCALED_MULTIPLY: visit(ScaledMultiply<Top>{}); return true;
    case ARITH_LOGIC_SCALED_DIVIDE: visit(ScaledDivide<Top>{}); return true;
    case ARITH_LOGIC_BITWISE_AND: visit(BitwiseAnd<Top>{}); return true;
    case ARITH_LOGIC_BITWISE_OR: visit(BitwiseOr<Top>{}); return true;
    case ARITH_LOGIC_BITWISE_XOR: visit(BitwiseXor<Top>{}); return true;
    case ARITH_LOGIC_LOGICAL_AND: visit(LogicalAnd<Top>{}); return true;
    case ARITH_LOGIC_LOGICAL_OR: visit(LogicalOr<Top>{}); return true;
    case ARITH_LOGIC_LOGICAL_XOR: visit(LogicalXor<Top>{}); return true;
    case ARITH_LOGIC_MINIMUM: visit(Minimum<Top>{}); return true;
    case ARITH_LOGIC_MAXIMUM: visit(Maximum<Top>{}); return true;
    case ARITH_LOGIC_SET_WHERE_ZERO: visit(SetWhereZero<Top>{}); return true;
    case ARITH_LOGIC_SET_WHERE_NONZERO: visit(SetWhereNonZero<Top>{}); return true;
    case ARITH_LOGIC_EQUAL: visit(Equal<Top>{}); return true;
    case ARITH_LOGIC_NOT_EQUAL: visit(NotEqual<Top>{}); return true;
    case ARITH_LOGIC_GREATER_OR_EQUAL: visit(GreaterOrEqual<Top>{}); return true;
    case ARITH_LOGIC_LESSER_OR_EQUAL: visit(LesserOrEqual<Top>{}); return true;
    case ARITH_LOGIC_GREATER: visit(Greater<Top>{}); return true;
    case ARITH_LOGIC_LESSER: visit(Lesser<Top>{}); return true;
    case ARITH_LOGIC_ABSOLUTE_DIFFERENCE: visit(AbsoluteDifference<Top>{}); return true;
    default: return false;
    }
}

/// A set of codes, as a bit mask.
class CodeSet {
public:
    constexpr CodeSet(std::initializer_list<int> codes)
    {
        for (int code : codes)
            bits_ |= std::uint64_t{1} << code;
    }
    /// Every code from `first` to `last`.
    static constexpr CodeSet Range(int first, int last)
    {
        CodeSet set{};
        for (int code = first; code <= last; ++code)
            set.bits_ |= std::uint64_t{1} << code;
        return set;
    }
    /// Every code from `first` on, also those beyond the mask and, read unsigned, the negative ones.
    static constexpr CodeSet From(int first)
    {
        CodeSet set = Range(first, 63);
        set.hasRest_ = true;
        return set;
    }
    constexpr CodeSet operator|(CodeSet other) const
    {
        CodeSet set{};
        set.bits_ = bits_ | other.bits_;
        set.hasRest_ = hasRest_ || other.hasRest_;
        return set;
    }
    constexpr bool Has(std::uint32_t code) const { return code < 64 ? (bits_ >> code & 1) != 0 : hasRest_; }

private:
    std::uint64_t bits_ = 0;
    bool hasRest_ = false; ///< Whether the codes from 64 on belong to the set.
};

} // namespace Zendrel::Imavio::Operations
