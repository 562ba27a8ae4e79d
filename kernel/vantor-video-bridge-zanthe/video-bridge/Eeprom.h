#pragma once

#include "framework/Allocation.h"
#include "framework/IoRequest.h"
#include "framework/Microwire.h"
#include "framework/Plx9656Bridge.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

/// The board's serial EEPROM, which is read once and then served from a cache. Process context.
class CEeprom {
public:
    explicit CEeprom(Plx9656Bridge& bridge);

    /// 0; -12 without memory; -1 when the part does not answer, and then the next call tries again.
    int32_t LoadEepromCache();

    int32_t Read(const IoRequest& request);
    /// The cache changes only when the part has taken the data.
    int32_t Write(const IoRequest& request);

    /// Whether the cache shows revision B00 or B01. False without a cache.
    bool IsEarlyRevision();

private:
    int32_t Prepare(const IoRequest& request, uint32_t& offset);

    CMicrowirePort port_;
    CMutex mutex_;
    COwnedArray<uint8_t> cache_;
};

} // namespace VideoBridge
