#include "CGrabber.h"

#include "C878Video.h"
#include "Registers.h"

namespace Bt878 {

// ---- The card's side ----

void CGrabber::Attach(C878Video& video)
{
    video_ = &video;
    SetUpBoard();
    video.Synchronised([&] {
        vsyncTimer_.Restart();
        video.BindGrabber(this);
    });
}

void CGrabber::Detach()
{
    if (video_ == nullptr) {
        return;
    }
    video_->Synchronised([this] {
        StopDma();
        video_->DisableInterrupts(ownedInterrupts_);
        video_->BindGrabber(nullptr);
    });
    video_ = nullptr;
}

void CGrabber::SetNotify(JobListener* listener)
{
    video_->Synchronised([&] { listener_ = listener; });
}

void CGrabber::EnableOwnedInterrupts()
{
    video_->Synchronised([this] { video_->EnableInterrupts(ownedInterrupts_); });
}

void CGrabber::ResetReadCache()
{
    video_->Synchronised([this] {
        video_->ResetCache();
        OnVsyncStopped();
    });
}

int32_t CGrabber::WriteCode(const uint32_t* words, uint32_t wordCount)
{
    bool accepted = true;
    video_->Synchronised([&] {
        for (uint32_t i = 0; accepted && i + 1 < wordCount; i += 2) {
            accepted = desired_.SetIfPresent(words[i], words[i + 1]);
        }
    });
    return accepted ? 0 : kRefused;
}

int32_t CGrabber::SetTimingCode(const TimingCode* code)
{
    const bool usable = code != nullptr && code->magic == kTimingCodeMagic && code->fieldPeriodUs != 0;
    video_->Synchronised([&] { pendingTiming_ = usable ? *code : kDefaultTiming; });
    return usable || code == nullptr ? 0 : kRefused;
}

void CGrabber::SetPendingSource(uint32_t source)
{
    video_->Synchronised([&] {
        pendingSource_ = source;
        sourceChangePending_ = true;
    });
}

void CGrabber::QueueProgram(CGenericRiscBuilder& program)
{
    video_->Synchronised([&] {
        pendingProgram_ = &program;
        switchPending_ = true;
        if (state_ == State::Idle) {
            SwitchProgram();
        }
    });
}

void CGrabber::CancelProgram(const CGenericRiscBuilder& program, bool withdrawn)
{
    video_->Synchronised([&] {
        if (pendingProgram_ == &program) {
            pendingProgram_ = nullptr;
            pendingWithdrawn_ = withdrawn;
        }
        if (program_ == &program) {
            EndAcquisition(0);
        }
    });
}

// ---- From one job to the next ----

void CGrabber::SwitchProgram()
{
    if (!switchPending_) {
        return;
    }
    switchPending_ = false;
    const bool withdrawn = Exchange(pendingWithdrawn_, false);
    if (pendingProgram_ == nullptr) {
        // The job was taken back, or its transfer deleted, while it waited: it ends as it starts.
        if (!withdrawn) {
            OsPrintk("CGrabber::DoStartAcquisition() FATAL ERROR riscprog == NULL\n");
        }
        Notify(JobEvent::Started, 0);
        Notify(JobEvent::Ended, 0);
        return;
    }
    ApplyPendingSource();
    DoStartAcquisition();
}

void CGrabber::ApplyPendingSource()
{
    if (!sourceChangePending_) {
        return;
    }
    sourceChangePending_ = false;
    LoadTimingCode(pendingSource_);
    SelectSource(static_cast<int32_t>(pendingSource_));
    video_->Kick();
    shadow_.ApplyConfig(desired_, Window());
}

void CGrabber::LoadTimingCode(uint32_t /*source*/)
{
    timing_ = pendingTiming_;
}

void CGrabber::DoStartAcquisition()
{
    program_ = pendingProgram_;
    pendingProgram_ = nullptr;
    fieldsRemaining_ = program_->FieldsPerImage();
    starts_ = 0;
    status_ = 0;
    state_ = State::Armed;

    // What the chip latched while nobody served it, as through lost interrupts, belongs to the last job:
    // a stale VSYNC would start this one in mid-field, with the parity of a field that it does not catch.
    constexpr uint32_t kJobInterrupts = kIrqVsync | kIrqRisc | kIrqErrors;
    Window().Write(kInterruptStatus, kIrqGpio | kJobInterrupts);
    video_->EnableInterrupts(kIrqI2CDone | kJobInterrupts);
    Notify(JobEvent::Started, 0);
}

void CGrabber::EndAcquisition(uint32_t flags)
{
    StopDma();
    program_->SyncDestinations();
    program_ = nullptr;
    state_ = State::Idle;

    // The next job on the same source may start at once, and has most of its wait still before it.
    vsyncCount_ = Min(vsyncCount_, kFieldsToLock - 1);
    if (starts_ > 0) {
        startThreshold_ = 0;
    }

    Notify(JobEvent::Ended, status_ | flags);
    SwitchProgram();
}

void CGrabber::Notify(JobEvent event, uint32_t status)
{
    if (listener_ != nullptr) {
        listener_->PostEvent(event, status);
    }
}

// ---- Interrupts ----

void CGrabber::HandleInterrupt(uint32_t pending)
{
    HandleErrors(pending & kIrqErrors);
    if ((pending & kIrqRisc) != 0) {
        HandleRiscIrq();
    }
    if ((pending & kIrqGpio) != 0) {
        OnGpioInterrupt();
    }
    if ((pending & kIrqVsync) != 0) {
        HandleVsync();
    }
}

void CGrabber::HandleErrors(uint32_t pending)
{
    // An error can repeat at every line, so its source stays off until the next start.
    video_->DisableInterrupts(pending);
    if ((pending & kIrqFifoErrors) != 0) {
        status_ |= kJobFifoError;
    }
    if ((pending & kIrqSyncError) != 0) {
        status_ |= kJobSyncError;
    }
}

void CGrabber::HandleRiscIrq()
{
    if (state_ != State::Transferring) {
        return;
    }
    dmaState_ = DmaState::FieldEnded;
    if (--fieldsRemaining_ == 0) {
        EndAcquisition(0);
    }
}

void CGrabber::HandleVsync()
{
    if (!vsyncTimer_.IsPast1()) {
        return;
    }
    vsyncTimer_.Restart();
    OnVsync();

    if (state_ != State::Idle) {
        ++vsyncCount_;
    }
    if (state_ == State::Transferring) {
        SuperviseTransfer();
    }
    if (state_ == State::Armed) {
        TryStartTransfer();
    }
    video_->RefreshCache();
}

void CGrabber::SuperviseTransfer()
{
    if (dmaState_ != DmaState::FieldEnded) {
        RestartTransfer();
    } else if (++vsyncsSinceFieldEnd_ > fieldsRemaining_) {
        EndAcquisition(kJobFieldLost);
    } else if (!IsVideoPresent()) {
        status_ |= kJobNoSignal;
    }
}

void CGrabber::RestartTransfer()
{
    StopDma();
    if (starts_ >= timing_.maxRestarts) {
        EndAcquisition(kJobTooManyRestarts);
        return;
    }
    status_ = kJobRestarted;
    video_->EnableInterrupts(kIrqErrors);
    fieldsRemaining_ = program_->FieldsPerImage();
    state_ = State::Armed;
}

void CGrabber::TryStartTransfer()
{
    const bool firstField = GetFieldParity();
    if (!IsVideoPresent()) {
        status_ |= kJobNoSignal;
    } else if (vsyncCount_ > timing_.maxWaitFields) {
        status_ |= kJobStartForced;
    } else if (!IsStartAllowed(firstField)) {
        return;
    }
    StartTransfering(firstField);
}

bool CGrabber::IsStartAllowed(bool firstField)
{
    return vsyncCount_ >= startThreshold_ && IsSelectedField(firstField);
}

bool CGrabber::IsSelectedField(bool firstField) const
{
    const FieldSelection selection = program_->Selection();
    return selection == FieldSelection::Any || firstField == (selection == FieldSelection::First);
}

bool CGrabber::IsVideoPresent() const
{
    // Just after a change of source the chip's verdict is still that of the old one.
    constexpr int32_t kFieldsOfGrace = 3;
    return (vsyncCount_ < kFieldsOfGrace && gpioPulses_ == 0) ||
           (Window().Read(kDeviceStatus) & kVideoPresent) != 0;
}

bool CGrabber::ChipSeesFirstField() const
{
    return (Window().Read(kInterruptStatus) & kStatusSecondField) == 0;
}

// ---- DMA ----

void CGrabber::StartTransfering(bool firstField)
{
    OnStartTransfer();
    ++starts_;
    vsyncsSinceFieldEnd_ = 0;
    status_ = (status_ & ~kJobStartedOnFirstField) | (firstField ? kJobStartedOnFirstField : 0);
    state_ = State::Transferring;
    StartDma(firstField ? 0 : 1);
}

void CGrabber::StartDma(uint32_t field)
{
    // A frame's programs jump to each other, so that either may go first; a field's jump to themselves.
    for (uint32_t from = 0; from < CGenericRiscBuilder::kProgramCount; ++from) {
        const uint32_t to = program_->FieldsPerImage() == 2 ? 1 - from : from;
        program_->LinkProgram(from, program_->ProgramBusAddress(to));
    }
    OsMemoryBarrier();

    video_->ModifyRegister(kGpioDmaControl, kDmaEnable, 0);
    Window().Write(kRiscStartAddress, program_->ProgramBusAddress(field));
    video_->ModifyRegister(kGpioDmaControl, kDmaEnable, kDmaEnable);
    dmaState_ = DmaState::Running;
}

void CGrabber::StopDma()
{
    if (dmaState_ == DmaState::Stopped) {
        return;
    }
    video_->ModifyRegister(kGpioDmaControl, kDmaEnable, 0);
    for (uint32_t field = 0; field < CGenericRiscBuilder::kProgramCount; ++field) {
        program_->UnlinkProgram(field);
    }
    dmaState_ = DmaState::Stopped;
}

CMemoryResource& CGrabber::Window() const
{
    return video_->Window();
}

// ---- The Oldane ----

void CPellianOldaneGrabber::SetUpBoard()
{
    Window().Write(kGpioOutputEnable, 0);
    Window().Write(kGpioDmaControl, kGpioIrqOnEdge | kGpioIrqActiveLow);
}

void CPellianOldaneGrabber::SelectSource(int32_t source)
{
    if (source != source_) {
        source_ = source;
        startThreshold_ = kFieldsToLock;
        vsyncCount_ = 0;
    }
}

} // namespace Bt878
