#pragma once

#include "framework/Allocation.h"
#include "framework/IoRequest.h"
#include "framework/Locks.h"

namespace Framework {

/// What stands behind a device node: a board, or one of its serial ports.
///
/// Make one only with `new (pool, index, driverName) T(...)`, and with CBaseDevice as the first base.
class CBaseDevice : CPinned {
public:
    /// Also builds the name: the driver's, then the index. Null when either allocation fails.
    static void* operator new(size_t sizeBytes, PoolType pool, uint32_t index,
                              const char* driverName) noexcept;
    static void operator delete(void* object) noexcept;

    virtual ~CBaseDevice() = default;

    /// Undoes whatever initialisation has been done, complete or not.
    virtual int32_t Cleanup() = 0;
    virtual int32_t Open(FileSlot* file, int32_t flags) = 0;
    virtual int32_t Release(FileSlot* file, int32_t flags) = 0;
    virtual int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) = 0;
    virtual int32_t Read(void* buffer, uint32_t length) = 0;
    virtual int32_t Write(const void* buffer, uint32_t length) = 0;

    const char* Name() const { return name_; }

protected:
    CBaseDevice();

    /// Serialises opening, closing and the requests that change the state of the board.
    CSemaphore deviceSemaphore_;

private:
    const char* name_;
};

} // namespace Framework
