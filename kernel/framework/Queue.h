#pragma once

#include "framework/Basics.h"

namespace Framework {

/// A ring of at most N - 1 items between one producer and one consumer. Any context.
template <typename T, uint32_t N>
class CQueue {
public:
    /// Neither side may be using the queue.
    void Empty()
    {
        writeIndex_.Store(0);
        readIndex_.Store(0);
    }

    bool Push(const T& item)
    {
        const uint32_t index = writeIndex_.Load();
        if ((index + 1) % N == readIndex_.Load())
            return false;
        items_[index] = item;
        writeIndex_.Store((index + 1) % N);
        return true;
    }

    bool Pop(T& item)
    {
        const uint32_t index = readIndex_.Load();
        if (index == writeIndex_.Load())
            return false;
        item = items_[index];
        readIndex_.Store((index + 1) % N);
        return true;
    }

    uint32_t InQueue() const { return (writeIndex_.Load() + N - readIndex_.Load()) % N; }

private:
    T items_[N]{};
    CAtomic<uint32_t> writeIndex_;
    CAtomic<uint32_t> readIndex_;
};

} // namespace Framework
