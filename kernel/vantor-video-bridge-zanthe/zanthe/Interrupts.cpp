// The interrupt routine only acknowledges, latches bits and queues the deferred routines.
#include "framework/CriticalSection.h"
#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

namespace Zanthe {

bool CZantheDevice::ServiceInterrupt()
{
    const uint32_t bridgeStatus = bridgeRegisters_.Read(Plx::kInterruptControl);
    const bool isLocal = bridgeStatus & Plx::kLocalInterruptActive;
    const bool isDma = bridgeStatus & Plx::kDmaInterruptActive[0];
    if (isLocal)
        ServiceFpga();
    if (isDma) {
        const uint8_t command = bridgeRegisters_.Read8(Plx::kDmaCommand[0]);
        bridgeRegisters_.Write8(Plx::kDmaCommand[0], (command & Plx::kDmaEnable) | Plx::kDmaClearInterrupt);
        const uint32_t readBack = registers_.Read(kTransferControl);
        AtomicOr(&pendingTransfersDone_, ~readBack & previousTransferControl_);
        previousTransferControl_ = readBack;
        deferred_->main.Queue();
    }
    return isLocal || isDma;
}

void CZantheDevice::ServiceFpga()
{
    uint32_t status = registers_.Read(kInterruptStatus);
    for (uint32_t connector = 0; connector < kGrabberCount; ++connector) {
        if (status & kConnectorInterrupt[connector]) {
            const uint32_t bits = registers_.Read(kConnectorStatus[connector]);
            AtomicOr(&pendingConnectors_[connector], bits);
            registers_.Write(kConnectorStatus[connector], bits);
        }
    }
    if (status & kSecondControlInterrupt) {
        registers_.Write(kSecondControl, kSecondControlAcknowledge);
        registers_.Write(kSerialMemoryControl, kSerialMemoryArm);
        status = registers_.Read(kInterruptStatus);
    }
    if (status & kSerialMemoryInterrupt) {
        registers_.Write(kSerialMemoryControl, 0);
        deferred_->serialMemory.Queue();
    }
    if (status & kWriterInterrupt) {
        registers_.Write(kWriterControl, kWriterAcknowledge);
        if (writer_.IsBusy())
            deferred_->writer.Queue();
    }
    if (status & kStatusInterrupt) {
        const uint32_t bits = registers_.Read(kStatus);
        registers_.Write(kStatus, bits | kStatusEnable);
        AtomicOr(&pendingStatus_, bits);
        deferred_->status.Queue();
    }
    if (status & kAnyConnectorInterrupt)
        deferred_->main.Queue();
}

// The words are taken under the grabber lock, so a grabber that starts meanwhile has discarded what was
// reported before its run; and the connectors' first, since a frame ends before its chain finishes.
void CZantheDevice::OnMain(unsigned)
{
    CDpcSpinLockGuard guard(acquisition_.Lock());
    uint32_t connectorBits[kGrabberCount];
    for (uint32_t connector = 0; connector < kGrabberCount; ++connector)
        connectorBits[connector] = AtomicFetchAndClear(&pendingConnectors_[connector]);
    const uint32_t doneBits = AtomicFetchAndClear(&pendingTransfersDone_);

    for (uint32_t connector = 0; connector < kGrabberCount; ++connector)
        acquisition_.ServiceConnector(connector, connectorBits[connector]);
    acquisition_.ServiceTransfersDone(doneBits);
}

uint32_t CZantheDevice::DiscardLeftovers(uint32_t connector, uint32_t grabber)
{
    uint32_t status = 0;
    RunApartFromInterrupt(InterruptHandle(), [&] {
        if (connector < kGrabberCount) {
            status = registers_.Read(kConnectorStatus[connector]);
            if (status != 0)
                registers_.Write(kConnectorStatus[connector], status);
            status |= AtomicFetchAndClear(&pendingConnectors_[connector]);
            const uint32_t reports =
                1u << (kFirstTimingBit + connector) | 1u << (kFirstStoppedBit + connector);
            if (const uint32_t reported = registers_.Read(kStatus) & reports)
                registers_.Write(kStatus, reported | kStatusEnable);
            AtomicClearBits(&pendingStatus_, reports);
        }
        AtomicClearBits(&pendingTransfersDone_, kRunBit << (kGrabberShift * grabber));
    });
    return status;
}

void CZantheDevice::ForgetPending()
{
    for (uint32_t& word : pendingConnectors_)
        AtomicFetchAndClear(&word);
    AtomicFetchAndClear(&pendingTransfersDone_);
    AtomicFetchAndClear(&pendingStatus_);
    previousTransferControl_ = 0;
}

} // namespace Zanthe
