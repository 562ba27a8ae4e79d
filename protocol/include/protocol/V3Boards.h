// One record for each Vantor V3 board. The simulated board, the core, the firmware generator and the
// library's board and channel classes all read it, so that a new V3 board is a row here and its two models.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace Protocol::V3 {

/// A connector of a board and the grabber resources that can carry it. Which of them a channel uses is its
/// model's choice (TimUnit, which counts them from 1); the library refuses a model that chooses another.
struct ConnectorRecord {
    const char* name;      ///< as the channel models spell it
    int32_t code;          ///< the connector's public number, or kAnyOtherConnector
    uint32_t resourceMask; ///< bit r: grabber resource r
};

/// The code of a record that stands for every connector that the board's other records do not name, so
/// that a board with one resource carries whichever connector its channel model offers.
inline constexpr int32_t kAnyOtherConnector = 0;

struct BoardRecord {
    const char* name;       ///< lower case: the core, its device node and the simulated board
    const char* title;      ///< the design, the firmware file and the channel model ("Corrin")
    const char* typeName;   ///< upper case, what the library calls the board type ("CORRIN")
    const char* boardModel; ///< the board model ("CorrinBoard")
    int32_t familyCode;     ///< of the board and the channel model
    /// The index by which programs create its channel (TqCreate), on its first connector. It never moves.
    uint32_t channelModelRow;

    uint16_t deviceId;
    /// A second device id of the same board (its PCI Express variant), or 0. The simulated board shows it.
    uint16_t secondDeviceId;
    /// The PCI subsystem id that the board shows. The core finds the board's designs in its firmware file
    /// by this and the device id, so the simulated board and the firmware generator both take it from here.
    uint16_t subsystemId;
    int32_t boardType;       ///< the public BoardType value
    int32_t secondBoardType; ///< the BoardType of the second device id
    int32_t boardKind;       ///< the family code in the key of the board's shared state

    uint32_t engineCount;     ///< DMA engines, each with two grabber resources
    uint32_t descriptorSlots; ///< of each engine's on-board memory
    uint32_t widthAlignment;  ///< of the lines that a transfer moves
    bool hasSerialPorts;

    uint32_t nvOffset; ///< where the NV window, which begins with the serial number, lies in the EEPROM
    uint32_t nvBytes;
    uint32_t reciprocalTableAddress;
    uint32_t lutMemoryBase;
    int32_t lutBankCount; ///< 0: the board has no banks, and its channels keep no tables
    bool isLutByteSwapped;
    /// Whether registers whose address has its top four bits set show the board's own line states.
    bool hasBoardLineStates;

    ConnectorRecord connectors[4];
    uint32_t connectorCount;
};

// clang-format off
inline constexpr BoardRecord kBoards[] = {
    {.name = "prell", .title = "Prell", .typeName = "PRELL", .boardModel = "PrellBoard", .familyCode = 23,
     .channelModelRow = 24, .deviceId = 0x0300, .secondDeviceId = 0, .subsystemId = 1,
     .boardType = 26, .secondBoardType = 26, .boardKind = 26,
     .engineCount = 1, .descriptorSlots = 0x80000, .widthAlignment = 8, .hasSerialPorts = false,
     .nvOffset = 256, .nvBytes = 256, .reciprocalTableAddress = 0xA00000, .lutMemoryBase = 0xC80000,
     .lutBankCount = 0, .isLutByteSwapped = true, .hasBoardLineStates = false,
     // Y shares the first resource in the topology that puts both cameras there.
     .connectors = {{"X", 1, 0x1}, {"Y", 2, 0x3}}, .connectorCount = 2},
    {.name = "corrin", .title = "Corrin", .typeName = "CORRIN", .boardModel = "CorrinBoard", .familyCode = 24,
     .channelModelRow = 25, .deviceId = 0x0310, .secondDeviceId = 0, .subsystemId = 1,
     .boardType = 27, .secondBoardType = 27, .boardKind = 27,
     .engineCount = 1, .descriptorSlots = 0x40000, .widthAlignment = 4, .hasSerialPorts = false,
     .nvOffset = 88, .nvBytes = 168, .reciprocalTableAddress = 0x500000, .lutMemoryBase = 0x640000,
     .lutBankCount = 64, .isLutByteSwapped = true, .hasBoardLineStates = false,
     .connectors = {{"X", 1, 0x1}, {"any other", kAnyOtherConnector, 0x1}}, .connectorCount = 2},
    {.name = "orvane", .title = "Orvane", .typeName = "ORVANE", .boardModel = "OrvaneBoard", .familyCode = 25,
     .channelModelRow = 26, .deviceId = 0x0400, .secondDeviceId = 0x0408, .subsystemId = 1,
     .boardType = 41, .secondBoardType = 42, .boardKind = 28,
     .engineCount = 2, .descriptorSlots = 0x80000, .widthAlignment = 8, .hasSerialPorts = true,
     .nvOffset = 256, .nvBytes = 256, .reciprocalTableAddress = 0xA00000, .lutMemoryBase = 0xC80000,
     .lutBankCount = 128, .isLutByteSwapped = false, .hasBoardLineStates = true,
     .connectors = {{"A", 9, 0x1}, {"B", 10, 0x2}, {"C", 37, 0x4}, {"D", 38, 0x8}}, .connectorCount = 4},
};
// clang-format on

constexpr size_t kBoardCount = sizeof kBoards / sizeof kBoards[0];

constexpr bool NamesEqual(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/// The index of the record called `name`; kBoardCount for none.
constexpr size_t BoardIndexNamed(const char* name)
{
    size_t index = 0;
    while (index < kBoardCount && !NamesEqual(kBoards[index].name, name))
        ++index;
    return index;
}

} // namespace Protocol::V3
