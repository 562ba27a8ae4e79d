#include "Cards.h"

#include "CPellianJaskCard.h"
#include "I2CDevices.h"
#include "QueltGrabbers.h"
#include "Registers.h"
#include "SwitchingGrabbers.h"

namespace Bt878 {
namespace {

constexpr CardTraits kOldane{CardType::Oldane, "PellianCard", 1, 3, "Pellian", ','};
constexpr CardTraits kQuelt2{CardType::Quelt2, "PQ2Card", 1, 4, "Pellian Quelt 2", ' '};
constexpr CardTraits kQuelt3I{CardType::Quelt3I, "PQ3ICard", 1, 4, "Pellian Quelt 3I", ','};
constexpr CardTraits kOmbrel{CardType::Ombrel, "OmbrelCard", 4, 4, "Pellian Ombrel", ','};
constexpr CardTraits kKibbet4{CardType::Kibbet4, "Kibbet4Card", 1, 4, "Kibbet 4", ' '};

constexpr int32_t kQuelt3IWatchdogDelay = 133;
constexpr int32_t kOmbrelWatchdogDelay = 300;
constexpr uint32_t kConnectorsPerExtension = 4;

// The Ombrel's watchdog, on the pins of its first chip.
constexpr uint32_t kPinWatchdogEnable = 0x1;
constexpr uint32_t kPinWatchdogRestart = 0x2;
constexpr uint32_t kPinWatchdogMode = 0x4;
constexpr uint32_t kPinWatchdogPower = 0x8;

} // namespace

// A card type without its case here does not compile: detection would name the card, and without a class
// it would be left out without a word.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
CKorvCard* CreateCard(CardType type, uint32_t number, PciPosition position)
{
    switch (type) {
    case CardType::Oldane: return new (NonPagedPool) CPellianOldaneCard(number, position);
    case CardType::Quelt2: return new (NonPagedPool) CPQ2Card(number, position);
    case CardType::Quelt3I: return new (NonPagedPool) CPQ3ICard(number, position);
    case CardType::Ombrel: return new (NonPagedPool) CPellianOmbrelCard(number, position);
    case CardType::Kibbet4: return new (NonPagedPool) CKibbet4Card(number, position);
    case CardType::Jask: return new (NonPagedPool) CPellianJaskCard(number, position);
    case CardType::Unknown:
    case CardType::Unsupported:
    case CardType::NotOffered: return nullptr;
    }
    OsPrintk("PELLIANQUELT: card type %u on bus %u, device %u has no card class; the card is left out\n",
             static_cast<uint32_t>(type), position.bus, position.device);
    return nullptr;
}
#pragma GCC diagnostic pop

// ---- Oldane, Quelt 2 and Kibbet 4 ----

CPellianOldaneCard::CPellianOldaneCard(uint32_t number, PciPosition position)
    : CKorvCard(kOldane, number, position)
{
}

bool CPellianOldaneCard::CardInitialize()
{
    return SetUpEeprom() && AttachGrabbers<CPellianOldaneGrabber>();
}

CPQ2Card::CPQ2Card(uint32_t number, PciPosition position) : CKorvCard(kQuelt2, number, position) {}

bool CPQ2Card::CardInitialize()
{
    if (!SetUpEeprom() || !AttachGrabbers<CPQ2Grabber>()) {
        return false;
    }
    Chip(0)->I2CSetFrequency(kI2CFastHz);
    return true;
}

CKibbet4Card::CKibbet4Card(uint32_t number, PciPosition position) : CKorvCard(kKibbet4, number, position) {}

bool CKibbet4Card::CardInitialize()
{
    if (!SetUpEeprom() || !AttachGrabbers<CKibbet4Grabber>()) {
        return false;
    }
    Chip(0)->ModifySynchronised(kGpioOutputEnable, kPinVideoSettled, kPinVideoSettled);
    return true;
}

// ---- The cards with a watchdog ----

bool CWatchdogCard::StartWatchdog()
{
    extender_.Reset(new (NonPagedPool) CWatchdogExtender(*this));
    if (extender_) {
        extender_->SetTimeout(static_cast<int32_t>(eeprom_->Word32At(kNvStartupTimeout)));
    }
    return static_cast<bool>(extender_);
}

void CWatchdogCard::DisableStartupWatchdog()
{
    const uint32_t none = 0;
    eeprom_->Write(kNvStartupTimeout, &none, sizeof none);
}

// ---- Quelt 3I ----

CPQ3ICard::CPQ3ICard(uint32_t number, PciPosition position)
    : CWatchdogCard(kQuelt3I, number, position, kQuelt3IWatchdogDelay)
{
}

bool CPQ3ICard::CardInitialize()
{
    C878Video& chip = *Chip(0);
    chip.AddSharedDevice(kVideoSwitch);
    for (uint8_t i = 0; i < kVideoExtensionCount; ++i) {
        chip.AddSharedDevice(kFirstVideoExtension + i);
    }
    chip.AddSharedDevice(kWideSwitch);

    if (!SetUpEeprom() || !AttachGrabbers<CPQ3iGrabber>()) {
        return false;
    }
    moduleMask_ = 0;
    DetectVideoExtensions();
    moduleMask_ |= CheckMioModule(chip);
    if (!StartWatchdog()) {
        return false;
    }
    chip.I2CSetFrequency(kI2CFastHz);
    return true;
}

void CPQ3ICard::DetectVideoExtensions()
{
    // Each probe leaves its switch off.
    uint8_t extensions = 0;
    while (extensions < kVideoExtensionCount &&
           Chip(0)->WriteAndWait(I2CCommand::Write(kFirstVideoExtension + extensions, 0xFC, 0xFF))) {
        ++extensions;
    }
    if (extensions == 0 && Chip(0)->WriteAndWait(I2CCommand::Write(kWideSwitch, 0x00, 0xF9))) {
        extensions = kVideoExtensionCount;
        moduleMask_ |= kWideSwitchModule;
    }
    connectorCount_ += extensions * kConnectorsPerExtension;
}

void CPQ3ICard::DriveWatchdog(int32_t timeout)
{
    // The lines of the supervisor's second byte are active low.
    constexpr uint8_t kOff = 0x20;
    constexpr uint8_t kArm = 0x40;
    constexpr uint8_t kRestart = 0x80;
    const auto assertLines = [this](uint8_t lines) {
        Chip(0)->WriteAndWait(I2CCommand::Write(kSupervisor, 0xFF, ~lines));
    };

    if (timeout > 0) {
        assertLines(0);
        assertLines(kArm);
    } else if (timeout == kWatchdogOff) {
        assertLines(kOff);
    } else if (timeout == kWatchdogRestart) {
        assertLines(kRestart);
    }
}

// ---- Ombrel ----

CPellianOmbrelCard::CPellianOmbrelCard(uint32_t number, PciPosition position)
    : CWatchdogCard(kOmbrel, number, position, kOmbrelWatchdogDelay)
{
}

bool CPellianOmbrelCard::CardInitialize()
{
    constexpr uint32_t kModuleChip = 3;

    if (!SetUpEeprom() || !AttachGrabbers<CPellianOmbrelGrabber>()) {
        return false;
    }
    SetUpPins();
    if (!StartWatchdog()) {
        return false;
    }
    CheckVideoModule();
    ProbeMioModules(*Chip(kModuleChip), modules_);
    return true;
}

void CPellianOmbrelCard::SetUpPins()
{
    constexpr uint32_t kMuxOutputs = 0x3C0000;
    constexpr uint32_t kMuxAtRest = 0xC40000;
    constexpr uint32_t kWatchdogOutputs = kPinWatchdogEnable | kPinWatchdogRestart | kPinWatchdogMode;
    constexpr uint32_t kWatchdogAtStart = kPinWatchdogEnable | kPinWatchdogMode | kPinWatchdogPower;

    for (uint32_t chip = 0; chip < GetNumberOfDevices(); ++chip) {
        CMemoryResource& window = Chip(chip)->Window();
        window.Write(kGpioOutputEnable, kMuxOutputs | (chip == 0 ? kWatchdogOutputs : 0));
        window.Write(kGpioData, kMuxAtRest | (chip == 0 ? kWatchdogAtStart : 0));
    }
}

void CPellianOmbrelCard::CheckVideoModule()
{
    // Each extension pulls one pin low, and works only behind those before it.
    constexpr uint32_t kSenseChip = 2;
    constexpr uint32_t kSensePins[] = {1 << 4, 1 << 3, 1 << 2};

    const uint32_t pins = Chip(kSenseChip)->Window().Read(kGpioData);
    for (const uint32_t pin : kSensePins) {
        if ((pins & pin) != 0) {
            break;
        }
        connectorCount_ += kConnectorsPerExtension;
    }
}

void CPellianOmbrelCard::Terminate()
{
    CWatchdogCard::Terminate();
    for (COwned<CMIODevice>& module : modules_) {
        module.Reset();
    }
}

uint32_t CPellianOmbrelCard::GetMIOConfig() const
{
    uint32_t mask = 0;
    for (uint32_t slot = 0; slot < kMioSlotCount; ++slot) {
        mask |= modules_[slot] ? 1 << slot : 0;
    }
    return mask;
}

void CPellianOmbrelCard::DriveWatchdog(int32_t timeout)
{
    constexpr uint32_t kControl = kPinWatchdogEnable | kPinWatchdogMode | kPinWatchdogPower;
    const auto drive = [this](uint32_t pins, uint32_t levels) {
        Chip(0)->ModifySynchronised(kGpioData, pins, levels);
    };

    if (timeout > 0) {
        drive(kControl, kControl);
    } else if (timeout == kWatchdogRestart) {
        drive(kControl, 0);
        drive(kControl, kPinWatchdogEnable | kPinWatchdogPower);
    } else {
        if (timeout == kWatchdogOff) {
            drive(kControl, kPinWatchdogMode | kPinWatchdogPower);
        }
        return;
    }
    drive(kPinWatchdogRestart, kPinWatchdogRestart);
    drive(kPinWatchdogRestart, 0);
}

} // namespace Bt878
