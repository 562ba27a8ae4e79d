#include "ChannelCodes.h"

namespace Bt878 {

int32_t ChannelCodes::SetCode(uint32_t index, const void* words, uint32_t wordCount)
{
    // Declared before the guard, so that what it ends up holding is freed outside the lock.
    COwned<_CODE_ST> code(new (NonPagedPool) _CODE_ST);
    if (!code || !code->words.Allocate(wordCount, NonPagedPool)) {
        return kRefused;
    }
    OsMemCopy(code->words.Get(), words, wordCount * sizeof(uint32_t));

    const CSpinLockGuard lock(lock_);
    if (_CODE_ST* stored = codes_[index]) {
        stored->words.Swap(code->words);
    } else if (codes_.AddEntry(code.Get(), index)) {
        code.Detach();
    } else {
        return kRefused;
    }
    return 0;
}

void ChannelCodes::SetTimingCode(const void* words, uint32_t wordCount)
{
    TimingCode timing{};
    const bool complete = wordCount == sizeof timing / sizeof(uint32_t);
    if (complete) {
        OsMemCopy(&timing, words, sizeof timing);
    }
    const CSpinLockGuard lock(lock_);
    timing_ = timing;
    hasTiming_ = complete;
}

void ChannelCodes::ForgetFirstCode()
{
    const CSpinLockGuard lock(lock_);
    firstCodeApplied_ = false;
}

bool ChannelCodes::ApplyTo(CGrabber& grabber)
{
    const CSpinLockGuard lock(lock_);
    for (uint32_t index = firstCodeApplied_ ? 2 : 1; index <= codes_.Count(); ++index) {
        const _CODE_ST* code = codes_[index];
        if (code == nullptr || grabber.WriteCode(code->words.Get(), code->words.Count()) != 0) {
            return false;
        }
    }
    firstCodeApplied_ = codes_.Count() != 0;
    return hasTiming_ && grabber.SetTimingCode(&timing_) == 0;
}

} // namespace Bt878
