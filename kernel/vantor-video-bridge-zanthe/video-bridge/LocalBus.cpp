#include "vantor-video-bridge-zanthe/video-bridge/LocalBus.h"

namespace VideoBridge {

bool CLocalBus::LocalBusTransaction(uint32_t& word, LocalBus bus)
{
    CGuard turn(turn_);
    {
        CSpinLockGuard guard(lock_);
        word_ = word;
        bus_ = bus;
        stage_ = kRequested;
        answered_.Clear();
        RequestInterrupt();
    }
    answered_.WaitFor(kLongTimeoutMs);

    CSpinLockGuard guard(lock_);
    const bool answered = stage_ == kIdle;
    stage_ = kIdle;
    word = word_;
    return answered;
}

void CLocalBus::Advance()
{
    CDpcSpinLockGuard guard(lock_);
    if (stage_ == kIdle)
        return;
    if (registers_.Read(kLocalBusStatus) & ReadyBit()) {
        if (stage_ == kSent) {
            word_ = registers_.Read(kLocalBusData[bus_]);
            stage_ = kIdle;
            answered_.Set();
            return;
        }
        registers_.Write(kLocalBusStatus, ReadyBit());
        registers_.Write(kLocalBusData[bus_], word_);
        stage_ = kSent;
    }
    RequestInterrupt();
}

} // namespace VideoBridge
