#pragma once

#include "framework/Allocation.h"
#include "framework/Basics.h"
#include "framework/IoRequest.h"
#include "framework/Microwire.h"

namespace Framework {

/// A board's serial EEPROM, which is read once and then served from a cache. Process context.
class CEepromCache {
public:
    /// `handler` and `context` drive the pins; see CMicrowirePort.
    CEepromCache(uint32_t sizeBytes, MicrowirePinHandler handler, void* context);

    /// 0; -12 without memory; -1 when the part does not answer, and then the next call tries again.
    int32_t LoadEepromCache();

    /// Serves IOCTL_TQ_READ_NVMEMORY.
    int32_t Read(const IoRequest& request);
    /// Serves IOCTL_TQ_WRITE_NVMEMORY. The part may have taken some words of a failed write, so it is
    /// read again afterwards.
    int32_t Write(const IoRequest& request);

protected:
    CMutex mutex_; ///< held throughout an access
    COwnedArray<uint8_t> cache_;

private:
    int32_t Fill();
    int32_t Prepare(const IoRequest& request, uint32_t& offset);

    uint32_t sizeBytes_;
    CMicrowirePort port_;
};

} // namespace Framework
