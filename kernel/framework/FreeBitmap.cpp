#include "framework/FreeBitmap.h"

#include "framework/Basics.h"

namespace Framework {
namespace {

constexpr uint32_t kWordBits = 32;
constexpr uint32_t kAllFree = 0xFFFFFFFF;

constexpr uint32_t WordsFor(uint32_t bitCount)
{
    return bitCount / kWordBits + (bitCount % kWordBits != 0 ? 1 : 0);
}

} // namespace

CFreeBitmap::CFreeBitmap(uint32_t bitCount, PoolType pool)
{
    if (!words_.Allocate(WordsFor(bitCount), pool))
        return;
    OsMemSet(words_.Get(), 0xFF, words_.Count() * sizeof(uint32_t));
    searchEnd_ = words_.Count();
}

int32_t CFreeBitmap::AllocateBit(CFreeBitmap* owner)
{
    if (!CanServe(owner))
        return -1;
    while (searchEnd_ > 0 && words_[searchEnd_ - 1] == 0)
        --searchEnd_;
    if (searchEnd_ == 0)
        return -1;
    const uint32_t word = searchEnd_ - 1;
    const uint32_t bit = kWordBits - 1 - __builtin_clz(words_[word]);
    Take(owner, word, 1u << bit);
    return word * kWordBits + bit;
}

int32_t CFreeBitmap::AllocateRange(CFreeBitmap* owner, uint32_t count)
{
    const int32_t first = CanServe(owner) ? FindFreeWords(WordsFor(count)) : -1;
    if (first < 0)
        return -1;
    const uint32_t wholeWords = count / kWordBits;
    for (uint32_t i = 0; i < wholeWords; ++i)
        Take(owner, first + i, kAllFree);
    if (count % kWordBits != 0)
        Take(owner, first + wholeWords, (1u << count % kWordBits) - 1);
    return first * kWordBits;
}

void CFreeBitmap::ReleaseBits(const CFreeBitmap* owner)
{
    const size_t count = owner ? Min(words_.Count(), owner->words_.Count()) : 0;
    for (size_t i = 0; i < count; ++i)
        words_[i] |= ~owner->words_[i];
    searchEnd_ = words_.Count();
}

bool CFreeBitmap::ClaimBit(int32_t index)
{
    if (index < 0 || index / kWordBits >= words_.Count())
        return false;
    const uint32_t word = index / kWordBits;
    const uint32_t mask = 1u << index % kWordBits;
    const bool wasFree = (words_[word] & mask) != 0;
    Take(nullptr, word, mask);
    return wasFree;
}

bool CFreeBitmap::CanServe(const CFreeBitmap* owner) const
{
    return IsValid() && (!owner || owner->words_.Count() >= words_.Count());
}

int32_t CFreeBitmap::FindFreeWords(uint32_t wordCount) const
{
    uint32_t run = 0;
    for (uint32_t word = searchEnd_; word-- > 0 && wordCount != 0;) {
        run = words_[word] == kAllFree ? run + 1 : 0;
        if (run == wordCount)
            return word;
    }
    return -1;
}

void CFreeBitmap::Take(CFreeBitmap* owner, uint32_t word, uint32_t bits)
{
    words_[word] &= ~bits;
    if (owner)
        owner->words_[word] &= ~bits;
}

} // namespace Framework
