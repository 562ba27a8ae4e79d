#include "vantor-video-bridge-zanthe/zanthe/ZantheDevice.h"

#include "framework/Core.h"

namespace Zanthe {
namespace {

/// The second Ebon model, by its device id and vendor id.
constexpr uint32_t kSecondModelIds = 0x1A6E0402;

} // namespace

int32_t CZantheDevice::Init(t_DeviceInfo* info)
{
    if (!AttachToBus(*info, kBuild.messagePrefix))
        return kRefused;
    bridgeRegisters_.Write(Plx::kInterruptControl, 0);

    // The line may be shared, so the interrupt routine can run as soon as it is connected.
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    if (!deferred_ || !descriptorSlots_.IsValid() || !acquisition_.CreateGrabbers())
        return kRefused;
    if (const int32_t result = ConnectInterrupt(kBuild.driverName); result != kOk)
        return result;
    if (!CreateDmaObject(false))
        return kRefused;
    if (kBuild.readsVariant && (uint32_t{info->vendorId} << 16 | info->deviceId) == kSecondModelIds)
        variant_ = 2;
    return ResultOf(scratch_.Allocate(DmaObject(), kScratchBytes));
}

/// Silences the board and the routines that it drives before anything that they use is freed.
int32_t CZantheDevice::Cleanup()
{
    if (registers_.IsMapped()) {
        StopDma();
        registers_.Write(kBoardControl, kBoardStopped);
        bridgeRegisters_.Write(Plx::kInterruptControl, 0);
    }
    DisconnectInterrupt();
    deferred_.Reset();
    acquisition_.Shutdown();
    return kOk;
}

void CZantheDevice::OnLastRelease()
{
    isFirmwareLoaded_ = false;
    image_.Free();
}

int32_t CZantheDevice::GetProcInfoString(char* buffer)
{
    return OsSprintf(buffer, kBuild.typeLine, variant_ != 1 ? " 2" : "");
}

CZantheDevice::DeferredCalls::DeferredCalls(Self* device)
    : main(device, &Self::OnMain),
      serialMemory(device, &Self::OnSerialMemory),
      writer(device, &Self::OnWriter),
      status(device, &Self::OnStatus)
{
}

} // namespace Zanthe
