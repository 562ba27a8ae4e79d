#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Talvo {

/// One syntax element of a bitstream. Bits of `value` above the width are dropped.
struct BitField {
    uint32_t widthBits;
    uint32_t value;
};

/// Writes a bitstream, most significant bit first, into zeroed memory that it borrows.
/// What does not fit is dropped, and the writer remembers that.
class BitWriter {
public:
    explicit BitWriter(std::span<uint8_t> output) : output_(output) {}

    void Put(BitField field)
    {
        for (uint32_t bit = field.widthBits; bit-- > 0;) {
            PutBit(field.value >> bit & 1);
        }
    }

    void Put(std::initializer_list<BitField> fields)
    {
        for (const BitField& field : fields) {
            Put(field);
        }
    }

    /// The prefix 00 00 01 and the code that follows it.
    void PutStartCode(uint32_t code) { Put({{24, 1}, {8, code}}); }

    void AlignWithZeros() { Put({(8 - lengthBits_ % 8) % 8, 0}); }

    /// MPEG-4 always stuffs: a zero, then ones up to the byte boundary.
    void AlignWithStuffing()
    {
        const uint32_t widthBits = 8 - lengthBits_ % 8;
        Put({widthBits, (1u << (widthBits - 1)) - 1});
    }

    uint32_t LengthBits() const { return lengthBits_; }
    bool Overflowed() const { return overflowed_; }

private:
    void PutBit(uint32_t bit)
    {
        if (lengthBits_ / 8 == output_.size()) {
            overflowed_ = true;
            return;
        }
        output_[lengthBits_ / 8] |= static_cast<uint8_t>(bit << (7 - lengthBits_ % 8));
        ++lengthBits_;
    }

    std::span<uint8_t> output_;
    uint32_t lengthBits_ = 0;
    bool overflowed_ = false;
};

} // namespace Talvo
