#pragma once

#include "CAdvListObject.h"
#include "CGrabber.h"

namespace Bt878 {

/// Pairs of register offset and value.
struct _CODE_ST {
    COwnedArray<uint32_t> words;
};

/// The chip settings of one channel, which are handed to the grabber before each of its jobs.
class ChannelCodes {
public:
    ~ChannelCodes() { codes_.DeleteAll(); }

    // Process context; `words` may be unaligned. A code that cannot be stored (-1) leaves the old one.
    int32_t SetCode(uint32_t index, const void* words, uint32_t wordCount);
    void SetTimingCode(const void* words, uint32_t wordCount);

    /// The next ApplyTo runs code 1 again.
    void ForgetFirstCode();
    /// Runs the codes from 1 (the first time) or 2 to their count, and then the timing code. False when
    /// one is missing or refused.
    bool ApplyTo(CGrabber& grabber);

private:
    CSpinLock lock_;
    CAdvListObject<_CODE_ST> codes_;
    bool firstCodeApplied_ = false;
    TimingCode timing_{};
    bool hasTiming_ = false;
};

} // namespace Bt878
