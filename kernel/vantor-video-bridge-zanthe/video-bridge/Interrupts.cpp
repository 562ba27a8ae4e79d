// The interrupt routine only acknowledges, latches bits and queues the deferred routines.
#include "framework/PlxRegisters.h"
#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeDevice.h"

namespace VideoBridge {

CVideoBridgeDevice::DeferredCalls::DeferredCalls(Self* device)
    : endOfFrame(device, &Self::OnEndOfFrame),
      writer(device, &Self::OnWriter),
      localBus(device, &Self::OnLocalBus),
      violations(device, &Self::OnViolations),
      auxiliary(device, &Self::OnAuxiliary),
      ioLines(device, &Self::OnIoLines),
      stopLines(device, &Self::OnStopLines),
      lineSent(device, &Self::OnLineSent)
{
}

/// Claims only the FPGA's interrupts. If the FPGA is waiting too when a command line has gone out, the
/// line stays raised and the routine runs again.
bool CVideoBridgeDevice::ServiceInterrupt()
{
    const uint32_t bridgeStatus = bridge_.ReadInterruptStatus();
    if (bridgeStatus & Plx::kDmaInterruptActive[1]) {
        bridge_.ClearDmaInterrupt(1);
        deferred_->lineSent.Queue();
        return false;
    }
    if (!(bridgeStatus & Plx::kLocalInterruptActive))
        return false;
    ServiceFpga(registers_.Read(kInterruptStatus));
    return true;
}

void CVideoBridgeDevice::ServiceFpga(uint32_t status)
{
    if (status & kWriterInterrupt) {
        registers_.Write(kWriterControl, kStopInterrupting);
        if (writer_.IsBusy())
            deferred_->writer.Queue();
    }
    if (status & kViolationInterrupt) {
        acquisition_.LatchViolations(Acknowledge(kViolationsPending));
        deferred_->violations.Queue();
    }
    if (status & kAuxiliaryInterrupt) {
        AtomicOr(&auxiliaryEvents_, Acknowledge(kAuxiliaryPending));
        deferred_->auxiliary.Queue();
    }
    for (uint32_t bus = kDecoderBus; bus <= kPsocBus; ++bus) {
        if (status & kLocalBusInterrupt[bus]) {
            registers_.Write(kPeripheralControl, kStopInterrupting << kLocalBusShift[bus]);
            deferred_->localBus.Queue();
        }
    }
    if (status & kStopLineInterrupt) {
        acquisition_.LatchStopLines(Acknowledge(kStopLinesPending));
        deferred_->stopLines.Queue();
    }
    if ((status & kIoLineInterrupt) && ioMonitor_.IsAvailable()) {
        ioMonitor_.Latch(Acknowledge(kIoLinesPending));
        deferred_->ioLines.Queue();
    }
    if (status & kEndOfFrameInterrupt) {
        const uint32_t errors = Acknowledge(kErrorsPending);
        acquisition_.LatchEndOfFrame(errors, Acknowledge(kEndOfFramePending));
    }
    if (status & kEndOfBlockInterrupt) {
        const uint32_t errors = Acknowledge(kErrorsPending);
        acquisition_.LatchEndOfBlock(errors, Acknowledge(kEndOfBlockPending));
    }
    if (status & kDecoderInterrupt)
        Acknowledge(kDecoderControl);
    if (status & (kEndOfFrameInterrupt | kEndOfBlockInterrupt))
        deferred_->endOfFrame.Queue();
}

uint32_t CVideoBridgeDevice::Acknowledge(Register pending) const
{
    const uint32_t bits = registers_.Read(pending);
    registers_.Write(pending, bits);
    return bits;
}

} // namespace VideoBridge
