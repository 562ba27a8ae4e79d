#include "BoardDetection.h"

#include "I2CDevices.h"
#include "Registers.h"

namespace Bt878 {
namespace {

constexpr uint16_t kSubsystemVendor = 0x1A6E;

struct SubsystemRange {
    uint16_t firstId;
    uint16_t lastId;
    CardType type;
};

constexpr SubsystemRange kSubsystems[] = {
    {0x0105, 0x0108, CardType::Ombrel},
    {0x0401, 0x0404, CardType::Jask},
    {0x1001, 0x1001, CardType::Kibbet4},
};

constexpr uint32_t ReadFrom(uint8_t device)
{
    return device << kI2CAddressShift | kI2CRead | kI2CHardwareMode | kI2CFastRate | kI2CLinesReleased;
}

/// Answers whether the transaction was acknowledged.
bool RunI2C(CMemoryResource& window, uint32_t command)
{
    constexpr uint32_t kTransactionMs = 20;

    window.Write(kI2C, command);
    OsSleep(kTransactionMs);
    return (window.Read(kInterruptStatus) & kStatusI2CAcknowledged) != 0;
}

/// The Oldane has GPIO 21 wired to GPIO 23.
bool HasGpioLoopBack(CMemoryResource& window)
{
    constexpr uint32_t kOutput = 1 << 21;
    constexpr uint32_t kInput = 1 << 23;

    const uint32_t savedEnable = window.Read(kGpioOutputEnable);
    const uint32_t savedData = window.Read(kGpioData);
    const auto readBack = [&](uint32_t level) {
        window.Write(kGpioData, (savedData & ~kOutput) | level);
        OsSleep(1);
        return (window.Read(kGpioData) & kInput) != 0;
    };

    window.Write(kGpioOutputEnable, (savedEnable | kOutput) & ~kInput);
    const bool followsLow = !readBack(0);
    OsSleep(1);
    const bool followsHigh = readBack(kOutput);

    window.Write(kGpioOutputEnable, savedEnable);
    window.Write(kGpioData, savedData);
    return followsLow && followsHigh;
}

/// The low bits of the supervisor's second byte are 0 on a Quelt 3I.
CardType TypeFromSupervisor(CMemoryResource& window)
{
    constexpr uint32_t kVariantBits = 0xF << kI2CByte2Shift;
    constexpr uint32_t kRead = ReadFrom(kSupervisor) | kI2CClockStretching;

    RunI2C(window, kRead | kI2CNoStop | kI2CThirdByte);
    RunI2C(window, kRead | kI2CNoStart);
    return (window.Read(kI2C) & kVariantBits) != 0 ? CardType::Unsupported : CardType::Quelt3I;
}

CardType TypeFromWiring(CMemoryResource& window)
{
    constexpr uint32_t kIgnoredData = 0xF48F << kI2CByte2Shift;

    if (!RunI2C(window, ReadFrom(kVideoSwitch) | kIgnoredData)) {
        return HasGpioLoopBack(window) ? CardType::Oldane : CardType::Unknown;
    }
    return RunI2C(window, ReadFrom(kSupervisor)) ? TypeFromSupervisor(window) : CardType::Quelt2;
}

} // namespace

CardType DetectBoardType(const t_DeviceInfo& info, CMemoryResource& window)
{
    if (info.subsystemVendorId != kSubsystemVendor) {
        return TypeFromWiring(window);
    }
    for (const SubsystemRange& range : kSubsystems) {
        if (info.subsystemId >= range.firstId && info.subsystemId <= range.lastId) {
            return range.type;
        }
    }
    // Only the boards without ids are told by their wiring, so a board with one most likely lacks its row.
    OsPrintk(
        "PELLIANQUELT: the chip on bus %u, device %u has the subsystem id 0x%04x, which no board of this "
        "core has; its wiring tells its type\n",
        info.busNumber, info.slotNumber, static_cast<uint32_t>(info.subsystemId));
    return TypeFromWiring(window);
}

} // namespace Bt878
