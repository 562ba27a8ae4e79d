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

constexpr bool NamesEqual(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

/// A short text as a template argument, so that a failed check can name a record and its field.
struct RecordText {
    char chars[32] = {};

    constexpr RecordText(const char* text)
    {
        for (size_t i = 0; i + 1 < sizeof chars && text[i] != '\0'; ++i)
            chars[i] = text[i];
    }
};

namespace RecordChecks {

/// Fails the build for the record that repeats the field of an earlier one. The compiler's message shows
/// both in the template arguments.
template <RecordText record, RecordText field, bool isOwn>
struct FieldOfRecordIsOwn {
    static_assert(isOwn,
                  "a V3 board record repeats the value of an earlier record in a field that must be "
                  "its own (see the record and the field above)");
    static constexpr bool kIsOwn = isOwn;
};

template <const auto& records>
constexpr size_t kCount = sizeof records / sizeof records[0];

/// The first record that shares something with an earlier one by `same`; the count for none.
template <const auto& records>
constexpr size_t FirstRepeat(bool (*same)(const BoardRecord&, const BoardRecord&))
{
    for (size_t later = 0; later < kCount<records>; ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (same(records[earlier], records[later]))
                return later;
        }
    }
    return kCount<records>;
}

template <const auto& records, RecordText field, size_t repeat>
constexpr bool kIsOwn = FieldOfRecordIsOwn<RecordText(repeat < kCount<records> ? records[repeat].name : ""),
                                           field, repeat == kCount<records>>::kIsOwn;

constexpr bool SameName(const BoardRecord& a, const BoardRecord& b)
{
    return NamesEqual(a.name, b.name);
}

constexpr bool SameTitle(const BoardRecord& a, const BoardRecord& b)
{
    return NamesEqual(a.title, b.title);
}

/// Either device id of one against either of the other.
constexpr bool SameDeviceId(const BoardRecord& a, const BoardRecord& b)
{
    const auto shown = [](uint16_t id, const BoardRecord& record) {
        return id != 0 && (id == record.deviceId || id == record.secondDeviceId);
    };
    return shown(a.deviceId, b) || shown(a.secondDeviceId, b);
}

constexpr bool SameBoardKind(const BoardRecord& a, const BoardRecord& b)
{
    return a.boardKind == b.boardKind;
}

constexpr bool SameFamilyCode(const BoardRecord& a, const BoardRecord& b)
{
    return a.familyCode == b.familyCode;
}

constexpr bool SameChannelModelRow(const BoardRecord& a, const BoardRecord& b)
{
    return a.channelModelRow == b.channelModelRow;
}

} // namespace RecordChecks

/// Whether no two records share what tells them apart: the names of the core, the design and the models,
/// the device ids that the core matches, the key of their shared state and the channel row.
template <const auto& records>
constexpr bool AreRecordsDistinct()
{
    using namespace RecordChecks;
    return kIsOwn<records, "name", FirstRepeat<records>(SameName)> &&
           kIsOwn<records, "title", FirstRepeat<records>(SameTitle)> &&
           kIsOwn<records, "deviceId", FirstRepeat<records>(SameDeviceId)> &&
           kIsOwn<records, "boardKind", FirstRepeat<records>(SameBoardKind)> &&
           kIsOwn<records, "familyCode", FirstRepeat<records>(SameFamilyCode)> &&
           kIsOwn<records, "channelModelRow", FirstRepeat<records>(SameChannelModelRow)>;
}

/// CMake finds each record by the line that opens it, `{.name = "<name>"`, to make its core; the build fails
/// for a record that it did not find.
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

static_assert(AreRecordsDistinct<kBoards>());

/// The index of the record called `name`; kBoardCount for none.
constexpr size_t BoardIndexNamed(const char* name)
{
    size_t index = 0;
    while (index < kBoardCount && !NamesEqual(kBoards[index].name, name))
        ++index;
    return index;
}

} // namespace Protocol::V3
