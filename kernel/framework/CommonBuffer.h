#pragma once

#include "framework/Locks.h"

namespace Framework {

/// Kernel memory that a board reaches at one bus address, below 4 GB.
class CCommonBuffer : CPinned {
public:
    CCommonBuffer() = default;
    ~CCommonBuffer() { Free(); }

    /// The memory starts zeroed. `dma` must outlive it.
    [[nodiscard]] bool Allocate(OsDmaObject* dma, uint32_t sizeBytes)
    {
        Free();
        address_ = OsAllocateCommonBuffer(&busAddress_, sizeBytes, dma);
        if (!address_)
            return false;
        dma_ = dma;
        sizeBytes_ = sizeBytes;
        OsMemSet(address_, 0, sizeBytes);
        return true;
    }

    void Free()
    {
        if (address_)
            OsFreeCommonBuffer(address_, busAddress_, sizeBytes_, dma_);
        address_ = nullptr;
    }

    template <typename T = uint8_t>
    T* As() const
    {
        return static_cast<T*>(address_);
    }
    uint32_t BusAddress() const { return static_cast<uint32_t>(busAddress_); }
    explicit operator bool() const { return address_ != nullptr; }

private:
    void* address_ = nullptr;
    uint64_t busAddress_ = 0;
    uint32_t sizeBytes_ = 0;
    OsDmaObject* dma_ = nullptr;
};

} // namespace Framework
