// The interrupt routine only reads, acknowledges and latches; the main routine does the rest.
#include "vantor-video-bridge-zanthe/v3/V3Device.h"

namespace V3 {

bool CV3Device::ServiceInterrupt()
{
    const uint32_t flags = bridge_.ReadAndClearInterrupts();
    bool claimed = false;
    bool needsDpc = false;
    if (flags & PciBridge::kLocalInterrupt) {
        claimed = true;
        // The second engine's sources first, as the board raises them.
        for (uint32_t engine = model_.engineCount; engine-- > 0;)
            needsDpc |= HandleBoardInterrupt(engine);
    }
    const uint32_t dmaBits[kMaxEngines] = {PciBridge::kDma0Interrupt, PciBridge::kDma1Interrupt};
    for (uint32_t engine = 0; engine < model_.engineCount; ++engine) {
        if (flags & dmaBits[engine]) {
            claimed = true;
            needsDpc = true;
            LatchCompletions(engine);
        }
    }
    if (needsDpc && deferred_)
        deferred_->main.Queue();
    return claimed;
}

bool CV3Device::HandleBoardInterrupt(uint32_t engine)
{
    const uint32_t status = registers_.Read(AtEngine(kInterruptStatus, engine));
    bool latched = false;
    for (uint32_t side = 0; side < 2; ++side) {
        if (!(status & kChannelEventInterrupt[side]))
            continue;
        const uint32_t channel = engine * 2 + side;
        const Register events = ChannelRegister(channel, kChannelEvents);
        const uint32_t value = registers_.Read(events);
        AtomicOr(&channelEvents_[channel], value);
        registers_.Write(events, value & kEventAcknowledgeMask);
        latched = true;
    }
    if (status & kL2fInterrupt)
        EngineAt(engine).writer.OnInterrupt();
    for (uint32_t pair = 0; pair < 2; ++pair) {
        if (status & kLocalBusInterrupt[pair]) {
            const Register reg = AtEngine(kLocalBusReset[pair], engine);
            registers_.Write(reg, registers_.Read(reg) | 1);
        }
    }
    if (engine == 0 && status & kCommandInterrupt) {
        registers_.Write(kCommandControl, kCommandAcknowledge);
        if (deferred_)
            deferred_->command.Queue();
    }
    for (uint32_t side = 0; side < 2; ++side) {
        if (status & kSerialInterrupt[side] && ports_[engine * 2 + side])
            ports_[engine * 2 + side]->SerialAdapterInterrupt();
    }
    return latched;
}

void CV3Device::DiscardChannelEvents(uint32_t channel)
{
    RunApartFromInterrupt(InterruptHandle(), [&] {
        const Register events = ChannelRegister(channel, kChannelEvents);
        registers_.Write(events, registers_.Read(events) & kEventAcknowledgeMask);
        AtomicFetchAndClear(&channelEvents_[channel]);
        AtomicClearBits(&EngineAt(EngineOfChannel(channel)).completions, CompletionBit(channel));
    });
}

void CV3Device::LatchCompletions(uint32_t engine)
{
    Engine& state = EngineAt(engine);
    const uint32_t control = registers_.Read(AtEngine(kTransferControl, engine));
    AtomicOr(&state.completions, ~control & state.lastControl);
    state.lastControl = control;
}

// The latches are taken under the channel lock, the lock under which a start discards what the run
// before it left there. Taken before the lock, they could be handed to a run that started meanwhile.
void CV3Device::OnMainDpc(unsigned)
{
    const uint32_t eventChannels = model_.engineCount * 2;
    bool endsWait[kMaxEngines * 2] = {};
    {
        CDpcSpinLockGuard guard(channelLock_);
        for (uint32_t channel = 0; channel < eventChannels; ++channel) {
            if (const uint32_t events = AtomicFetchAndClear(&channelEvents_[channel]))
                endsWait[channel] = channels_[channel]->HandleChannelEvents(events);
        }
        uint32_t completions[kMaxEngines] = {};
        for (uint32_t engine = 0; engine < model_.engineCount; ++engine)
            completions[engine] = AtomicFetchAndClear(&EngineAt(engine).completions);
        for (uint32_t channel = 0; channel < eventChannels; ++channel) {
            if (completions[EngineOfChannel(channel)] & CompletionBit(channel))
                channels_[channel]->FinishTransfer();
        }
    }
    for (uint32_t channel = 0; channel < eventChannels; ++channel) {
        if (endsWait[channel])
            channels_[channel]->CancelTimer();
    }
}

} // namespace V3
