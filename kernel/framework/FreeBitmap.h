#pragma once

#include "framework/Allocation.h"

#include <stdint.h>

namespace Framework {

/// Tracks blocks: a set bit is a free one. Not locked.
///
/// An `owner` is a second bitmap of the same size, or null. What is taken is cleared there too, so
/// that ReleaseBits can give it all back. A bitmap that got no memory fails every operation.
class CFreeBitmap {
public:
    /// The count is rounded up to whole words.
    CFreeBitmap(uint32_t bitCount, PoolType pool);

    bool IsValid() const { return static_cast<bool>(words_); }

    /// Takes the highest free bit; -1 when there is none.
    int32_t AllocateBit(CFreeBitmap* owner);
    /// Takes `count` bits from the start of the highest run of wholly free words that holds them.
    /// Answers the first, or -1.
    int32_t AllocateRange(CFreeBitmap* owner, uint32_t count);
    /// Frees every bit that `owner` holds.
    void ReleaseBits(const CFreeBitmap* owner);
    /// False when the bit is taken or does not exist.
    bool ClaimBit(int32_t index);

private:
    bool CanServe(const CFreeBitmap* owner) const;
    int32_t FindFreeWords(uint32_t wordCount) const;
    void Take(CFreeBitmap* owner, uint32_t word, uint32_t bits);

    COwnedArray<uint32_t> words_;
    uint32_t searchEnd_ = 0; ///< no word from here up has a free bit
};

} // namespace Framework
