// A board that the shipped ones do not have: a Corrin with a second connector on the second grabber
// resource of its engine. Its record is all that the core, the simulated board and the firmware need.
#pragma once

#include "protocol/V3Boards.h"

namespace Testing {

inline constexpr Protocol::V3::BoardRecord kCorrinPairRecords[] = {{
    .name = "corrinpair",
    .title = "CorrinPair",
    .typeName = "CORRINPAIR",
    .boardModel = "CorrinPairBoard",
    .familyCode = 24,
    .channelModelRow = 27,
    .deviceId = 0x0311,
    .secondDeviceId = 0,
    // Unlike the shipped boards', so that the firmware only serves it if both sides take the record's.
    .subsystemId = 2,
    .boardType = 27,
    .secondBoardType = 27,
    .boardKind = 27,
    .engineCount = 1,
    .descriptorSlots = 0x40000,
    .widthAlignment = 4,
    .hasSerialPorts = false,
    .nvOffset = 88,
    .nvBytes = 168,
    .reciprocalTableAddress = 0x500000,
    .lutMemoryBase = 0x640000,
    .lutBankCount = 64,
    .isLutByteSwapped = true,
    .hasBoardLineStates = false,
    .connectors = {{"X", 1, 0x1}, {"Y", 2, 0x2}},
    .connectorCount = 2,
}};
inline constexpr const Protocol::V3::BoardRecord& kCorrinPair = kCorrinPairRecords[0];

} // namespace Testing
