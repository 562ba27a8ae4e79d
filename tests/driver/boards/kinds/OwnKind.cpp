// The same record with a kind that no board has: the check takes it, and the shipped tables with it.
#include "boards/BoardKinds.h"

namespace {

// clang-format off
constexpr Protocol::V3::BoardRecord kRecords[] = {
    {.name = "corrintwin", .title = "CorrinTwin", .typeName = "CORRINTWIN", .boardModel = "CorrinTwinBoard",
     .familyCode = 26, .channelModelRow = 27, .deviceId = 0x0311, .secondDeviceId = 0, .subsystemId = 1,
     .boardType = 27, .secondBoardType = 27, .boardKind = 29,
     .engineCount = 1, .descriptorSlots = 0x40000, .widthAlignment = 4, .hasSerialPorts = false,
     .nvOffset = 88, .nvBytes = 168, .reciprocalTableAddress = 0x500000, .lutMemoryBase = 0x640000,
     .lutBankCount = 64, .isLutByteSwapped = true, .hasBoardLineStates = false,
     .connectors = {{"X", 1, 0x1}, {"Y", 2, 0x2}}, .connectorCount = 2},
};
// clang-format on

static_assert(Driver::BoardKinds::AreKindsOwn<kRecords, Driver::BoardKinds::kOtherBoards>());

} // namespace
