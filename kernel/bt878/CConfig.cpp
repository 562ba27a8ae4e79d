#include "CConfig.h"

#include "Registers.h"

namespace Bt878 {
namespace {

bool StallUntilPllLocks(CMemoryResource& window)
{
    constexpr uint32_t kTries = 51;
    constexpr uint32_t kSettleUs = 20000;

    uint32_t status = 0;
    for (uint32_t attempt = 0; attempt < kTries; ++attempt) {
        window.Write(kDeviceStatus, status & ~kPllLockLost);
        OsStallProcessor(kSettleUs);
        status = window.Read(kDeviceStatus);
        if ((status & kPllLockLost) == 0) {
            return true;
        }
    }
    return false;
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
    if (offset == kPllInteger.offset && value != 0 && StallUntilPllLocks(window)) {
        window.Modify(kTimingControl, 0, kTimingClockFromPll);
    }
}

} // namespace Bt878
