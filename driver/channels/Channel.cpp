#include "channels/Channel.h"

#include "api/ErrorLog.h"
#include "api/parameters/QPXModelCache.h"
#include "channels/CameraFile.h"

namespace Driver {
namespace {

constexpr uint32_t kDefaultTimeoutMs = 10000;
constexpr int64_t kEndless = -1;

constexpr uint32_t kSelectOnly = TQ_LEVEL_SELECT | TQ_LEVEL_READ_ONLY;
constexpr uint32_t kPrivateReadOnly = TQ_LEVEL_PRIVATE | TQ_LEVEL_READ_ONLY;

using Signaler = CParameterSignaler<CChannel>;

void CountDown(CIntegerParameter* counter)
{
    if (counter && counter->Value() > 0)
        counter->Store(counter->Value() - 1);
}

void CountUp(CIntegerParameter* counter)
{
    if (counter)
        counter->Store(counter->Value() + 1);
}

} // namespace

CChannel::CChannel(const ChannelSetup& setup) : CClusterMgr(setup), acqTimeoutMs_(kDefaultTimeoutMs)
{
    AddStateParameters();
    AddCounterParameters();
}

void CChannel::AddStateParameters()
{
    AddStatic(TQ_CamFile, {TQ_CategoryList_Camera_Specification, kSelectOnly, true}, camFile_,
              Signaler(this, &CChannel::OnCamFileSet).RestoringOnRefusal());
    AddStatic(TQ_ChannelState, {TQ_CategoryList_Channel_Management, kSelectOnly, true}, state_,
              Signaler(this, &CChannel::OnStateSet, &CChannel::GetChannelState));
    AddStatic(TQ_Usage, {0, TQ_LEVEL_PRIVATE}, usage_);
    AddStatic(TQ_QPXRevision, {0, kPrivateReadOnly}, revision_);

    constexpr uint32_t kCategory = TQ_CategoryList_Exception_Management;
    const CParameterBinder timeout = Signaler(this, &CChannel::OnTimeoutSet).RestoringOnRefusal();
    AddStatic(TQ_AcqTimeout_ms, {kCategory, TQ_LEVEL_EXPERT}, acqTimeoutMs_, timeout);
    AddUnnumbered("Timeout", {kCategory, TQ_LEVEL_PRIVATE}, acqTimeoutMs_, timeout);
    AddStatic(TQ_OverrunCount, {kCategory, TQ_LEVEL_PRIVATE}, overrunCount_);
}

void CChannel::AddCounterParameters()
{
    constexpr uint32_t kCategory = TQ_CategoryList_Acquisition_Control;
    AddStatic(TQ_GrabCount, {kCategory, TQ_LEVEL_PRIVATE}, grabCount_,
              {[this](CParameter& value, uint32_t) { return SetGrabCount(value.Int()); },
               [this](CParameter& value, uint32_t) { return GetGrabCount(value); }});
    AddStatic(TQ_RemainingGrab, {kCategory, kPrivateReadOnly}, remainingGrab_);
    AddStatic(TQ_ElapsedGrab, {kCategory, kPrivateReadOnly}, elapsedGrab_);
    AddStatic(TQ_GrabDuration_us, {0, TQ_LEVEL_PRIVATE}, grabDurationUs_);
}

TqStatus CChannel::BindParameters()
{
    TQ_TRY(CClusterMgr::BindParameters());
    revision_.Store(GetModel()->revision);
    elapsedFrames_ = FindValue<CIntegerParameter>("Elapsed_Fr");
    remainingFrames_ = FindValue<CIntegerParameter>("Remaining_Fr");
    sequenceLength_ = FindValue<CIntegerParameter>("SeqLength_Ph");

    const auto getRate = [this](CParameter& value, uint32_t) { return value.Assign(frameRate_.RateHz()); };
    const auto getConsistency = [this](CParameter& value, uint32_t) {
        const bool isConsistent = CheckAcquisitionMode() == TQ_OK;
        return value.Assign(isConsistent ? TQ_ParamsConsistency_CONSISTENT
                                         : TQ_ParamsConsistency_INCONSISTENT);
    };
    Bind(FindParamById(TQ_FrameRate_Hz), {nullptr, getRate});
    Bind(FindParamById(TQ_PerSecond_Fr), {nullptr, getRate});
    Bind(FindParamById(TQ_ParamsConsistency), {nullptr, getConsistency});
    Bind(FindParamById(TQ_ForceTrig),
         {[this](CParameter& value, uint32_t) { return RunActiveCode(value.Int()); }});
    return TQ_OK;
}

TqStatus CChannel::OnCamFileSet(CParameter&, uint32_t)
{
    return LoadCameraFile(camFile_.Value(), *this);
}

TqStatus CChannel::OnTimeoutSet(CParameter&, uint32_t)
{
    if (acqTimeoutMs_.Value() == TQ_INFINITE)
        acqTimeoutMs_.Store(kEndless);
    return acqTimeoutMs_.Value() >= kEndless && acqTimeoutMs_.Value() <= INT32_MAX ? TQ_OK : TQ_RANGE_ERROR;
}

TqStatus CChannel::CheckAcquisitionMode() const
{
    const CParameter* chosen = GetParameter(FindParamById(TQ_AcquisitionMode));
    const CParameter* required = FindValue<CParameter>("RequiredAcquisitionMode");
    return chosen && required && chosen->Int() != required->Int() ? TQ_PARAMETER_INCONSISTENCY : TQ_OK;
}

// ---- The state machine ----

TqStatus CChannel::OnStateSet(CParameter& value, uint32_t element)
{
    ++stateSetCount_;
    return SetChannelState(value, element);
}

TqStatus CChannel::SetChannelState(CParameter&, uint32_t)
{
    if (!board_)
        return IsWanted() ? FallBackToIdle(TQ_NO_BOARD_FOUND) : TQ_OK;
    switch (State()) {
    case TQ_ChannelState_IDLE: return Stop();
    case TQ_ChannelState_READY: return PrepareAndStart();
    case TQ_ChannelState_ACTIVE: return MakeActive();
    default: return StopAndRelease();
    }
}

TqStatus CChannel::MakeActive()
{
    // An activity that is about to end would swallow the request.
    if (acquisitionState_ == AcquisitionState::Ending || acquisitionState_ == AcquisitionState::Stopping) {
        const uint64_t setCount = stateSetCount_;
        WaitForEndOfActivity();
        if (setCount != stateSetCount_ || IsRetired())
            return TQ_OK;
        StoreState(TQ_ChannelState_ACTIVE);
        if (acquisitionState_ == AcquisitionState::Idle)
            return SetChannelState(state_, 0);
    }
    const TqStatus status = GetGrabCount(grabCount_);
    return status != TQ_OK || grabCount_.Value() == 0 ? FallBackToIdle(status) : PrepareAndStart();
}

TqStatus CChannel::PrepareAndStart()
{
    bool isArmed = false;
    TqStatus status = Guarded([&] { return Prepare(isArmed); });
    if (status == TQ_OK && isArmed)
        status = Guarded([this] { return Start(); });
    if (status == TQ_OK)
        return TQ_OK;
    if (isArmed)
        ReleaseAcquisitionResources();
    return FallBackToIdle(status);
}

TqStatus CChannel::FallBackToIdle(TqStatus status)
{
    StoreState(TQ_ChannelState_IDLE);
    if (acquisitionState_ != AcquisitionState::Idle)
        Stop();
    return status;
}

TqStatus CChannel::StopAndRelease()
{
    const int32_t wanted = State();
    const uint64_t setCount = stateSetCount_;
    TQ_TRY(Stop());
    if (setCount != stateSetCount_ || IsRetired())
        return TQ_OK;
    StoreState(wanted);
    // A release that has to wait for another channel is made when that one next asks for it.
    const TqStatus status = ReleaseBoardResources(true);
    return status == TQ_TIMEOUT ? TQ_OK : status;
}

// ---- Activities ----

void CChannel::BeginActivity()
{
    elapsedGrab_.Store(0);
    remainingGrab_.Store(grabCount_.Value());
    ResetSequenceCounters();
    ResetFrameRate();
    isLastFrame_ = false;
    hasWaitTimedOut_ = false;
    acquisitionState_ = AcquisitionState::Running;
}

void CChannel::EndChannelActivity()
{
    acquisitionState_ = AcquisitionState::Idle;
    if (State() == TQ_ChannelState_ACTIVE)
        StoreState(TQ_ChannelState_IDLE);
    {
        const std::lock_guard lock(endMutex_);
        ++endedCount_;
    }
    ended_.notify_all();
    NotifySignal(TQ_SIG_END_CHANNEL_ACTIVITY);
}

uint32_t CChannel::WaitTimeoutMs() const
{
    return acqTimeoutMs_.Value() == kEndless ? kDefaultTimeoutMs
                                             : static_cast<uint32_t>(acqTimeoutMs_.Value());
}

bool CChannel::WaitForEndOfActivity(EndWait wait)
{
    if (acquisitionState_ == AcquisitionState::Idle)
        return true;
    if (wait == EndWait::Again)
        hasWaitTimedOut_ = false;
    // The count changes only under both locks, so either is enough for reading it.
    const uint64_t countBefore = endedCount_;
    const auto hasEnded = [&] { return endedCount_ != countBefore; };
    if (!hasWaitTimedOut_) {
        const std::chrono::milliseconds timeout(WaitTimeoutMs());
        const CParameterLock::Released released(GetLock());
        std::unique_lock lock(endMutex_);
        ended_.wait_for(lock, timeout, hasEnded);
    }
    hasWaitTimedOut_ |= !hasEnded();
    return hasEnded();
}

void CChannel::ResetSequenceCounters()
{
    if (elapsedFrames_)
        elapsedFrames_->Store(0);
    if (remainingFrames_)
        remainingFrames_->Store(sequenceLength_ ? std::max<int64_t>(sequenceLength_->Value(), 0) : 0);
}

void CChannel::UpdateFrameRate()
{
    frameRate_.AddFrame(FrameRateMeter::Clock::now());
    grabDurationUs_.Store(frameRate_.LastIntervalUs());
}

void CChannel::CompleteFrame(uint32_t position)
{
    UpdateFrameRate();
    CountUp(&elapsedGrab_);
    CountUp(elapsedFrames_);
    CountDown(&remainingGrab_);
    CountDown(remainingFrames_);
    isLastFrame_ |= remainingGrab_.Value() == 0;
    const TqHandle surface = CallSurface(position);
    NotifySignal(surface != 0 ? TQ_SIG_SURFACE_FILLED : TQ_SIG_CLUSTER_UNAVAILABLE, surface);
}

// ---- The acquisition thread ----

TqStatus CChannel::StartAcquisitionThread()
{
    return acquisitionThread_.Start(*board_, EventThread::Priority::Highest,
                                    [this](const KernelEvent& event) {
                                        // The frames go ahead of whoever comes to set something.
                                        GetLock().LockFirst();
                                        const std::lock_guard lock(GetLock(), std::adopt_lock);
                                        ProcessAcquisition(event);
                                    });
}

void CChannel::StopAcquisitionThread()
{
    const CParameterLock::Released released(GetLock());
    acquisitionThread_.Stop();
}

ModelPtr LoadChannelModel(std::string_view name, TqStatus status)
{
    std::string problem;
    ModelPtr model = CQPXModelCache::Load(name, &problem);
    if (!model)
        LogError("the channel model " + std::string(name) + " cannot be loaded: " + problem, status);
    return model;
}

} // namespace Driver
