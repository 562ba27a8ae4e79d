#include "Acquisition/VSHSource.h"

#include "Acquisition/Attempt.h"
#include "Acquisition/SourceCreationInfo.h"
#include "portability/Event.h"
#include "tessacq_params.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr int kEndless = -1;
constexpr unsigned long kRecoveryPollMs = 1;

} // namespace

VSHSource::~VSHSource()
{
    DestroyChannel();
}

bool VSHSource::AssociateCamera(CameraSourceCreationInfo& info)
{
    return RunCreationStep([&] { channel_.SetParam(TQ_CamFile, info.GetCamFile()); });
}

bool VSHSource::InitColorFormat(const std::string& colorFormat)
{
    return RunCreationStep([&] { channel_.SetParam(TQ_ColorFormat, colorFormat); });
}

bool VSHSource::InitSourceState()
{
    return RunCreationStep([this] { channel_.SetParam(TQ_ChannelState, TQ_ChannelState_IDLE); });
}

void VSHSource::OnAcquisitionFailure(Tessacq::SignalInfo&)
{
    const bool endless = ValueOr(false, [this] { return channel_.Get<int>(TQ_FramesToAcquire) == kEndless; });
    status_ =
        endless && !stopRequested_ ? SourceStatus::AcquisitionFailureRetry : SourceStatus::AcquisitionFailure;
}

bool VSHSource::Recover()
{
    if (status_ != SourceStatus::AcquisitionFailureRetry)
        return true;
    if (WaitForSingleEvent(event_, kRecoveryPollMs) != Portability::kWaitSignalled)
        return false;

    stopRequested_ = false;
    Reset_Event(event_);
    return RunActivationStep([this] {
        ActivateChannel();
        NotifyObservers();
    });
}

} // namespace Zendrel::TessacqStudio::Acquisition
