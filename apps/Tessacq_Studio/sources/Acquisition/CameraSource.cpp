// The life cycle of a camera source. Its queries are in CameraSourceQueries.cpp.
#include "Acquisition/CameraSource.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/DriverReasons.h"
#include "Acquisition/SectionLock.h"
#include "Acquisition/SourceCreationInfo.h"
#include "binding/Board.h"
#include "binding/BoardList.h"
#include "binding/Channel.h"
#include "binding/Surface.h"
#include "portability/Event.h"
#include "tessacq_params.h"

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kSignals[] = {TQ_SIG_SURFACE_PROCESSING, TQ_SIG_ACQUISITION_FAILURE,
                            TQ_SIG_END_CHANNEL_ACTIVITY, TQ_SIG_START_ACQUISITION_SEQUENCE,
                            TQ_SIG_END_ACQUISITION_SEQUENCE};

constexpr int kSurfaceCount = 4;
constexpr unsigned long kEndOfActivityTimeoutMs = 1000;
constexpr int kManualReset = 1;

/// The file's name without its folder and its last extension.
std::string StemOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace

/// A wait for the grabber on a thread of its own. The driver cannot cut it short, so a source that is
/// cleaned meanwhile hands it its channel, which it deletes once the driver's call returns.
struct GrabberWaitJob {
    GrabberWaitJob(CameraSource* waiting, Tessacq::TessacqObject* waitingChannel)
        : source(waiting), channel(waitingChannel)
    {
    }

    std::mutex mutex;
    /// Null once the source has handed the wait over. Guarded by the mutex.
    CameraSource* source;
    Tessacq::TessacqObject* const channel;
    /// Owns the channel once the source has handed it over.
    ObjectHandler handedOver;
    std::thread thread;
    /// The thread has nothing left to do.
    std::atomic<bool> over = false;
};

namespace {

std::mutex leftWaitsMutex;
/// The waits that cleaned sources handed over, until they are over and joined.
std::vector<std::shared_ptr<GrabberWaitJob>> leftWaits;

} // namespace

CameraSource::CameraSource(SourceType::Type type) : Source(type), event_(Create_Event(kManualReset, 0)) {}

CameraSource::~CameraSource()
{
    DestroyChannel();
    Delete_Event(event_);
}

bool CameraSource::RunStep(const std::string& failureText, const std::function<void()>& step)
{
    const DriverReasons reasons;
    try {
        step();
        return true;
    } catch (const Zendrel::Exception& error) {
        const std::string why = reasons.Read();
        SetErrorText(failureText + "\n\n" + error.What() + (why.empty() ? "" : "\n\n" + why));
        status_ = SourceStatus::Error;
        return false;
    }
}

bool CameraSource::RunCreationStep(const std::function<void()>& step)
{
    return RunStep("Error: Cannot create source :\n", step);
}

bool CameraSource::RunActivationStep(const std::function<void()>& step)
{
    return RunStep("Error: cannot put source ACTIVE.", step);
}

// ---- Creation ----

bool CameraSource::Init(CameraSourceCreationInfo& info)
{
    ResetValues();
    if (info.GetValidDriverIndex() == -1) {
        SetErrorText("Error: No board matching BoardIdentifier !");
        status_ = SourceStatus::Error;
        return false;
    }

    const bool prepared = InitBoardTopology(info) && CreateChannel(info) && AssociateCamera(info) &&
                          RegisterCallbackAndEvents() && InitColorFormat(info.colorFormat_) &&
                          CreateCluster() && InitSourceState();
    if (!prepared)
        return false;

    status_ = std::exchange(recreated_, false) ? SourceStatus::AcquisitionFailure : SourceStatus::ImageNA;
    return InitIdentity(info);
}

void CameraSource::ResetValues()
{
    status_ = SourceStatus::Uninitialized;
    stopRequested_ = false;
    inSequence_ = false;
    activityPending_ = false;
    grabberWaitDropped_ = false;
    ForgetCurrentSurface();
    currentColorFormat_.clear();
    currentSize_ = {};
}

bool CameraSource::InitBoardTopology(CameraSourceCreationInfo& info)
{
    return info.boardTopology_.empty() ||
           RunCreationStep([&] { info.GetBoard().SetParam(TQ_BoardTopology, info.boardTopology_); });
}

bool CameraSource::CreateChannel(CameraSourceCreationInfo& info)
{
    return RunCreationStep([&] {
        Tessacq::Board* board = Tessacq::Boards.GetBoardByDriverIndex(info.GetValidDriverIndex());
        channel_.SetObject(new Tessacq::Channel(board, info.connector_.c_str()), true);
    });
}

bool CameraSource::RegisterCallbackAndEvents()
{
    return RunCreationStep([this] {
        for (const int signal : kSignals)
            channel_.GetChannel()->RegisterCallback(this, &CameraSource::OnCallback, signal);
        for (const int signal : kSignals)
            channel_.SetParam(TQ_SignalEnable + signal, TQ_SignalEnable_ON);
    });
}

bool CameraSource::CreateCluster()
{
    return RunCreationStep([this] { channel_.SetParam(TQ_SurfaceCount, kSurfaceCount); });
}

bool CameraSource::InitIdentity(const CameraSourceCreationInfo& info)
{
    name_ = info.name_.empty() ? CreateSourceName(true) : info.name_;
    namedConnector_ = ValueOr(std::string(), [this] { return channel_.Get<std::string>(TQ_Connector); });
    return RunCreationStep([this] { channel_.GetParam(TQ_BoardIdentifier, boardIdentifier_); });
}

bool CameraSource::FollowConnector()
{
    const std::string connector =
        ValueOr(namedConnector_, [this] { return channel_.Get<std::string>(TQ_Connector); });
    if (connector == namedConnector_)
        return false;
    const std::string ending = " (" + std::exchange(namedConnector_, connector) + ")";
    if (!name_.ends_with(ending))
        return false;
    name_.replace(name_.size() - ending.size(), ending.size(), " (" + connector + ")");
    return true;
}

std::string CameraSource::CreateSourceName(bool withConnector) const
{
    return ValueOr(std::string(), [&] {
        std::string name = StemOf(channel_.Get<std::string>(TQ_CamFile));
        name += " on " + channel_.Get<std::string>(TQ_BoardIdentifier);
        if (withConnector)
            name += " (" + channel_.Get<std::string>(TQ_Connector) + ")";
        return name;
    });
}

// ---- Starting and stopping ----

bool CameraSource::IsActive() const
{
    return status_ != SourceStatus::Uninitialized &&
           ValueOr(false, [this] { return channel_.Get<int>(TQ_ChannelState) == TQ_ChannelState_ACTIVE; });
}

bool CameraSource::SetActive()
{
    if (!PrepareStart())
        return true;
    Reset_Event(event_);
    return Start();
}

bool CameraSource::SetActiveInBackground()
{
    if (!PrepareStart())
        return true;
    if (!LacksGrabber()) {
        Reset_Event(event_);
        return Start();
    }
    // As a start would, and so that the canvas says that the source waits, not what it showed last.
    FreeCurrentSurface();
    status_ = SourceStatus::Waiting;
    grabberWaitDropped_ = false;
    grabberWait_ = GrabberWait::Waiting;
    NotifyObservers();
    grabberWaitJob_ = std::make_shared<GrabberWaitJob>(this, channel_.GetChannel());
    grabberWaitJob_->thread = std::thread(&CameraSource::WaitForGrabber, grabberWaitJob_);
    return true;
}

bool CameraSource::PrepareStart()
{
    if (grabberWait_ != GrabberWait::None) {
        ResumeGrabberWait();
        return false;
    }
    if (IsActive() || status_ == SourceStatus::AcquisitionFailureRetry)
        return false;
    // The channel reports the end of a stopped run later, on the callback thread. Arriving after this
    // start, that report would end the new run: a frame grabber's channel would be freed.
    WaitForEndOfActivity();
    return true;
}

void CameraSource::ResumeGrabberWait()
{
    if (!grabberWaitDropped_.exchange(false))
        return;
    status_ = SourceStatus::Waiting;
    NotifyObservers();
}

bool CameraSource::LacksGrabber() const
{
    // A frame grabber's channel is freed at the end of each run, and gives its grabber up with it.
    return ValueOr(false, [this] {
        const int state = channel_.Get<int>(TQ_ChannelState);
        return state == TQ_ChannelState_ORPHAN || state == TQ_ChannelState_FREE;
    });
}

/// The driver steps out of the channel's lock while it waits, so the GUI thread can still read and set
/// the channel's parameters.
void CameraSource::WaitForGrabber(const std::shared_ptr<GrabberWaitJob>& job)
{
    const DriverReasons reasons;
    std::string failure;
    try {
        ObjectHandler(job->channel, false).SetParam(TQ_ChannelState, TQ_ChannelState_READY);
    } catch (const Zendrel::Exception& error) {
        failure = error.What();
    }
    std::unique_lock lock(job->mutex);
    if (CameraSource* source = job->source) {
        const SectionLock section(source->criticalSection_);
        source->grabberWaitFailure_ = failure;
        source->grabberWaitReasons_ = reasons.Read();
        source->grabberWait_ = GrabberWait::Ended;
        source->NotifyObservers();
        return;
    }
    lock.unlock();
    // Its source is gone: the channel goes too, and with it any grabber that it got.
    job->handedOver.Release();
    job->over = true;
}

bool CameraSource::EndGrabberWait()
{
    if (grabberWait_ != GrabberWait::Ended)
        return true;
    JoinGrabberWait();
    if (grabberWaitDropped_.exchange(false)) {
        // A ready channel would keep the grabber from everyone else; an idle one gives it up when asked.
        if (grabberWaitFailure_.empty() && !LacksGrabber())
            Attempt([this] { channel_.SetParam(TQ_ChannelState, TQ_ChannelState_IDLE); });
        return true;
    }

    const std::string why = grabberWaitReasons_.empty() ? "" : "\n\n" + grabberWaitReasons_;
    if (!grabberWaitFailure_.empty()) {
        SetErrorText("Error: cannot put source ACTIVE.\n\n" + grabberWaitFailure_ + why);
        status_ = SourceStatus::Error;
        if (type_ == (SourceType::Camera | SourceType::FrameGrabber))
            FreeChannel();
        return false;
    }
    if (LacksGrabber()) {
        SetErrorText("Error: cannot put source in READY state." + HeldGrabberText() + why);
        status_ = SourceStatus::GrabberUnavailable;
        NotifyObservers();
        return false;
    }
    Reset_Event(event_);
    return Start();
}

void CameraSource::JoinGrabberWait()
{
    if (grabberWaitJob_ && grabberWaitJob_->thread.joinable())
        grabberWaitJob_->thread.join();
    grabberWaitJob_.reset();
    grabberWait_ = GrabberWait::None;
}

void CameraSource::LeaveGrabberWait() noexcept
{
    if (grabberWaitJob_) {
        const std::lock_guard lock(grabberWaitJob_->mutex);
        if (grabberWait_ == GrabberWait::Waiting) {
            // No signal comes while the channel waits for its grabber, and none may reach this source
            // once it has gone.
            for (const int signal : kSignals)
                Attempt([&] { channel_.GetChannel()->UnregisterCallback(signal); });
            grabberWaitJob_->handedOver.SetObject(channel_.Detach(), true);
            grabberWaitJob_->source = nullptr;
            grabberWait_ = GrabberWait::None;
            const std::lock_guard left(leftWaitsMutex);
            leftWaits.push_back(std::move(grabberWaitJob_));
            return;
        }
    }
    JoinGrabberWait();
}

bool CameraSource::EndLeftGrabberWaits()
{
    const std::lock_guard lock(leftWaitsMutex);
    std::erase_if(leftWaits, [](const std::shared_ptr<GrabberWaitJob>& job) {
        if (!job->over)
            return false;
        job->thread.join();
        return true;
    });
    return leftWaits.empty();
}

std::string CameraSource::ConnectorName() const
{
    return ValueOr(std::string(), [this] { return channel_.Get<std::string>(TQ_Connector); });
}

bool CameraSource::WaitsFor(const CameraSource& other) const
{
    if (&other == this || !other.IsActive() || !LacksGrabber())
        return false;
    const auto board = [](const CameraSource& source) {
        return ValueOr(-1, [&] { return source.channel_.Get<int>(TQ_DriverIndex); });
    };
    const int driverIndex = board(*this);
    if (driverIndex < 0 || driverIndex != board(other))
        return false;
    const std::string connector = ConnectorName();
    return (!connector.empty() && connector == other.ConnectorName()) || HoldsSameGrabber(driverIndex, other);
}

/// Where connectors share a grabber, the channel names its grabber and the board the connector that holds
/// each one: `other`, on another connector, holds this one's grabber when the board names its connector.
bool CameraSource::HoldsSameGrabber(int driverIndex, const CameraSource& other) const
{
    const auto grabber = [](const CameraSource& source) {
        return ValueOr(-1, [&] {
            int value = -1;
            source.channel_.GetChannel()->GetParam("Grabber", value);
            return value;
        });
    };
    const int shared = grabber(*this);
    if (shared < 0 || shared != grabber(other))
        return false;
    return ValueOr(false, [&] {
        int owner = 0;
        Tessacq::Boards.GetBoardByDriverIndex(driverIndex)
            ->GetParam(("GrabberOwner:" + std::to_string(shared)).c_str(), owner);
        return owner != 0 && owner == other.channel_.Get<int>(TQ_Connector);
    });
}

void CameraSource::RefuseForHolder(const CameraSource& holder)
{
    SetErrorText("Error: cannot put source in READY state. The grabber of connector " + ConnectorName() +
                 " is held by the source \"" + holder.name_ +
                 "\", which is live in another window. Set that source idle first.");
    status_ = SourceStatus::GrabberUnavailable;
    NotifyObservers();
}

std::string CameraSource::GetStatusText(bool statusBar) const
{
    if (!IsWaitingForGrabber())
        return Source::GetStatusText(statusBar);
    return statusBar ? "Waiting for the grabber" : "Waiting for the grabber of connector " + namedConnector_;
}

bool CameraSource::Start()
{
    status_ = SourceStatus::OK;
    stopRequested_ = false;
    lastFrameAt_ = std::chrono::steady_clock::time_point();

    bool startable = false;
    const bool completed = RunActivationStep([&] {
        startable = MakeChannelStartable();
        if (startable) {
            status_ = SourceStatus::Waiting;
            InitParameters();
            FreeCurrentSurface();
            ActivateChannel();
        } else {
            SetErrorText("Error: cannot put source in READY state." + HeldGrabberText());
            status_ = SourceStatus::GrabberUnavailable;
        }
        NotifyObservers();
    });

    if (!completed && type_ == (SourceType::Camera | SourceType::FrameGrabber)) {
        FreeCurrentSurface();
        FreeChannel();
    }
    return completed && startable;
}

/// Names the connector whose grabber another channel holds, or nothing when the channel cannot say.
std::string CameraSource::HeldGrabberText() const
{
    const std::string connector = ConnectorName();
    return connector.empty() ? std::string()
                             : " The grabber of connector " + connector + " is held by another channel.";
}

/// False when the channel cannot get its grabber.
bool CameraSource::MakeChannelStartable()
{
    switch (channel_.Get<int>(TQ_ChannelState)) {
    case TQ_ChannelState_ACTIVE: channel_.SetParam(TQ_ChannelState, TQ_ChannelState_IDLE); return true;
    case TQ_ChannelState_ORPHAN:
        channel_.SetParam(TQ_ChannelState, TQ_ChannelState_READY);
        return channel_.Get<int>(TQ_ChannelState) != TQ_ChannelState_ORPHAN;
    default: return true;
    }
}

void CameraSource::ActivateChannel()
{
    // Both go first: a short activity can be over before the write returns.
    status_ = SourceStatus::Waiting;
    activityPending_ = true;
    try {
        channel_.SetParam(TQ_ChannelState, TQ_ChannelState_ACTIVE);
    } catch (...) {
        activityPending_ = false;
        throw;
    }
}

void CameraSource::FreeChannel()
{
    Attempt([this] { channel_.SetParam(TQ_ChannelState, TQ_ChannelState_FREE); });
}

bool CameraSource::SetIdle()
{
    if (grabberWait_ != GrabberWait::None) {
        // The driver's wait cannot be cut short; the source stays idle once it is over, and lets go of
        // the grabber if it came.
        if (!grabberWaitDropped_.exchange(true)) {
            status_ = SourceStatus::ImageNA;
            NotifyObservers();
        }
        return false;
    }
    if (IsActive() || status_ == SourceStatus::AcquisitionFailureRetry)
        Stop();
    return false;
}

bool CameraSource::Stop()
{
    const SectionLock lock(criticalSection_);
    if (status_ == SourceStatus::AcquisitionFailureRetry)
        status_ = SourceStatus::AcquisitionFailure;
    stopRequested_ = true;
    return RunStep("Error: cannot put source IDLE.", [this] {
        if (channel_.Get<int>(TQ_ChannelState) == TQ_ChannelState_ACTIVE)
            channel_.SetParam(TQ_ChannelState, TQ_ChannelState_IDLE);
    });
}

void CameraSource::WaitForEndOfActivity()
{
    if (activityPending_)
        WaitForSingleEvent(event_, kEndOfActivityTimeoutMs);
    // The callback that reports the end holds the section until it has set the event.
    const SectionLock lock(criticalSection_);
}

void CameraSource::SetIdleAndWait()
{
    const bool wasActive = IsActive();
    SetIdle();
    if (wasActive)
        WaitForEndOfActivity();

    const SectionLock lock(criticalSection_);
    observers_.clear();
}

void CameraSource::SetIdleTogether(const std::vector<CameraSource*>& sources)
{
    std::vector<std::thread> stops;
    for (CameraSource* source : sources)
        if (source->IsActive() || source->status_ == SourceStatus::AcquisitionFailureRetry)
            stops.emplace_back([source] { source->SetIdle(); });
    for (std::thread& stop : stops)
        stop.join();
    for (CameraSource* source : sources)
        source->WaitForEndOfActivity();
}

// ---- Tear-down ----

bool CameraSource::Clean()
{
    if (status_ == SourceStatus::Uninitialized)
        return true;
    if (status_ == SourceStatus::RecreateRequired)
        recreated_ = true;

    LeaveGrabberWait();
    SetIdleAndWait();
    FreeCurrentSurface();
    if (!Attempt([this] { channel_.SetObject(nullptr, false); }))
        SetErrorText("Error: source deletion failed.");
    // A late callback may have made another surface current, which went with the channel.
    ForgetCurrentSurface();
    status_ = SourceStatus::Uninitialized;
    return true;
}

void CameraSource::DestroyChannel() noexcept
{
    LeaveGrabberWait();
    channel_.Release();
    ForgetCurrentSurface();
}

// ---- The callback thread ----

void CameraSource::OnCallback(Tessacq::Channel&, Tessacq::SignalInfo& info)
{
    const SectionLock lock(criticalSection_);
    switch (info.Signal) {
    case TQ_SIG_SURFACE_PROCESSING:
        status_ = SourceStatus::OK;
        lastFrameAt_ = std::chrono::steady_clock::now();
        OnSignalProcessing(info);
        break;
    case TQ_SIG_ACQUISITION_FAILURE:
        OnAcquisitionFailure(info);
        FreeCurrentSurface();
        break;
    case TQ_SIG_END_CHANNEL_ACTIVITY: HandleEndOfActivity(info); break;
    case TQ_SIG_START_ACQUISITION_SEQUENCE: inSequence_ = true; return;
    case TQ_SIG_END_ACQUISITION_SEQUENCE: inSequence_ = false; return;
    default: return;
    }
    NotifyObservers();
}

void CameraSource::HandleEndOfActivity(Tessacq::SignalInfo& info)
{
    inSequence_ = false;
    // One step, so that the Error of a start that has just failed is not overwritten.
    SourceStatus::Type waiting = SourceStatus::Waiting;
    if (status_.compare_exchange_strong(waiting, SourceStatus::ImageNA))
        FreeCurrentSurface();
    OnEndSourceActivity(info);
    activityPending_ = false;
    Set_Event(event_);
}

void CameraSource::OnSignalProcessing(Tessacq::SignalInfo& info)
{
    UpdateCurrentSurface(info.Surface);
}

// ---- The current surface ----

void CameraSource::UpdateCurrentSurface(Tessacq::Surface* surface)
{
    const SectionLock lock(criticalSection_);
    FreeCurrentSurface();
    currentSurface_.SetObject(surface, false);
    Attempt([this] { currentSurface_.GetSurface()->Reserve(); });
}

void CameraSource::FreeCurrentSurface()
{
    const SectionLock lock(criticalSection_);
    if (currentSurface_.IsObjectAvailable())
        Attempt([this] { currentSurface_.GetSurface()->Free(); });
    currentSurface_.Release();
}

void CameraSource::ForgetCurrentSurface() noexcept
{
    const SectionLock lock(criticalSection_);
    currentSurface_.Release();
}

} // namespace Zendrel::TessacqStudio::Acquisition
