#include "CPellianJaskCard.h"

#include "I2CDevices.h"
#include "JaskFirmware.h"
#include "Registers.h"
#include "SwitchingGrabbers.h"

namespace Bt878 {
namespace {

constexpr CardTraits kJask{CardType::Jask, "JaskCard", 4, 20, "Pellian Jask", ','};

/// What a trigger mode means for an input with three states.
struct TriggerRule {
    uint32_t mode;
    uint32_t stateBits;
    bool onEntryOnly;
};

constexpr TriggerRule kTriggerRules[] = {
    {1, kPsocHighBits, true},  {2, kPsocLowBits, true},  {5, kPsocOpenBits, true},
    {3, kPsocHighBits, false}, {4, kPsocLowBits, false}, {6, kPsocOpenBits, false},
};

void EnablePsocChanges(C878Video& chip, uint16_t stateBits)
{
    chip.WriteAndWait(I2CCommand::Write(kPsoc, kPsocChangeEnable, stateBits >> 8, stateBits));
}

} // namespace

CPellianJaskCard::CPellianJaskCard(uint32_t number, PciPosition position) : CKorvCard(kJask, number, position)
{
}

bool CPellianJaskCard::CardInitialize()
{
    constexpr uint32_t kOutputChip = 3;
    constexpr uint32_t kOutputPins = 0x1F;

    if (!AttachGrabbers<CKibbet4Grabber>()) {
        return false;
    }
    for (uint32_t chip = 0; chip < GetNumberOfDevices(); ++chip) {
        Chip(chip)->Window().Write(kGpioOutputEnable, kPinVideoSettled);
    }
    Chip(kOutputChip)->ModifySynchronised(kGpioOutputEnable, kOutputPins, kOutputPins);
    if (!SetUpEeprom()) {
        return false;
    }
    Chip(0)->I2CSetFrequency(kI2CStandardHz);
    return true;
}

void CPellianJaskCard::Terminate()
{
    Chip(0)->SetIoChangeSink(nullptr);
}

bool CPellianJaskCard::RegisterIoSignalisation(IoListener* listener)
{
    C878Video& chip = *Chip(0);
    chip.SetIoChangeSink(nullptr);
    listener_ = listener;

    chip.I2CSetFrequency(kI2CStandardHz);
    EnablePsocChanges(chip, 0);
    uint8_t staleChanges[2];
    chip.ReadAtAndWait(kPsoc, kPsocChanges, sizeof staleChanges, staleChanges);
    chip.Synchronised([&] {
        // The same register runs the DMA of a job that may be under way.
        chip.ModifyRegister(kGpioDmaControl, ~kDmaEnable, kGpioIrqActiveLow);
        chip.DisableInterrupts(kIrqGpio);
    });

    if (listener != nullptr) {
        chip.SetIoChangeSink(this);
        chip.Synchronised([&] { chip.EnableInterrupts(kIrqGpio); });
        EnablePsocChanges(chip, kPsocHighBits | kPsocLowBits | kPsocOpenBits);
    }
    return true;
}

void CPellianJaskCard::NotifyIoChange(uint32_t value)
{
    listener_->OnIoEvent(value, *this);
}

bool CPellianJaskCard::LineFires(const TriggerLine& line, uint32_t value, uint32_t& state) const
{
    const uint32_t before = PsocValue(state);
    state = value;
    for (const TriggerRule& rule : kTriggerRules) {
        if (rule.mode == static_cast<uint32_t>(line.edge)) {
            const uint32_t bits = line.mask & rule.stateBits;
            return (PsocValue(value) & bits) != 0 && !(rule.onEntryOnly && (before & bits) != 0);
        }
    }
    return false;
}

template <typename Access>
int32_t CPellianJaskCard::WithEeprom(const CardHeader& header, Access access)
{
    if (header.grabber == 0 || header.grabber == kUnused) {
        return access(*eeprom_);
    }
    C878Video* chip = Chip(header.grabber);
    if (chip == nullptr) {
        return kInvalid;
    }
    const CGuard lock(maintenanceMutex_);
    CEEProm eeprom(*chip, Type());
    return access(eeprom);
}

int32_t CPellianJaskCard::ReadNvMemory(const CardHeader& header, const IoRequest& request)
{
    return WithEeprom(header, [&](CEEProm& eeprom) { return ReplyWithContents(eeprom, request); });
}

int32_t CPellianJaskCard::WriteNvMemory(const CardHeader& header, const NvWriteDescriptor& descriptor)
{
    const auto write = descriptor.offset >= kNvMaintenancePair ? &CEEProm::WriteTail : &CEEProm::Write;
    return WithEeprom(header, [&](CEEProm& eeprom) { return WriteFromCaller(eeprom, descriptor, write); });
}

int32_t CPellianJaskCard::IoctlProgramHFM(const IoRequest& request)
{
    const CGuard lock(maintenanceMutex_);
    const IoRequest image = SkipInput(request, sizeof(CardHeader));
    return ProgramJaskFirmware(*Chip(0), image.input, image.inputSize);
}

} // namespace Bt878
