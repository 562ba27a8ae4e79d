#pragma once

#include <stdint.h>

namespace Bt878 {

/// A first-in, first-out queue of fixed size, without a lock.
template <typename T, uint32_t Capacity>
class Ring {
public:
    uint32_t Count() const { return count_; }
    uint32_t Room() const { return Capacity - count_; }
    bool IsEmpty() const { return count_ == 0; }

    /// The item `position` places behind the oldest, which must exist.
    T& operator[](uint32_t position) { return items_[(head_ + position) % Capacity]; }

    /// False when full.
    bool Push(const T& item)
    {
        if (count_ == Capacity) {
            return false;
        }
        (*this)[count_++] = item;
        return true;
    }

    /// The ring must not be empty.
    T Pop()
    {
        const T item = items_[head_];
        head_ = (head_ + 1) % Capacity;
        --count_;
        return item;
    }

private:
    T items_[Capacity] = {};
    uint32_t head_ = 0;
    uint32_t count_ = 0;
};

} // namespace Bt878
