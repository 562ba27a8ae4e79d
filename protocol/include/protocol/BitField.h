// A field of bits in a 32-bit register or word, shared by the cores and the simulated boards.
#pragma once

#include <stdint.h>

namespace Protocol {

/// `width` bits from bit `shift` upwards; 1 <= width and shift + width <= 32.
struct BitField {
    uint32_t shift;
    uint32_t width;

    constexpr uint32_t Mask() const { return (width >= 32 ? ~0u : (1u << width) - 1) << shift; }
    /// The field's value in `word`.
    constexpr uint32_t Extract(uint32_t word) const { return (word & Mask()) >> shift; }
    /// `value` in the field's place, with the bits of it that do not fit dropped.
    constexpr uint32_t operator()(uint32_t value) const { return value << shift & Mask(); }
    /// `word` with the field replaced by `value`.
    constexpr uint32_t Deposit(uint32_t word, uint32_t value) const
    {
        return (word & ~Mask()) | (*this)(value);
    }
    /// The field `index` places on, in a row of like fields side by side.
    constexpr BitField At(uint32_t index) const { return {shift + index * width, width}; }
};

} // namespace Protocol
