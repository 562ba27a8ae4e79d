#pragma once

#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

enum LocalBus : uint32_t { kDecoderBus = 0, kPsocBus = 1 };

/// The serial buses behind the FPGA. A word carries a 24-bit address above one byte of data.
class CLocalBus {
public:
    explicit CLocalBus(const CMemoryResource& registers) : registers_(registers) {}

    /// Sends `word` and replaces it by the answer. False when none comes in time. Process context;
    /// callers take turns.
    [[nodiscard]] bool LocalBusTransaction(uint32_t& word, LocalBus bus);

    /// The deferred half of both buses' interrupts.
    void Advance();

private:
    enum Stage { kIdle, kRequested, kSent };

    void RequestInterrupt() const { registers_.Write(kPeripheralControl, ReadyBit()); }
    uint32_t ReadyBit() const { return kInterruptWhenReady << kLocalBusShift[bus_]; }

    const CMemoryResource& registers_;
    CMutex turn_;
    CNotificationEvent answered_;

    CSpinLock lock_; ///< guards the transaction below
    Stage stage_ = kIdle;
    LocalBus bus_ = kDecoderBus;
    uint32_t word_ = 0;
};

} // namespace VideoBridge
