#include "vantor-video-bridge-zanthe/video-bridge/Eeprom.h"

namespace VideoBridge {

CEeprom::CEeprom(Plx9656Bridge& bridge)
{
    port_.MicrowireSetPinHandler(SpiPinsMicrowireAdapter, bridge.GetSpiPins(0));
}

int32_t CEeprom::LoadEepromCache()
{
    CGuard guard(mutex_);
    if (cache_)
        return kOk;
    if (!cache_.Allocate(kEepromBytes, PagedPool))
        return kNoMemory;
    if (port_.MicrowireEepromRead(cache_.Get(), kEepromBytes, 0))
        return kOk;
    cache_.Free();
    return kRefused;
}

int32_t CEeprom::Prepare(const IoRequest& request, uint32_t& offset)
{
    if (!request.Read(offset) || !RangeFits(offset, request.outputSize, kEepromBytes))
        return kRefused;
    return LoadEepromCache();
}

int32_t CEeprom::Read(const IoRequest& request)
{
    uint32_t offset;
    if (const int32_t result = Prepare(request, offset); result != kOk || request.outputSize == 0)
        return result;
    CGuard guard(mutex_);
    OsMemCopy(request.output, cache_.Get() + offset, request.outputSize);
    return kOk;
}

int32_t CEeprom::Write(const IoRequest& request)
{
    uint32_t offset;
    if (const int32_t result = Prepare(request, offset); result != kOk || request.outputSize == 0)
        return result;

    CGuard guard(mutex_);
    uint8_t contents[kEepromBytes];
    OsMemCopy(contents, cache_.Get(), kEepromBytes);
    OsMemCopy(contents + offset, request.output, request.outputSize);

    // The part stores whole words, so a neighbouring byte may be written again.
    const uint32_t firstWord = offset / 2;
    const uint32_t endWord = (offset + request.outputSize + 1) / 2;
    if (!port_.MicrowireEepromWrite(contents + 2 * firstWord, 2 * (endWord - firstWord), firstWord))
        return kRefused;
    OsMemCopy(cache_.Get(), contents, kEepromBytes);
    return kOk;
}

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
