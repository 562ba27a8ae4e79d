#include "JaskFirmware.h"

#include "I2CDevices.h"
#include "Registers.h"
#include "framework/HfmImage.h"
#include "framework/Issp.h"

namespace Bt878 {
namespace {

constexpr uint32_t kPinReset = 1 << 13;
constexpr uint32_t kPinData = 1 << 7;
constexpr uint32_t kPinClock = 1 << 5;
constexpr uint32_t kPinProgramming = 1 << 6; ///< high takes the PSoC off the I2C bus and onto the three above

/// The programming wires on GPIO pins. A pin becomes an output when it is first driven.
class CISSP878DevicePinControl final : public CISSPPinControl {
public:
    explicit CISSP878DevicePinControl(C878Video& chip) : chip_(chip) {}

    void SetPinHigh(ISSP_Pin pin) override { Drive(kMasks[pin], kMasks[pin]); }
    void SetPinLow(ISSP_Pin pin) override { Drive(kMasks[pin], 0); }
    bool GetPinLogicalState(ISSP_Pin pin) override
    {
        return (chip_.Window().Read(kGpioData) & kMasks[pin]) != 0;
    }

    void ReleasePin(ISSP_Pin pin) override
    {
        chip_.ModifySynchronised(kGpioOutputEnable, kMasks[pin], 0);
        outputs_ &= ~kMasks[pin];
    }

private:
    static constexpr uint32_t kMasks[] = {kPinReset, kPinData, kPinClock};

    void Drive(uint32_t mask, uint32_t level)
    {
        if ((outputs_ & mask) == 0) {
            chip_.ModifySynchronised(kGpioOutputEnable, mask, mask);
            outputs_ |= mask;
        }
        chip_.ModifySynchronised(kGpioData, mask, level);
    }

    C878Video& chip_;
    uint32_t outputs_ = 0;
};

void SelectProgramming(C878Video& chip, bool programming)
{
    chip.ModifySynchronised(kGpioOutputEnable, kPinProgramming, kPinProgramming);
    chip.ModifySynchronised(kGpioData, kPinProgramming, programming ? kPinProgramming : 0);
}

/// Lets the PSoC run, and asks it.
bool RunsVersion(C878Video& chip, uint16_t version)
{
    SelectProgramming(chip, false);
    chip.I2CSetFrequency(kI2CStandardHz);
    uint8_t bytes[2] = {};
    return chip.ReadAtAndWait(kPsoc, kPsocVersion, sizeof bytes, bytes) &&
           (bytes[0] << 8 | bytes[1]) == version;
}

bool ProgramPsoc(C878Video& chip, const HfmItem& item)
{
    constexpr uint32_t kTargetVariant = 1;

    const auto version = static_cast<uint16_t>(item.entry.expected);
    chip.ModifySynchronised(kGpioOutputEnable, kPinClock, 0);
    if (RunsVersion(chip, version)) {
        return true;
    }
    SelectProgramming(chip, true);
    CISSP878DevicePinControl pins(chip);
    const bool programmed =
        CISSP(&pins, kTargetVariant, 0).ProgramFromIntelHex(item.Text(), item.entry.dataBytes);
    return RunsVersion(chip, version) && programmed;
}

} // namespace

int32_t ProgramJaskFirmware(C878Video& chip, const void* image, uint32_t sizeBytes)
{
    const CHfmImage hfm(image, sizeBytes);
    if (!hfm.Validate()) {
        return kInvalid;
    }
    for (uint32_t index = 0; index < hfm.EntryCount(); ++index) {
        HfmItem item;
        if (!hfm.GetEntry(index, item) || item.entry.type != HfmEntryType::Psoc || !ProgramPsoc(chip, item)) {
            return kRefused;
        }
    }
    return 0;
}

} // namespace Bt878
