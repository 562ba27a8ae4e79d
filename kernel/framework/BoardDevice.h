#pragma once

#include "framework/BaseDevice.h"
#include "framework/DmaBufferTable.h"
#include "framework/EventListTable.h"
#include "framework/IoctlTable.h"
#include "framework/MemoryResource.h"
#include "protocol/GenericRequests.h"

namespace Framework {

/// What the board devices of all families have in common: three memory ranges, an interrupt, a DMA
/// object, open files with their event lists and buffers, and the requests on those.
class CBoardDevice : public CBaseDevice {
public:
    static constexpr uint32_t kBarCount = 3;

    ~CBoardDevice() override;

    /// Brings the board up; 0 on success. Cleanup follows a failure too.
    virtual int32_t Init(t_DeviceInfo* info) = 0;
    /// Answers whether this board raised the interrupt.
    virtual bool ServiceInterrupt() = 0;
    /// Writes the board's line of the /proc text and answers its length.
    virtual int32_t GetProcInfoString(char* buffer) = 0;
    /// Null when the board has no such port.
    virtual CBaseDevice* SerialPort(uint32_t /*port*/) { return nullptr; }

    /// Gives the file a new owner key.
    int32_t Open(FileSlot* file, int32_t flags) override;
    /// Calls ReleaseOwner, frees the file's event lists and buffers, and for the last file calls
    /// OnLastRelease.
    int32_t Release(FileSlot* file, int32_t flags) override;
    int32_t Read(void*, uint32_t) override { return kNotImplemented; }
    int32_t Write(const void*, uint32_t) override { return kNotImplemented; }

    const t_DeviceInfo& Info() const { return info_; }
    /// 0 while no interrupt routine is installed.
    OsIrqHandle InterruptHandle() const { return __atomic_load_n(&interrupt_, __ATOMIC_SEQ_CST); }
    CMemoryResource& Bar(uint32_t index) { return bars_[index]; }
    OsDmaObject* DmaObject() const { return dma_; }
    CEventListTable& EventLists() { return eventLists_; }
    CDmaBufferTable& Buffers() { return buffers_; }

    // Handlers for a family's request table.
    int32_t IoctlLockUserBuffer(const IoRequest& request);
    int32_t IoctlAllocateKernelBuffer(const IoRequest& request); ///< null buffers answer kInvalid
    int32_t IoctlFreeBuffer(const IoRequest& request) { return buffers_.FreeBuffer(request); }
    int32_t IoctlCreateEventList(const IoRequest& request) { return eventLists_.CreateList(request); }
    int32_t IoctlDeleteEventList(const IoRequest& request) { return eventLists_.DeleteList(request); }
    int32_t IoctlWaitEvent(const IoRequest& request) { return eventLists_.WaitOnList(request); }
    int32_t IoctlWakeEventList(const IoRequest& request) { return eventLists_.WakeList(request); }
    int32_t IoctlPostEvent(const IoRequest& request);
    int32_t IoctlGetPciIds(const IoRequest& request);
    int32_t IoctlGetPciLocation(const IoRequest& request);
    int32_t IoctlGetBoardStatus(const IoRequest& request) { return request.Reply(Protocol::kBoardReady); }
    int32_t IoctlRefuse(const IoRequest&) { return kRefused; }
    int32_t IoctlNotImplemented(const IoRequest&) { return kNotImplemented; }

protected:
    explicit CBoardDevice(uint32_t eventListCapacity = 65, int32_t eventListOutOfMemory = kRefused)
        : eventLists_(eventListCapacity, eventListOutOfMemory)
    {
    }

    /// Stops the acquisitions of a file that is being closed, and frees its transfers.
    virtual void ReleaseOwner(uint32_t ownerKey) = 0;
    /// Runs under the device semaphore.
    virtual void OnLastRelease() {}
    /// Serves mode 0 of IOCTL_TQ_POST_EVENT; see CEventListTable::PostForGrabber.
    virtual void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) = 0;

    // Steps of Init.

    /// Keeps the record, checks for bus mastering and an interrupt, and maps the three ranges.
    /// `messagePrefix` starts the complaint about bus mastering. A failure leaves none mapped.
    [[nodiscard]] bool AttachToBus(const t_DeviceInfo& info, const char* messagePrefix);
    /// 0, or the OS layer's code.
    int32_t ConnectInterrupt(const char* driverName);
    /// The DMA object lives as long as this base, and so outlives every member of the family's class.
    [[nodiscard]] bool CreateDmaObject(bool allowAbove4Gb)
    {
        return CreateDmaObject(allowAbove4Gb, allowAbove4Gb);
    }
    /// For a board that takes user pages above 4 GB, whatever it tells the OS layer of its reach.
    [[nodiscard]] bool CreateDmaObject(bool allowAbove4Gb, bool announceAbove4Gb);

    /// A step of Cleanup. Waits for a running interrupt routine; harmless when there is none.
    void DisconnectInterrupt();

    /// Runs a bridge reset, which wipes the interrupt line from configuration space, and restores that.
    template <typename Reset>
    void KeepingInterruptLine(Reset reset)
    {
        constexpr uint32_t kInterruptLineOffset = 0x3C;
        uint8_t line = 0;
        OsPciReadConfigByte(info_.pciDevice, kInterruptLineOffset, &line);
        reset();
        OsPciWriteConfigByte(info_.pciDevice, kInterruptLineOffset, line);
    }

private:
    static bool DeviceIsrEntry(int32_t line, void* device);
    bool IsBusMaster() const;

    t_DeviceInfo info_{};
    CMemoryResource bars_[kBarCount];
    OsIrqHandle interrupt_ = 0;
    OsInterruptHandler interruptHandler_{DeviceIsrEntry, this};
    OsDmaObject* dma_ = nullptr;
    bool allowAbove4Gb_ = false;
    uint32_t openCount_ = 0;
    CEventListTable eventLists_;
    CDmaBufferTable buffers_;
};

/// The rows that every family's table serves with the handlers of CBoardDevice, for a family's table
/// beside its own rows.
template <typename Device>
struct BoardRequests {
    static constexpr IoctlEntry<Device> kRows[] = {
        {IOCTL_TQ_FREE_BUFFER, &Device::IoctlFreeBuffer},
        {IOCTL_TQ_CREATE_EVENT_LIST, &Device::IoctlCreateEventList},
        {IOCTL_TQ_DELETE_EVENT_LIST, &Device::IoctlDeleteEventList},
        {IOCTL_TQ_WAIT_EVENT, &Device::IoctlWaitEvent},
        {IOCTL_TQ_POST_EVENT, &Device::IoctlPostEvent},
        {IOCTL_TQ_WAKE_EVENT_LIST, &Device::IoctlWakeEventList},
        {IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, &Device::IoctlAllocateKernelBuffer, kInvalid},
        {IOCTL_TQ_GET_PCI_LOCATION, &Device::IoctlGetPciLocation},
    };
};

} // namespace Framework
