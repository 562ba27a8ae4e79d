#include "framework/BoardDevice.h"

namespace Framework {
namespace {

constexpr uint32_t kCommandOffset = 0x04;
constexpr uint16_t kCommandBusMaster = 1 << 2;
constexpr uint32_t kRevisionOffset = 0x08;

constexpr uint32_t kMaxDmaBytes = 0x40000000;

constexpr uint32_t kPostToGrabbers = 0;
constexpr uint32_t kPostToAll = 1;

constinit CAtomic<uint32_t> lastOwnerKey;

} // namespace

CBoardDevice::~CBoardDevice()
{
    buffers_.FreeAll();
    if (dma_)
        OsDeleteDmaObject(dma_);
}

int32_t CBoardDevice::Open(FileSlot* file, int32_t)
{
    CGuard guard(deviceSemaphore_);
    ++openCount_;
    *file = lastOwnerKey.Increment();
    return kOk;
}

int32_t CBoardDevice::Release(FileSlot* file, int32_t)
{
    const auto ownerKey = static_cast<uint32_t>(*file);
    ReleaseOwner(ownerKey);
    eventLists_.FreeOwnedBy(ownerKey);
    buffers_.FreeOwnedBy(ownerKey);

    CGuard guard(deviceSemaphore_);
    if (--openCount_ == 0)
        OnLastRelease();
    return kOk;
}

int32_t CBoardDevice::IoctlLockUserBuffer(const IoRequest& request)
{
    return buffers_.LockUserBuffer(request, dma_, allowAbove4Gb_);
}

int32_t CBoardDevice::IoctlAllocateKernelBuffer(const IoRequest& request)
{
    return buffers_.AllocateKernelBuffer(request, dma_);
}

int32_t CBoardDevice::IoctlPostEvent(const IoRequest& request)
{
    Protocol::PostEventRequest post;
    if (!request.Read(post))
        return kRefused;
    switch (post.mode) {
    case kPostToGrabbers: PostToGrabbers(post.targetMask, post.event); return kOk;
    case kPostToAll: eventLists_.PostToAllInTurn(post.event); return kOk;
    default: return kRefused;
    }
}

int32_t CBoardDevice::IoctlGetPciIds(const IoRequest& request)
{
    uint8_t revision = 0;
    OsPciReadConfigByte(info_.pciDevice, kRevisionOffset, &revision);
    return request.Reply(Protocol::PciIds{info_.vendorId, info_.deviceId, info_.subsystemVendorId,
                                          info_.subsystemId, revision});
}

int32_t CBoardDevice::IoctlGetPciLocation(const IoRequest& request)
{
    return request.Reply(Protocol::PciLocation{info_.busNumber, info_.slotNumber});
}

bool CBoardDevice::AttachToBus(const t_DeviceInfo& info, const char* messagePrefix)
{
    info_ = info;
    if (!IsBusMaster()) {
        OsPrintk("%s: PCI Configuration error: device cannot act as a bus master!\n", messagePrefix);
        return false;
    }
    if (!info_.hasInterrupt || info_.barCount < kBarCount)
        return false;
    for (uint32_t i = 0; i < kBarCount; ++i) {
        if (bars_[i].Map(info_.bars[i].physicalAddress, info_.bars[i].lengthBytes) != kOk) {
            for (CMemoryResource& bar : bars_)
                bar.Unmap();
            return false;
        }
    }
    return true;
}

int32_t CBoardDevice::ConnectInterrupt(const char* driverName)
{
    const int32_t result = OsRequestIrq(&interrupt_, info_.interruptLine, driverName, &interruptHandler_);
    if (result != kOk)
        interrupt_ = 0;
    return result;
}

bool CBoardDevice::CreateDmaObject(bool allowAbove4Gb, bool announceAbove4Gb)
{
    allowAbove4Gb_ = allowAbove4Gb;
    dma_ = OsCreateDmaObject(info_.pciDevice, announceAbove4Gb, kMaxDmaBytes, nullptr);
    return dma_ != nullptr;
}

void CBoardDevice::DisconnectInterrupt()
{
    // A deferred routine may still be reading the handle, so it is cleared in one piece.
    if (const OsIrqHandle handle = __atomic_exchange_n(&interrupt_, 0, __ATOMIC_SEQ_CST))
        OsFreeIrq(handle, &interruptHandler_);
}

bool CBoardDevice::DeviceIsrEntry(int32_t, void* device)
{
    return static_cast<CBoardDevice*>(device)->ServiceInterrupt();
}

bool CBoardDevice::IsBusMaster() const
{
    uint16_t command = 0;
    OsPciReadConfigWord(info_.pciDevice, kCommandOffset, &command);
    return (command & kCommandBusMaster) != 0;
}

} // namespace Framework
