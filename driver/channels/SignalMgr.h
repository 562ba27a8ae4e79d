#pragma once

#include "channels/Channel.h"
#include "channels/SignalParameters.h"

namespace Driver {

constexpr uint32_t kChannelSignalCount = TQ_SIG_END_CHANNEL_ACTIVITY + 1;

/// The signals of a channel.
class CSignalMgr : public CChannel, public std::enable_shared_from_this<CSignalMgr> {
protected:
    explicit CSignalMgr(const ChannelSetup& setup);

    /// Start and stop the flow of signals to the sink.
    TqStatus Activate() override;
    TqStatus Deactivate() override;

    void NotifySignal(uint32_t signal, uint32_t info = 0) override;
    /// Keeps one signal back until just before the next signal 12.
    void DeferSignal(uint32_t signal) { deferredSignal_ = signal; }
    /// Keeps what has happened so far from waits for TQ_SIG_ANY, the only signal that it takes.
    TqStatus ResetSinkSignal(uint32_t signal);

private:
    TqStatus GenerateSignal(uint32_t signal);
    TqStatus OnPrioritySet(CParameter& value, uint32_t);

    CSignalParameters signalParameters_;
    CEnumParameter callbackPriority_{TQ_CallbackPriority, TQ_CallbackPriority_NORMAL};
    std::optional<uint32_t> deferredSignal_;
    bool isSignalling_ = false;
};

using ChannelPtr = std::shared_ptr<CSignalMgr>;

} // namespace Driver
