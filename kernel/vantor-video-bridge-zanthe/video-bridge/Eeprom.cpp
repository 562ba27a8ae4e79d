#include "vantor-video-bridge-zanthe/video-bridge/Eeprom.h"

namespace VideoBridge {

bool CEeprom::IsEarlyRevision()
{
    constexpr uint32_t kRevisionOffset = kIdentityOffset + 30;

    CGuard guard(mutex_);
    if (!cache_)
        return false;
    const uint8_t* revision = cache_.Get() + kRevisionOffset;
    return revision[0] == 'B' && revision[1] == '0' && revision[2] <= '1';
}

} // namespace VideoBridge
