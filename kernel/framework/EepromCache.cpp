#include "framework/EepromCache.h"

namespace Framework {

CEepromCache::CEepromCache(uint32_t sizeBytes, MicrowirePinHandler handler, void* context)
    : sizeBytes_(sizeBytes)
{
    port_.MicrowireSetPinHandler(handler, context);
}

int32_t CEepromCache::LoadEepromCache()
{
    CGuard guard(mutex_);
    return Fill();
}

int32_t CEepromCache::Read(const IoRequest& request)
{
    CGuard guard(mutex_);
    uint32_t offset;
    if (const int32_t result = Prepare(request, offset); result != kOk || request.outputSize == 0)
        return result;
    OsMemCopy(request.output, cache_.Get() + offset, request.outputSize);
    return kOk;
}

int32_t CEepromCache::Write(const IoRequest& request)
{
    CGuard guard(mutex_);
    uint32_t offset;
    if (const int32_t result = Prepare(request, offset); result != kOk || request.outputSize == 0)
        return result;
    OsMemCopy(cache_.Get() + offset, request.output, request.outputSize);

    // The part stores whole words, so a neighbouring byte may be written again.
    const uint32_t firstWord = offset / 2;
    const uint32_t endWord = (offset + request.outputSize + 1) / 2;
    if (port_.MicrowireEepromWrite(cache_.Get() + 2 * firstWord, 2 * (endWord - firstWord), firstWord))
        return kOk;
    cache_.Free();
    return kRefused;
}

int32_t CEepromCache::Fill()
{
    if (cache_)
        return kOk;
    if (!cache_.Allocate(sizeBytes_, PagedPool))
        return kNoMemory;
    if (port_.MicrowireEepromRead(cache_.Get(), sizeBytes_, 0))
        return kOk;
    cache_.Free();
    return kRefused;
}

int32_t CEepromCache::Prepare(const IoRequest& request, uint32_t& offset)
{
    if (!request.Read(offset) || !RangeFits(offset, request.outputSize, sizeBytes_))
        return kRefused;
    return Fill();
}

} // namespace Framework
