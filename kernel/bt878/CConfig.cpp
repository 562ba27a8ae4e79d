#include "CConfig.h"

#include "Registers.h"

namespace Bt878 {
namespace {

/// The try, from 1, on which the PLL was seen locked; 0 when it never was.
uint32_t StallUntilPllLocks(CMemoryResource& window)
{
    constexpr uint32_t kTries = 51;
    constexpr uint32_t kSettleUs = 20000;

    uint32_t status = 0;
    for (uint32_t attempt = 1; attempt <= kTries; ++attempt) {
        window.Write(kDeviceStatus, status & ~kPllLockLost);
        OsStallProcessor(kSettleUs);
        status = window.Read(kDeviceStatus);
        if ((status & kPllLockLost) == 0) {
            return attempt;
        }
    }
    return 0;
}

} // namespace

bool CConfig::SetIfPresent(uint32_t offset, uint32_t value)
{
    if (offset >= kRangeBytes || offset % sizeof(uint32_t) != 0) {
        return false;
    }
    At(offset) = {value, true};
    return true;
}

void C878Config::ApplyConfig(CConfig& desired, CMemoryResource& window)
{
    for (uint32_t offset = 0; offset < kRangeBytes; offset += sizeof(uint32_t)) {
        REGISTER& wanted = desired.At(offset);
        const REGISTER& known = At(offset);
        if (wanted.changed && !(known.changed && known.value == wanted.value)) {
            WriteRegister(offset, wanted.value, window);
        }
        wanted.changed = false;
    }
}

void C878Config::WriteRegister(uint32_t offset, uint32_t value, CMemoryResource& window)
{
    // The timing generator must not run from the PLL between its first register and its lock.
    if (offset == kPllFractionLow.offset) {
        window.Modify(kTimingControl, kTimingClockMask, 0);
    }
    window.Write(Register{offset}, value);
    At(offset) = {value, true};
    if (offset == kPllInteger.offset && value != 0) {
        // A lock that comes only on the last tries is not trusted to clock the timing generator.
        constexpr uint32_t kLastTrustedTry = 49;
        const uint32_t lockedOnTry = StallUntilPllLocks(window);
        if (lockedOnTry != 0 && lockedOnTry <= kLastTrustedTry) {
            window.Modify(kTimingControl, 0, kTimingClockFromPll);
        }
    }
}

} // namespace Bt878
