// Small helpers that a hosted program would take from its standard library. Any context.
#pragma once

#include "Os.h"

namespace Framework {

template <typename T>
constexpr T Min(T a, T b)
{
    return b < a ? b : a;
}

template <typename T>
constexpr T Max(T a, T b)
{
    return a < b ? b : a;
}

/// Stores `value` and answers what was there before. Not atomic.
template <typename T, typename U = T>
constexpr T Exchange(T& place, const U& value)
{
    const T old = place;
    place = value;
    return old;
}

/// Whether `lengthBytes` from `offset` lie within `sizeBytes`. Cannot wrap.
constexpr bool RangeFits(uint64_t offset, uint64_t lengthBytes, uint64_t sizeBytes)
{
    return offset <= sizeBytes && lengthBytes <= sizeBytes - offset;
}

inline void AtomicOr(uint32_t* word, uint32_t bits)
{
    __atomic_fetch_or(word, bits, __ATOMIC_SEQ_CST);
}

inline uint32_t AtomicFetchAndClear(uint32_t* word)
{
    return __atomic_exchange_n(word, 0, __ATOMIC_SEQ_CST);
}

inline void AtomicClearBits(uint32_t* word, uint32_t bits)
{
    __atomic_fetch_and(word, ~bits, __ATOMIC_SEQ_CST);
}

/// Answers the bit's old value.
inline bool AtomicTestAndClearBit(uint32_t* words, uint32_t bit)
{
    const uint32_t mask = 1u << bit % 32;
    return (__atomic_fetch_and(&words[bit / 32], ~mask, __ATOMIC_SEQ_CST) & mask) != 0;
}

/// A word that several contexts share without a lock.
template <typename T>
class CAtomic {
public:
    constexpr CAtomic(T value = T()) : value_(value) {}
    CAtomic(const CAtomic&) = delete;
    CAtomic& operator=(const CAtomic&) = delete;

    T Load() const { return __atomic_load_n(&value_, __ATOMIC_SEQ_CST); }
    void Store(T value) { __atomic_store_n(&value_, value, __ATOMIC_SEQ_CST); }
    T Exchange(T value) { return __atomic_exchange_n(&value_, value, __ATOMIC_SEQ_CST); }
    /// Both answer the new value.
    T Increment() { return __atomic_add_fetch(&value_, 1, __ATOMIC_SEQ_CST); }
    T Decrement() { return __atomic_sub_fetch(&value_, 1, __ATOMIC_SEQ_CST); }
    /// Stores `desired` if the value is `expected`; otherwise answers false with the value in `expected`.
    bool CompareExchange(T& expected, T desired)
    {
        return __atomic_compare_exchange_n(&value_, &expected, desired, false, __ATOMIC_SEQ_CST,
                                           __ATOMIC_SEQ_CST);
    }

private:
    T value_;
};

/// Sleeps whole milliseconds, rounding down. Process context.
inline void SleepMicroseconds(uint32_t durationUs)
{
    OsSleep(durationUs / 1000);
}

inline void StallMicroseconds(uint32_t durationUs)
{
    OsStallProcessor(durationUs);
}

} // namespace Framework
