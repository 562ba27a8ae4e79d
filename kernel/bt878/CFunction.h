#pragma once

#include "CAdvListObject.h"
#include "CBaseDevice.h"
#include "CGenericRiscBuilder.h"

namespace Bt878 {

/// One PCI function that the glue handed to the core.
class CFunction : public CBaseDevice {
public:
    /// Checks that the function may master the bus, and brings its hardware up.
    int32_t Init(const t_DeviceInfo& info);

    const t_DeviceInfo& Info() const { return info_; }
    PciPosition Position() const { return {info_.busNumber, info_.slotNumber}; }
    /// Known once Init has succeeded.
    CardType Type() const { return cardType_; }

protected:
    using CBaseDevice::CBaseDevice;

    /// The hardware set-up; it also finds the card type.
    virtual int32_t Start() = 0;

    CardType cardType_ = CardType::Unknown;

private:
    t_DeviceInfo info_{};
};

/// A function that captures video, with the programs of its transfers. The filter's channel semaphore
/// guards the list of programs.
class CVideoFunction : public CFunction {
public:
    ~CVideoFunction() override;

    /// Builds the programs of a transfer (see CGenericRiscBuilder::Setup). Answers their index or an error.
    int32_t AddTransfer(const TransferRequest& transfer, const PlaneBuffers& buffers);
    /// Deletes programs that no grabber runs any more; -22 when there are none at the index.
    int32_t RemoveTransfer(uint32_t index);
    CGenericRiscBuilder* Program(uint32_t index) const { return programs_[index]; }

protected:
    using CFunction::CFunction;

    /// Null without memory.
    virtual CGenericRiscBuilder* CreateBuilder() = 0;
    void RemoveAllTransfers() { programs_.DeleteAll(); }

private:
    CAdvListObject<CGenericRiscBuilder> programs_;
};

} // namespace Bt878
