// The boards, but for the Jask, which has a file of its own.
#pragma once

#include "CKorvCard.h"
#include "CMIODevice.h"
#include "CWatchdogExtender.h"

namespace Bt878 {

/// The caller owns the card. Null for a type that is no board's, and without memory; a type that should be
/// a board's but has no class is logged.
CKorvCard* CreateCard(CardType type, uint32_t number, PciPosition position);

class CPellianOldaneCard final : public CKorvCard {
public:
    CPellianOldaneCard(uint32_t number, PciPosition position);

private:
    bool CardInitialize() override;
};

class CPQ2Card final : public CKorvCard {
public:
    CPQ2Card(uint32_t number, PciPosition position);

private:
    bool CardInitialize() override;
};

class CKibbet4Card final : public CKorvCard {
public:
    CKibbet4Card(uint32_t number, PciPosition position);

private:
    bool CardInitialize() override;
};

/// A card with a hardware watchdog, whose start-up time-out is kept in the EEPROM.
class CWatchdogCard : public CKorvCard, private CWatchdog {
public:
    CWatchdogExtender* WatchdogExtender() override { return extender_.Get(); }

protected:
    CWatchdogCard(const CardTraits& traits, uint32_t number, PciPosition position, int32_t hardwareDelay)
        : CKorvCard(traits, number, position), CWatchdog(hardwareDelay)
    {
    }

    /// A step for CardInitialize, after SetUpEeprom.
    bool StartWatchdog();
    void Terminate() override { extender_.Reset(); }

private:
    void DisableStartupWatchdog() override;

    COwned<CWatchdogExtender> extender_;
};

class CPQ3ICard final : public CWatchdogCard {
public:
    CPQ3ICard(uint32_t number, PciPosition position);

private:
    bool CardInitialize() override;
    void DetectVideoExtensions();
    uint32_t GetMIOConfig() const override { return moduleMask_; }
    void DriveWatchdog(int32_t timeout) override;

    uint32_t moduleMask_ = 0;
};

class CPellianOmbrelCard final : public CWatchdogCard {
public:
    CPellianOmbrelCard(uint32_t number, PciPosition position);

private:
    bool CardInitialize() override;
    void SetUpPins();
    void CheckVideoModule();
    void Terminate() override;
    uint32_t GetMIOConfig() const override;
    void DriveWatchdog(int32_t timeout) override;

    COwned<CMIODevice> modules_[kMioSlotCount];
};

} // namespace Bt878
