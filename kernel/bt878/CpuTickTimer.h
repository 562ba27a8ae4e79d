#pragma once

#include "Os.h"

namespace Bt878 {

/// Measures the time since a start against two limits. Needs no OS timer, so it serves interrupt routines.
class CpuTickTimer {
public:
    explicit CpuTickTimer(uint32_t limit1Us, uint32_t limit2Us = 0)
        : limit1_(Ticks(limit1Us)), limit2_(Ticks(limit2Us))
    {
    }

    void SetLimit1(uint32_t limitUs) { limit1_ = Ticks(limitUs); }
    void Restart() { start_ = OsGetCpuTicks(); }
    void ExpireLimit1() { start_ = OsGetCpuTicks() - limit1_; }
    bool IsPast1() const { return Elapsed() > static_cast<int64_t>(limit1_); }
    bool IsPast2() const { return Elapsed() > static_cast<int64_t>(limit2_); }

    /// Whether the nearest whole number of limit-1 periods since the start is odd. Limit 1 must not be 0.
    bool PeriodParity() const { return ((OsGetCpuTicks() - start_ + limit1_ / 2) / limit1_ & 1) != 0; }

private:
    static uint64_t Ticks(uint32_t durationUs) { return OsGetCpuTicksFrequency() / 1000 * durationUs; }
    int64_t Elapsed() const { return static_cast<int64_t>(OsGetCpuTicks() - start_); }

    uint64_t start_ = OsGetCpuTicks();
    uint64_t limit1_;
    uint64_t limit2_;
};

} // namespace Bt878
