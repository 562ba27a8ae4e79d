#include "SwitchingGrabbers.h"

#include "C878Video.h"
#include "Registers.h"

namespace Bt878 {

void FieldPhaseTracker::SetPeriod(uint32_t periodUs)
{
    if (periodUs != periodUs_) {
        periodUs_ = periodUs;
        phase_.SetLimit1(periodUs);
        Invalidate();
    }
}

void FieldPhaseTracker::Follow()
{
    firstFieldAtStart_ = PredictFirstField();
    phase_.Restart();
}

void FieldPhaseTracker::Resynchronise(bool firstField)
{
    firstFieldAtStart_ = firstField;
    phase_.Restart();
    resync_.Restart();
    needsResync_ = false;
}

void CVorrelSwitchingGrabber::LoadTimingCode(uint32_t source)
{
    CGrabber::LoadTimingCode(source);
    trackers_[source % kInputCount].SetPeriod(timing_.fieldPeriodUs);
}

void CVorrelSwitchingGrabber::SelectSource(int32_t source)
{
    constexpr int32_t kFieldsToSettle = 3;

    if (const int32_t input = source % kInputCount; input != source_) {
        source_ = input;
        startThreshold_ = kFieldsToSettle;
        vsyncCount_ = 0;
        SetSourceMux(input);
    }
    if (!trackers_[source_].IsValid()) {
        startThreshold_ = kFieldsToLock;
    }
}

void CVorrelSwitchingGrabber::OnVsync()
{
    // After a change of input: the VSYNCs that may be spurious, and those whose parity may be wrong.
    constexpr int32_t kUnsteadyFields = 1;
    constexpr int32_t kUnlockedFields = 8;

    if (source_ == kNoSource) {
        return;
    }
    FieldPhaseTracker& tracker = trackers_[source_];
    if (!IsVideoPresent()) {
        tracker.Invalidate();
    } else if (vsyncCount_ > kUnlockedFields) {
        tracker.Resynchronise(ChipSeesFirstField());
    } else if (vsyncCount_ > kUnsteadyFields) {
        tracker.Follow();
    }
}

void CVorrelSwitchingGrabber::OnStartTransfer()
{
    Video().ModifyRegister(kGpioData, kPinVideoSettled, kPinVideoSettled);
}

void CPellianOmbrelGrabber::SetSourceMux(int32_t input)
{
    constexpr uint32_t kPinStrobe = 1 << 19;
    constexpr uint32_t kInputShift = 20;
    constexpr uint32_t kPinsInput = 3 << kInputShift;
    constexpr uint32_t kStrobeUs = 7;

    Video().ModifyRegister(kGpioData, kPinsInput | kPinStrobe | kPinVideoSettled,
                           input << kInputShift | kPinStrobe);
    OsStallProcessor(kStrobeUs);
    Video().ModifyRegister(kGpioData, kPinStrobe, 0);
}

void CKibbet4Grabber::SetSourceMux(int32_t input)
{
    constexpr uint32_t kMuxOfInput[kInputCount] = {2, 3, 1, 0};

    Video().ModifyRegister(kGpioData, kPinVideoSettled, 0);
    Video().ModifyRegister(kInputFormat, kInputMuxMask, kMuxOfInput[input] << kInputMuxShift);
}

} // namespace Bt878
