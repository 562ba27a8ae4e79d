// The path by which blocks reach a V3 board's own memory: a request register, a ready interrupt, then
// target, length and the words through a FIFO port. Each DMA engine has its own.
#pragma once

#include "framework/Allocation.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/L2fController.h"
#include "framework/LocalMemory.h"
#include "vantor-video-bridge-zanthe/v3/V3Registers.h"

namespace V3 {

/// The registers of one engine's path. Any context.
class V3L2fController final : public L2fController {
public:
    V3L2fController(const CMemoryResource& registers, const CMemoryResource& fifo, uint32_t engine)
        : registers_(registers),
          fifo_(fifo),
          registerOffset_(engine * kEngineStride),
          fifoOffset_(engine * kFifoStride)
    {
    }

    void MaskInterrupt() override { registers_.Write(At(kL2fControl), kL2fDisarm); }
    void UnmaskInterrupt() override { registers_.Write(At(kL2fControl), kL2fArm); }
    void WriteCommand(uint32_t address, const void* words, uint32_t lengthBytes) override;
    void SetAddressAndLength(uint32_t address, uint32_t lengthBytes) override;
    bool IsReady() override { return registers_.Read(At(kL2fReady)) != 0; }
    void ClearReady() override { registers_.Read(At(kL2fControl)); }
    bool TestAndClearReady() override;

private:
    Register At(Register reg) const { return Register{reg.offset + registerOffset_}; }

    const CMemoryResource& registers_;
    const CMemoryResource& fifo_;
    uint32_t registerOffset_;
    uint32_t fifoOffset_;
};

/// Sends one block at a time: the interrupt says that the board is ready, the deferred routine pushes
/// the words, and a second interrupt says that the board has them.
class L2fWriter final : public Surfaces::CLocalMemoryWriter, CPinned {
public:
    explicit L2fWriter(L2fController& controller) : controller_(controller) {}

    /// Creates the deferred routine; false without memory.
    [[nodiscard]] bool Init();
    /// Stops the routine; a request still in flight fails.
    void Shutdown();

    /// Without `wait`, answers once the board has been asked, and the data must stay put until the next
    /// Write returns. With it, answers whether the board has taken the block. Process context.
    bool Write(const void* data, uint32_t lengthBytes, uint32_t address, bool wait);
    bool WriteLocalMemory(uint32_t localAddress, const void* source, uint32_t lengthBytes) override;
    /// Writes a block of any length in pieces, waiting only for the last.
    bool WriteBlock(const void* data, uint32_t address, uint32_t lengthBytes);

    /// The interrupt routine's half.
    void OnInterrupt();

private:
    enum State : uint32_t { kIdle, kIssued, kDataWritten };

    void Advance(unsigned);
    /// False when the block was no longer in flight. Under the lock.
    bool Withdraw();

    L2fController& controller_;
    COwned<CDeferredProcedureCall<L2fWriter>> dpc_;
    CSemaphore turn_; ///< taken while a block is in flight
    CSpinLock lock_;  ///< guards the block and the state

    CNotificationEvent* waiter_ = nullptr;
    const void* data_ = nullptr;
    uint32_t lengthBytes_ = 0;
    uint32_t address_ = 0;
    CAtomic<uint32_t> state_{kIdle};
};

} // namespace V3
