#include "channels/SignalMgr.h"

namespace Driver {

CSignalMgr::CSignalMgr(const ChannelSetup& setup)
    : CChannel(setup), signalParameters_(*this, *sink_, std::bind_front(&CSignalMgr::GenerateSignal, this))
{
    AddStatic(TQ_CallbackPriority, {TQ_CategoryList_Signaling, TQ_LEVEL_EXPERT}, callbackPriority_,
              CParameterSignaler(this, &CSignalMgr::OnPrioritySet));
}

TqStatus CSignalMgr::Activate()
{
    sink_->SetSurfaceSource(weak_from_this());
    isSignalling_ = true;
    return TQ_OK;
}

TqStatus CSignalMgr::Deactivate()
{
    isSignalling_ = false;
    return TQ_OK;
}

void CSignalMgr::NotifySignal(uint32_t signal, uint32_t info)
{
    if (!isSignalling_)
        return;
    if (signal == TQ_SIG_END_CHANNEL_ACTIVITY && deferredSignal_)
        sink_->Post(*std::exchange(deferredSignal_, std::nullopt), 0);
    if (signal != TQ_SIG_SURFACE_FILLED) {
        sink_->Post(signal, info);
        return;
    }
    // More occurrences of signal 1 than there are surfaces could only hold up the other signals.
    sink_->Post(signal, info, std::max(Transfers().size(), CSignalSink::kDefaultBacklog));
    sink_->Post(TQ_SIG_SURFACE_PROCESSING, info, Transfers().size());
}

TqStatus CSignalMgr::ResetSinkSignal(uint32_t signal)
{
    if (signal != TQ_SIG_ANY || !isSignalling_)
        return TQ_INTERNAL_ERROR;
    sink_->ResetAnySignal();
    return TQ_OK;
}

TqStatus CSignalMgr::GenerateSignal(uint32_t signal)
{
    // These two would have no surface to tell of.
    if (signal == TQ_SIG_SURFACE_PROCESSING || signal == TQ_SIG_SURFACE_FILLED)
        return TQ_INVALID_VALUE;
    sink_->Post(signal, 0);
    return TQ_OK;
}

TqStatus CSignalMgr::OnPrioritySet(CParameter& value, uint32_t)
{
    sink_->SetCallbackPriority(value.Int());
    return TQ_OK;
}

} // namespace Driver
