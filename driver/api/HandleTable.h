#pragma once

#include "tessacq.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace Driver {

/// The top four bits of a handle.
enum class HandleClass : uint32_t { Configuration = 0x2, Surface = 0x4, Channel = 0x8, Board = 0xE };

constexpr int kHandleClassShift = 28;

constexpr HandleClass ClassOf(TqHandle handle)
{
    return static_cast<HandleClass>(handle >> kHandleClassShift);
}

/// All the bits below the class, so that a handle with stray bits names nothing.
constexpr uint32_t IndexOf(TqHandle handle)
{
    return handle & ((1u << kHandleClassShift) - 1);
}

constexpr TqHandle MakeHandle(HandleClass handleClass, uint32_t index)
{
    return static_cast<uint32_t>(handleClass) << kHandleClassShift | index;
}

/// Numbers up to N objects. A look-up shares ownership, so an object outlives the calls that are using
/// it when it is deleted. Any thread may call.
template <typename T, uint32_t N>
class CHandleTable {
public:
    /// Stores what `make(index)` answers; null when the table is full. Indexes go round, so that a stale
    /// handle stays stale for as long as possible.
    template <typename Make>
    std::shared_ptr<T> Add(Make make)
    {
        const std::lock_guard lock(mutex_);
        for (uint32_t tried = 0; tried < N; ++tried) {
            const uint32_t index = next_++ % N;
            if (!slots_[index]) {
                count_ = std::max(count_, index + 1);
                return slots_[index] = make(index);
            }
        }
        return nullptr;
    }

    std::shared_ptr<T> Remove(uint32_t index)
    {
        const std::lock_guard lock(mutex_);
        return index < N ? std::move(slots_[index]) : nullptr;
    }

    /// Empties the table, whose indexes then start again from 0. Someone else must own the objects too.
    void Clear()
    {
        const std::lock_guard lock(mutex_);
        slots_ = {};
        next_ = count_ = 0;
    }

    /// Null for an empty slot and beyond the table.
    std::shared_ptr<T> GetSlot(uint32_t index) const
    {
        const std::lock_guard lock(mutex_);
        return index < N ? slots_[index] : nullptr;
    }

    /// One past the highest index used.
    uint32_t GetCount() const
    {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    std::array<std::shared_ptr<T>, N> slots_;
    uint32_t next_ = 0;
    uint32_t count_ = 0;
};

} // namespace Driver
