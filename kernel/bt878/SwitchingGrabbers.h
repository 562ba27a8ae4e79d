#pragma once

#include "CGrabber.h"

namespace Bt878 {

/// Predicts the field parity of one input from the time since it was last seen, because the decoder needs
/// some ten fields after a change of input to tell by itself.
class FieldPhaseTracker {
public:
    explicit FieldPhaseTracker(uint32_t periodUs) : periodUs_(periodUs), phase_(periodUs, kMaxUnseenUs) {}

    void SetPeriod(uint32_t periodUs);
    bool PredictFirstField() const { return phase_.PeriodParity() != firstFieldAtStart_; }
    /// Whether the prediction can be relied on.
    bool IsValid() const { return !needsResync_ && !resync_.IsPast2() && !phase_.IsPast2(); }

    /// A field begins now: takes its time, and keeps the prediction.
    void Follow();
    /// A field of known parity begins now.
    void Resynchronise(bool firstField);
    void Invalidate() { needsResync_ = true; }

private:
    static constexpr uint32_t kMaxUnseenUs = 5'000'000;
    static constexpr uint32_t kMaxUnconfirmedUs = 300'000'000;

    uint32_t periodUs_;
    CpuTickTimer phase_;
    CpuTickTimer resync_{0, kMaxUnconfirmedUs};
    bool firstFieldAtStart_ = false;
    bool needsResync_ = true;
};

/// A grabber that switches quickly among four inputs by tracking the field phase of each.
class CVorrelSwitchingGrabber : public CGrabber {
protected:
    static constexpr int32_t kInputCount = 4;

    virtual void SetSourceMux(int32_t input) = 0;

private:
    void LoadTimingCode(uint32_t source) override;
    void SelectSource(int32_t source) override;
    void OnVsync() override;
    void OnStartTransfer() override;
    bool GetFieldParity() override { return trackers_[source_].PredictFirstField(); }

    FieldPhaseTracker trackers_[kInputCount] = {
        FieldPhaseTracker(kDefaultTiming.fieldPeriodUs),
        FieldPhaseTracker(kDefaultTiming.fieldPeriodUs),
        FieldPhaseTracker(kDefaultTiming.fieldPeriodUs),
        FieldPhaseTracker(kDefaultTiming.fieldPeriodUs),
    };
};

/// The inputs come through a multiplexer on GPIO pins.
class CPellianOmbrelGrabber final : public CVorrelSwitchingGrabber {
    void SetSourceMux(int32_t input) override;
};

/// The inputs come through the chip's own multiplexer. The Jask has four of these.
class CKibbet4Grabber final : public CVorrelSwitchingGrabber {
    void SetSourceMux(int32_t input) override;
};

} // namespace Bt878
