#pragma once

#include "framework/EepromCache.h"
#include "framework/Plx9656Bridge.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

class CEeprom : public CEepromCache {
public:
    explicit CEeprom(Plx9656Bridge& bridge)
        : CEepromCache(kEepromBytes, SpiPinsMicrowireAdapter, bridge.GetSpiPins(0))
    {
    }

    /// Whether the cache shows revision B00 or B01. False without a cache.
    bool IsEarlyRevision();
};

} // namespace VideoBridge
