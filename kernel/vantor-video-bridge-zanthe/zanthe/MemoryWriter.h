#pragma once

#include "framework/LocalMemory.h"
#include "vantor-video-bridge-zanthe/zanthe/Registers.h"

namespace Zanthe {

/// Writes on-board memory one block at a time: the board interrupts when it can take the block, and
/// again once it has stored it.
class CMemoryWriter final : public Surfaces::CLocalMemoryWriter {
public:
    CMemoryWriter(const CMemoryResource& registers, const CMemoryResource& data)
        : registers_(registers), data_(data)
    {
    }

    /// Waits for the board, but gives up after kLongTimeoutMs and then withdraws the block.
    bool WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes) override;
    /// Does not wait for the board to store the block. `source` must live until it has.
    bool StartWrite(uint32_t localAddress, const void* source, uint32_t lengthBytes);

    /// Any context.
    bool IsBusy() const { return state_.Load() != kIdle; }
    /// The deferred half of the writer's interrupt.
    void Advance();

private:
    enum State : uint32_t { kIdle, kArmed, kDataWritten };

    bool Arm(uint32_t localAddress, const void* source, uint32_t lengthBytes, CNotificationEvent* waiter);

    const CMemoryResource& registers_;
    const CMemoryResource& data_;
    CSemaphore turn_;

    CSpinLock lock_; ///< guards the block below, and changes of state
    CAtomic<uint32_t> state_{kIdle};
    CNotificationEvent* waiter_ = nullptr;
    const void* source_ = nullptr;
    uint32_t localAddress_ = 0;
    uint32_t lengthBytes_ = 0;
};

} // namespace Zanthe
