#pragma once

#include "corvex/2g/Corvex2GDevice.h"
#include "corvex/first/FirstBuild.h"
#include "corvex/first/ImageTransfer.h"
#include "framework/EepromCache.h"

namespace Corvex::FirstGeneration {

class CComPortMax3100Device;

/// A first-generation Corvex board: the Corvex Tarn, the Corvex Dravo or the Rapidko Tintara. It runs
/// the grabbers of the 2G engine, but reaches its PLX 9054 bridge directly, configures its FPGA from a
/// raw bitstream, writes board memory through its write engine, keeps one descriptor pool for both
/// grabbers and talks to its cameras through MAX3100 UARTs.
class CCorvexDevice final : public CCorvex2GDevice {
public:
    CCorvexDevice();
    ~CCorvexDevice() override;

    int32_t Init(t_DeviceInfo* info) override;
    int32_t Cleanup() override;
    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override;
    bool ServiceInterrupt() override;
    int32_t GetProcInfoString(char* buffer) override { return kFirstBuild.typeLine(buffer, variant_); }
    CBaseDevice* SerialPort(uint32_t port) override;

    /// One write through the board's write engine; one is in flight at a time. Without `wait`, the data
    /// must stay until the engine has copied it. Process context.
    bool WriteBoardMemory(uint32_t address, const void* data, uint32_t sizeBytes, bool wait) override;
    /// The pins of the identity EEPROM, for its reader.
    int32_t DriveEepromPin(const MicrowirePinOperation& operation);

    uint32_t Variant() const { return variant_; }

private:
    using Self = CCorvexDevice;

    /// A grabber start that waits for DMA channel 1 to copy its descriptors to the board.
    struct HostStartRecord {
        uint32_t status; ///< 0; 1 once its requester has given up on it
        CNotificationEvent* waiter;
        uint32_t phase; ///< 0 queued, 1 copying descriptors, 2 descriptors copied
        uint32_t grabber;
        uint32_t startMask;
        CTransferInfoHostMemory* transfer; ///< a reference of the record's own
        HostStartRecord* next;
    };

    struct FirstDeferredCalls {
        explicit FirstDeferredCalls(Self* device);
        CDeferredProcedureCall<Self> serial0, serial1, boardMemory, auxiliaryEvents, lineEvents;
    };

    // Bring-up.
    void ResetBoard();
    bool ConfigureFpga(const uint8_t* bitstream, uint32_t sizeBytes);
    bool LoadFirmware();
    bool IsFpgaDone();
    bool CreateSerialPorts();
    bool StartDescriptorEngine() override;
    void StopDescriptorEngine() override;
    void StopDeferredWork() override;
    void OnLastRelease() override;

    // Grabbers.
    bool StartTransferDirect(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock) override;
    bool StartTransferHost(uint32_t grabber, uint32_t startMask, CTransfer& transfer, bool lock) override;
    void MeasureFrame(uint32_t grabber, const CTransfer& transfer, uint32_t& bytes, uint32_t& lines) override;
    uint32_t ReadGrabberCounter(uint32_t grabber) override;
    bool IsTimeoutEndedByActivityEnd() const override { return true; }
    bool KeepsDefaultAfterLastFrame() const override { return true; }
    int32_t StartFailure() const override
    {
        return __atomic_load_n(&hasHostStartTimedOut_, __ATOMIC_RELAXED) ? kRefused : kNoMemory;
    }
    void QueueHostStart(HostStartRecord* record);
    void FinishHostStart(HostStartRecord* record);
    bool WithdrawHostStart(HostStartRecord* record);
    /// Keeps a record that is done with, and its reference, for ReleaseRetiredStarts: destroying a
    /// transfer frees pages, which is done neither in a deferred routine nor under a spin lock. Call with
    /// the queue lock held.
    void RetireStart(HostStartRecord* record);
    /// Lets go of the retired records' transfers. Process context, without spin locks.
    void ReleaseRetiredStarts();

    // Deferred routines.
    void OnBoardMemory(unsigned);
    bool ServeHostStart();
    void ServeWrite();
    void OnLineEvents(unsigned);
    void OnAuxiliaryEvents(unsigned);
    void OnSerial0(unsigned) { ServiceSpi(0); }
    void OnSerial1(unsigned) { ServiceSpi(1); }
    void ServiceSpi(uint32_t port);
    void ServiceSerialSources(uint32_t& status);
    /// Whether the write engine has work; also from the interrupt routine, which takes no lock.
    bool IsBoardMemoryBusy() const
    {
        return __atomic_load_n(&writeState_, __ATOMIC_ACQUIRE) != 0 ||
               __atomic_load_n(&isHostStartActive_, __ATOMIC_ACQUIRE);
    }

    // Requests.
    int32_t IoctlLockBuffer(const IoRequest& request);
    int32_t IoctlCreateImageTransfer(const IoRequest& request);
    int32_t IoctlCreateWindowTransfer(const IoRequest& request);
    int32_t IoctlLoadBitstream(const IoRequest& request);
    int32_t IoctlReadFpgaRegister(const IoRequest& request);
    int32_t IoctlPciIds(const IoRequest& request);
    int32_t IoctlWriteFpgaRegisterList(const IoRequest& request);
    int32_t IoctlChooseTransferRoutine(const IoRequest& request);
    int32_t IoctlSetBoardFlag(const IoRequest& request);
    int32_t IoctlReadLineRate(const IoRequest& request);
    int32_t IoctlVariant(const IoRequest& request);
    int32_t IoctlReadIdentity(const IoRequest& request)
    {
        return identity_ ? identity_->Read(request) : kRefused;
    }
    int32_t IoctlWriteIdentity(const IoRequest& request)
    {
        return identity_ ? identity_->Write(request) : kRefused;
    }
    int32_t IoctlSerialConfig(const IoRequest& request);
    /// Makes the transfer for the current routine and lists it. Null, with `index` -1 when the list is
    /// full and -2 without memory.
    CImageTransfer* NewTransfer(const IoRequest& request, uint32_t secondHalf, int32_t bufferState,
                                int32_t& index);
    uint32_t DescriptorLimit() const;

    CMemoryResource& bridgeRegisters_ = Bar(0);
    CMemoryResource& memoryWindow_ = Bar(2);
    CLocalMemoryPool pool_;
    COwned<FirstDeferredCalls> firstDeferred_;
    COwned<CEepromCache> identity_;
    COwned<CComPortMax3100Device> ports_[kMaxSerialPorts];
    uint32_t variant_ = 1;
    bool boardFlag_ = false;
    bool isHostRoutine_ = false;

    // The write engine; the fields below the semaphore are guarded by the board-memory lock.
    CSemaphore boardMemoryTurn_;
    CSpinLock boardMemoryLock_;
    CNotificationEvent* writeWaiter_ = nullptr;
    const uint8_t* writeSource_ = nullptr;
    uint32_t writeBytes_ = 0;
    uint32_t writeAddress_ = 0;
    int32_t writeState_ = 0; ///< 0 idle, 1 requested, 2 data copied

    // Host starts, guarded by the queue lock.
    CSpinLock queueLock_;
    HostStartRecord* currentStart_ = nullptr;
    HostStartRecord* queueHead_ = nullptr;
    HostStartRecord* queueTail_ = nullptr;
    /// Records done with that still hold a reference to their transfer; linked by `next`.
    HostStartRecord* retired_ = nullptr;
    bool isHostStartActive_ = false; ///< the current record copies descriptors; read without the lock
    bool hasHostStartTimedOut_ =
        false; ///< of the last start that waited; under the transfer routine's caller

    // Guarded by the device semaphore.
    COwnedArray<uint8_t> image_;
    uint32_t imageBytes_ = 0;
    bool isFirmwareLoaded_ = false;
};

} // namespace Corvex::FirstGeneration
