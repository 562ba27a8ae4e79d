#pragma once

#include "Acquisition/ObjectHandler.h"
#include "Acquisition/Source.h"
#include "Acquisition/SurfaceInfo.h"
#include "Acquisition/Tessacq_Parameter.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zendrel::Tessacq {
struct SignalInfo;
} // namespace Zendrel::Tessacq

namespace Zendrel::TessacqStudio::Acquisition {

struct CameraSourceCreationInfo;
struct GrabberWaitJob;

/// A live source: one driver channel, of which it keeps the newest surface reserved.
///
/// No operation throws for a driver error. Those of the life cycle answer false and leave the reason
/// in the error text; queries answer 0, false or an empty text.
class CameraSource : public Source {
public:
    explicit CameraSource(SourceType::Type type);
    ~CameraSource() override;

    /// Creates and prepares the channel; may be run again after Clean. A failure leaves what was
    /// made so far for Clean or the destructor.
    virtual bool Init(CameraSourceCreationInfo& info);
    /// Stops the channel, detaches the observers and deletes the channel. Do not call it with the
    /// critical section held: it waits for the callback thread. A wait for the grabber goes on without the
    /// source, and deletes the channel once the driver's call returns.
    bool Clean() override;
    /// Joins the waits for a grabber that cleaned sources left and that are over. True when none is left:
    /// the driver may then be closed. The process's exit calls it.
    static bool EndLeftGrabberWaits();

    int GetWidth() override;
    int GetHeight() override;
    bool IsActive() const override;
    /// Waits up to a second for a stopped run that has not reported its end yet, and for as long as the
    /// channel's time-out for a grabber that another channel holds. Do not call it with the critical
    /// section held.
    bool SetActive() override;
    /// As SetActive, but a channel that must first get its grabber waits for it on a thread of its own:
    /// the answer is then true at once and the source shows that it waits. The observers are told when
    /// the wait ends; the GUI thread then calls EndGrabberWait. While the source waits, this does nothing.
    bool SetActiveInBackground();
    /// Whether the source waits for its grabber, which another channel holds, and has not been set idle.
    bool IsWaitingForGrabber() const { return grabberWait_ != GrabberWait::None && !grabberWaitDropped_; }
    /// Goes on with the start once the wait for the grabber has ended; false, with the reason in the error
    /// text, when the grabber did not come. True and nothing done while it waits or when it did not.
    bool EndGrabberWait();
    /// Whether this source would wait for `other`: both on one board, on the same connector or on two that
    /// share the grabber that `other` holds, `other` live and this one without its grabber.
    bool WaitsFor(const CameraSource& other) const;
    /// Refuses to start because `holder`, a live source of the studio, holds the grabber.
    void RefuseForHolder(const CameraSource& holder);
    /// The texts of a wait for the grabber, else those of the status.
    std::string GetStatusText(bool statusBar) const override;
    /// Does not wait for the channel to end its activity. A source that waits for its grabber is idle at
    /// once, and stays so when the grabber comes. Always answers false.
    bool SetIdle() override;
    /// Waits up to a second for the end of the activity, then detaches every observer.
    void SetIdleAndWait();
    /// Sets the live ones of `sources` idle at the same time, each on a thread of its own, since a channel
    /// takes up to a frame to stop, and waits for the end of their activity.
    static void SetIdleTogether(const std::vector<CameraSource*>& sources);

    /// The entry of the driver's callback thread.
    void OnCallback(Tessacq::Channel& channel, Tessacq::SignalInfo& info);

    /// "<camera file> on <board> (<connector>)".
    std::string CreateSourceName(bool withConnector) const;
    /// After a change of the channel's connector, a name that ends with the old one in brackets ends
    /// with the new one. True when the name changed. A name without that ending stays as it is.
    bool FollowConnector();
    /// Also lets go of the current surface when the colour format or the size has changed, so that an idle
    /// source shows no picture of another size, or when a read fails.
    SurfaceInfo RetrieveSurfaceInfo();
    /// The local time of the current image, fit for a file name or as on a clock.
    std::string GetTimeStamp(bool forFileName) const;
    /// The rate at which frames come now: the channel's measure while they come, and 0 before the first
    /// frame of a run and once they have stopped.
    double GetFrameRate() const;

    bool IsSoftTrigEnabled() const;
    /// Whether the first frame of a sequence can be triggered by software.
    bool CheckTrigMode() const;
    void GenerateTrigger();

    /// Whether the channel answers an integer read of the parameter.
    bool CheckForAvailability(TqParamId id) const;
    /// False when the channel has a white-balance operator and that did not succeed.
    bool IsWBOOk() const;
    /// Whether the white-balance mode uses the search area.
    bool HasWBORoi() const;
    /// The list is valid until the next call. Throws when the channel cannot be enumerated.
    std::vector<Tessacq_Parameter>* RetrievePrimarySettings();

    ObjectHandler channel_;
    /// Reserved while it is current. Use it only inside the critical section.
    ObjectHandler currentSurface_;
    std::string boardIdentifier_;
    std::string name_;
    /// The connector that the name ends with, in brackets.
    std::string namedConnector_;

protected:
    // The three handlers run on the callback thread, inside the critical section.
    virtual void OnSignalProcessing(Tessacq::SignalInfo& info);
    virtual void OnAcquisitionFailure(Tessacq::SignalInfo&) {}
    virtual void OnEndSourceActivity(Tessacq::SignalInfo&) {}

    // Steps of Init. One that answers false has set the status and the error text.
    virtual bool AssociateCamera(CameraSourceCreationInfo& info) = 0;
    virtual bool InitSourceState() = 0;
    virtual bool InitColorFormat(const std::string&) { return true; }

    virtual bool Start();
    virtual bool Stop();
    /// Runs in Start, just before the channel goes active.
    virtual void InitParameters() {}

    /// These run `step` and turn its error into the status Error, with the text for a source that
    /// cannot be created or cannot be started.
    bool RunCreationStep(const std::function<void()>& step);
    bool RunActivationStep(const std::function<void()>& step);

    /// Sets the channel active, waiting for its first image.
    void ActivateChannel();
    /// Waits up to a second when the channel still owes the end of an activity.
    void WaitForEndOfActivity();
    /// No callback runs after this. A derived destructor calls it first, while the handlers and what
    /// they use still exist.
    void DestroyChannel() noexcept;

    /// Set at the end of each activity of the channel, and reset before the next.
    const int event_;
    std::atomic<bool> stopRequested_ = false;

private:
    bool RunStep(const std::string& failureText, const std::function<void()>& step);

    void ResetValues();
    bool InitBoardTopology(CameraSourceCreationInfo& info);
    bool CreateChannel(CameraSourceCreationInfo& info);
    bool RegisterCallbackAndEvents();
    bool CreateCluster();
    bool InitIdentity(const CameraSourceCreationInfo& info);

    enum class GrabberWait { None, Waiting, Ended };
    /// What both ways of SetActive do first. False when the source is live, or waits, and nothing is left
    /// to do.
    bool PrepareStart();
    /// Whether the channel has yet to get its grabber.
    bool LacksGrabber() const;
    std::string ConnectorName() const;
    bool HoldsSameGrabber(int driverIndex, const CameraSource& other) const;
    /// On the thread of the wait.
    static void WaitForGrabber(const std::shared_ptr<GrabberWaitJob>& job);
    void ResumeGrabberWait();
    void JoinGrabberWait();
    /// Joins a wait that is over, or hands a wait and the channel over to the waits left behind.
    void LeaveGrabberWait() noexcept;

    bool MakeChannelStartable();
    std::string HeldGrabberText() const;
    void FreeChannel();
    void HandleEndOfActivity(Tessacq::SignalInfo& info);

    void UpdateCurrentSurface(Tessacq::Surface* surface);
    void FreeCurrentSurface();
    void ForgetCurrentSurface() noexcept;

    void ReadColorFormat(SurfaceInfo& info);
    void ReadGeometry(SurfaceInfo& info) const;

    std::atomic<bool> inSequence_ = false;
    /// When the callback thread took the newest frame of this run; the epoch before the first.
    std::atomic<std::chrono::steady_clock::time_point> lastFrameAt_{};
    /// The channel was set active and has not reported the end of that activity yet.
    std::atomic<bool> activityPending_ = false;
    /// The wait for the grabber that runs or has run. Started, joined or handed over on the GUI thread.
    std::shared_ptr<GrabberWaitJob> grabberWaitJob_;
    std::atomic<GrabberWait> grabberWait_ = GrabberWait::None;
    /// Set Idle came while the source waited: once the grabber comes, the source stays idle.
    std::atomic<bool> grabberWaitDropped_ = false;
    /// Why the wait failed, when the driver said so; read once it has ended.
    std::string grabberWaitFailure_;
    /// What the driver logged of this process during the wait, such as why the grabber did not come.
    std::string grabberWaitReasons_;
    /// The last Clean found the source failed, so the next Init starts in that state.
    bool recreated_ = false;
    std::string currentColorFormat_;
    /// The size of the images as last read, in pixels and lines.
    std::pair<int, int> currentSize_;
    std::vector<Tessacq_Parameter> primarySettings_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
