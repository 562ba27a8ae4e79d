#include "vantor-video-bridge-zanthe/video-bridge/VideoBridgeDevice.h"

#include "framework/Core.h"
#include "framework/PlxRegisters.h"

namespace VideoBridge {
namespace {

bool HasBridge(uint16_t deviceId)
{
    return deviceId == kTalvo || deviceId == kTalvoPlusPcie;
}

const char* TypeName(uint16_t deviceId)
{
    switch (deviceId) {
    case kWardel: return "PELLIAN Wardel";
    case kTalvo: return "PELLIAN Talvo";
    case kWardelRc: return "PELLIAN Wardel-RC";
    case kWardelPcie: return "PELLIAN Wardel PCIe";
    case kTalvoPlusPcie: return "PELLIAN Talvo Plus PCIe";
    case kWardelRcPcie: return "PELLIAN Wardel-RC PCIe";
    default: return "Unknown";
    }
}

CBoardDevice* CreateDevice(uint32_t index)
{
    return new (NonPagedPool, index, kDriverName) CVideoBridgeDevice;
}

} // namespace

int32_t CVideoBridgeDevice::Init(t_DeviceInfo* info)
{
    if (!AttachToBus(*info, kMessagePrefix))
        return kRefused;
    bridge_.Init(&bridgeRegisters_);
    bridge_.DisableInterrupts();

    // The line may be shared, so the interrupt routine can run as soon as it is connected.
    deferred_.Reset(new (NonPagedPool) DeferredCalls(this));
    if (!deferred_ || !descriptorSlots_.IsValid() || !acquisition_.CreateChannels(HasBridge(info->deviceId)))
        return kRefused;
    if (const int32_t result = ConnectInterrupt(kDriverName); result != kOk)
        return result;

    return ResultOf(CreateDmaObject(false) && scratch_.Allocate(DmaObject(), kScratchBytes) &&
                    channelStatus_.Allocate(DmaObject(), kOsPageSize));
}

/// Only silences the board and the routines that it drives; the destructor then frees what they used.
int32_t CVideoBridgeDevice::Cleanup()
{
    if (registers_.IsMapped())
        StopHardware();
    DisconnectInterrupt();
    deferred_.Reset();
    acquisition_.CancelTimeouts();
    return kOk;
}

void CVideoBridgeDevice::StopHardware()
{
    acquisition_.StopHardware();
    registers_.Write(kEngineControl, kEngineOff);
    bridge_.DisableDma(0);
    bridge_.DisableInterrupts();
}

int32_t CVideoBridgeDevice::GetProcInfoString(char* buffer)
{
    return OsSprintf(buffer, "Type: %s\n", TypeName(Info().deviceId));
}

void CVideoBridgeDevice::ReleaseOwner(uint32_t ownerKey)
{
    acquisition_.ReleaseOwner(ownerKey);
    ioMonitor_.ReleaseOwner(ownerKey);
}

void CVideoBridgeDevice::PostToGrabbers(uint32_t grabberMask, const KernelEvent& event)
{
    acquisition_.PostToGrabbers(grabberMask, event);
}

} // namespace VideoBridge

constinit const Framework::CoreDescription Framework::kCore{
    .driverName = VideoBridge::kDriverName,
    .loadMessage = "Loading PELLIAN Wardel driver\n",
    .unloadMessage = "Unloading PELLIAN Wardel Driver\n",
    .procBanner = "Zendrel PELLIAN Wardel driver version",
    .createDevice = VideoBridge::CreateDevice,
};
