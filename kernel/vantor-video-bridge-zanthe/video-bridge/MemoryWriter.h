#pragma once

#include "framework/LocalMemory.h"
#include "vantor-video-bridge-zanthe/video-bridge/Registers.h"

namespace VideoBridge {

/// Writes on-board memory, one block at a time. The board interrupts when it can take a block, and
/// again when it has stored it.
class CMemoryWriter final : public Surfaces::CLocalMemoryWriter {
public:
    CMemoryWriter(const CMemoryResource& registers, const CMemoryResource& data)
        : registers_(registers), data_(data)
    {
    }

    bool WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes) override;

    /// Any context.
    bool IsBusy() const { return state_.Load() != kIdle; }
    /// The deferred half of the writer's interrupt.
    void Advance();

private:
    enum State : uint32_t { kIdle, kArmed, kDataWritten };

    void SendBlock();

    const CMemoryResource& registers_;
    const CMemoryResource& data_;
    CSemaphore turn_;
    CNotificationEvent done_;

    CSpinLock lock_; ///< guards the block below, and changes of state
    CAtomic<uint32_t> state_{kIdle};
    const void* source_ = nullptr;
    uint32_t localAddress_ = 0;
    uint32_t lengthBytes_ = 0;
};

} // namespace VideoBridge
