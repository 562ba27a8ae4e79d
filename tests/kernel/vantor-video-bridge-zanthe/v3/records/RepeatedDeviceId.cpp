// Records that the build reads whole, but the second repeats the first's device id. The check of the
// records must name the second and the field.
#include "vantor-video-bridge-zanthe/v3/V3CoreList.h"

namespace {

using Protocol::V3::BoardRecord;

// clang-format off
constexpr BoardRecord kRecords[] = {
    {.name = "corrin", .title = "Corrin", .typeName = "CORRIN", .boardModel = "CorrinBoard", .familyCode = 24,
     .channelModelRow = 25, .deviceId = 0x0310, .secondDeviceId = 0, .subsystemId = 1,
     .boardType = 27, .secondBoardType = 27, .boardKind = 27,
     .engineCount = 1, .descriptorSlots = 0x40000, .widthAlignment = 4, .hasSerialPorts = false,
     .nvOffset = 88, .nvBytes = 168, .reciprocalTableAddress = 0x500000, .lutMemoryBase = 0x640000,
     .lutBankCount = 64, .isLutByteSwapped = true, .hasBoardLineStates = false,
     .connectors = {{"X", 1, 0x1}}, .connectorCount = 1},
    {.name = "corrintwin", .title = "CorrinTwin", .typeName = "CORRINTWIN", .boardModel = "CorrinTwinBoard",
     .familyCode = 26, .channelModelRow = 27, .deviceId = 0x0400, .secondDeviceId = 0x0310, .subsystemId = 1,
     .boardType = 27, .secondBoardType = 27, .boardKind = 29,
     .engineCount = 1, .descriptorSlots = 0x40000, .widthAlignment = 4, .hasSerialPorts = false,
     .nvOffset = 88, .nvBytes = 168, .reciprocalTableAddress = 0x500000, .lutMemoryBase = 0x640000,
     .lutBankCount = 64, .isLutByteSwapped = true, .hasBoardLineStates = false,
     .connectors = {{"X", 1, 0x1}, {"Y", 2, 0x2}}, .connectorCount = 2},
};
// clang-format on

static_assert(Protocol::V3::AreRecordsDistinct<kRecords>());
static_assert(V3::CoreList::kEveryRecordHasCore<kRecords, TQ_V3_CORES>);

} // namespace
