#pragma once

#include "CFunction.h"
#include "CI2CSharable.h"

namespace Bt878 {

class CGrabber;

/// Hears from a deferred routine that inputs of the Jask's PSoC have changed.
class IoChangeSink {
public:
    /// `value` holds the PSoC's two bytes, the first one lowest.
    virtual void NotifyIoChange(uint32_t value) = 0;

protected:
    ~IoChangeSink() = default;
};

/// The video function of one Bt878: its registers, its interrupt, its DMA object and its I2C master.
class C878Video final : public CVideoFunction, public CI2CSharable {
public:
    static constexpr uint16_t kVendorId = Protocol::Filter::kChipVendorId;
    static constexpr uint16_t kDeviceId = Protocol::Filter::kChipDeviceId;

    explicit C878Video(uint32_t number) : CVideoFunction("878Video", number) {}
    ~C878Video() override;

    CMemoryResource& Window() { return window_; }
    /// The caller deletes it. Null on failure.
    OsDmaObject* CreateDmaObject() const;

    // Not from the interrupt routine.

    /// IOCTL_TQ_READ_REGISTER. Blocks for an I2C device.
    int32_t ReadRegister(uint32_t address, const IoRequest& request);
    /// Carries out the RegisterWrite entries of the request's input. Blocks for I2C devices, and
    /// does not report their failures.
    int32_t WriteRegisterList(const IoRequest& request);
    /// Never blocks: an I2C device is read from the cache. False for an offset that is no register.
    bool ReadCachedRegister(uint32_t address, uint32_t& value);
    /// ModifyRegister, synchronised with the interrupt routine.
    void ModifySynchronised(Register reg, uint32_t mask, uint32_t value);
    /// Once this returns, the previous sink is no longer called. Process context.
    void SetIoChangeSink(IoChangeSink* sink);
    void I2CSetFrequency(uint32_t frequencyHz) override;

    // These need the interrupt routine excluded, or are called from it.

    /// The grabber that gets the video interrupts; null for none.
    void BindGrabber(CGrabber* grabber) { grabber_ = grabber; }
    void ModifyRegister(Register reg, uint32_t mask, uint32_t value);
    void EnableInterrupts(uint32_t mask);
    /// Also clears the status of every source that is then disabled.
    void DisableInterrupts(uint32_t mask);
    /// Empties the latch that holds a Quelt's field pulse.
    void RearmPulseLatch();

private:
    int32_t Start() override;
    void Terminate();
    void Reset();
    void InitPll();
    int32_t ConnectInterrupt();
    CGenericRiscBuilder* CreateBuilder() override;

    static bool DeviceIsrEntry(int32_t line, void* function);
    bool Isr();
    void FetchIoChange();
    void IoChangeDpc(uint32_t value);

    int32_t ReadI2CRegister(uint32_t address, const IoRequest& request);
    void WriteI2CRegister(const RegisterWrite& entry);

    void I2CSetNoStop(bool noStop);
    void I2CHardwareStartTransaction(const I2CCommand& command) override;
    uint8_t I2CHardwareGetReadResult() override;
    void I2CDriverAction() override;
    void I2CActivateCache(bool active) override;

    CMemoryResource window_;
    OsDmaObject* dma_ = nullptr;
    OsInterruptHandler interruptHandler_{&DeviceIsrEntry, this};
    OsIrqHandle interrupt_ = 0;
    bool interruptRequested_ = false;

    // Shared with the interrupt routine.
    CGrabber* grabber_ = nullptr;
    uint32_t enabledInterrupts_ = 0;
    uint32_t i2cControl_ = 0;
    uint8_t ioChange_[2] = {};

    CSpinLock sinkLock_;
    IoChangeSink* sink_ = nullptr;
    CDeferredProcedureCall<C878Video> ioChangeDpc_{this, &C878Video::IoChangeDpc};
};

} // namespace Bt878
