#pragma once

#include "CI2CQueue.h"

namespace Bt878 {

/// The digital modules and then the Bindle, in the order of the bits of a card's module mask.
constexpr uint32_t kMioSlotCount = kDigitalModuleCount + 1;

/// An I/O module on a chip's I2C bus. A line is named by its bit; the highest line is an input only.
/// Process context only.
class CMIODevice {
public:
    virtual ~CMIODevice() = default;

    /// False for anything but one output line. A line that has the value already is not written.
    bool SetBit(uint8_t line, bool value);
    /// False for anything but one line.
    bool GetBit(uint8_t line, bool& value);

protected:
    /// Sends `clearAll`, the command that switches every output off.
    CMIODevice(CI2CQueue& master, uint8_t address, uint8_t topLine, uint8_t clearAll);

    virtual uint8_t Command(uint8_t line, bool value) const = 0;

private:
    bool IsLine(uint8_t line) const { return line != 0 && (line & (line - 1)) == 0 && line <= topLine_; }

    CI2CQueue& master_;
    const uint8_t address_;
    const uint8_t topLine_;
    CMutex mutex_;
    uint8_t outputs_ = 0;
    uint8_t inputs_ = 0;
};

/// A digital module: three outputs and one input.
class CMIO final : public CMIODevice {
public:
    CMIO(CI2CQueue& master, uint8_t address);

private:
    uint8_t Command(uint8_t line, bool value) const override;
};

/// The Bindle module: five outputs and one input.
class CMIOBindle final : public CMIODevice {
public:
    explicit CMIOBindle(CI2CQueue& master);

private:
    uint8_t Command(uint8_t line, bool value) const override;
};

/// The mask of the modules that answer on the bus.
uint32_t CheckMioModule(CI2CQueue& master);

/// Empties the slots, then probes the places in the order of the mask and makes the object of each module
/// that answers before it probes the next. Without memory it stops there and answers false; what it made
/// stays in the slots.
bool ProbeMioModules(CI2CQueue& master, COwned<CMIODevice> (&slots)[kMioSlotCount]);

} // namespace Bt878
