#include "Bench.h"
#include "protocol/VideoBridgeRequests.h"
#include "sim/boards/BoardTable.h"

using namespace Sim::VideoBridge;
namespace Wire = Protocol::VideoBridge;

namespace {

/// Plugs in a board with any device id, and lets `change` at its model.
OpenSystem OpenVariant(uint16_t deviceId, const std::function<void(const Hardware&)>& change = nullptr)
{
    return OpenSystem({}, Sim::Clock::Mode::RealTime, [&](SimulatedMachine& machine) {
        const bool isTalvo = deviceId == Wire::kTalvo || deviceId == Wire::kTalvoPlusPcie;
        Sim::BoardType type = Sim::FindBoardType(isTalvo ? "talvo" : "wardel");
        type.create = Sim::MakeBoard<VideoBridgeBoard>(deviceId);
        machine.Plug(type);
        if (change)
            change(Hardware(machine));
        machine.Boot();
    });
}

TEST(VideoBridgeBoards, TellTheirVariantsApart)
{
    const struct {
        uint16_t deviceId;
        char revision;
        int32_t type;
        const char* name;
        int32_t hasIo, connectors;
    } cases[] = {{513, '2', 31, "WARDEL", 1, 16},    {513, '0', 31, "WARDEL", 0, 4},
                 {516, '1', 35, "WARDEL_RC", 0, 4},  {517, '0', 37, "WARDEL_PCIe", 1, 16},
                 {519, '2', 40, "WARDEL-RC", 1, 16}, {514, '2', 32, "TALVO", 0, 4},
                 {518, '2', 39, "TALVO+", 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.deviceId) + " B0" + c.revision);
        const OpenSystem system = OpenVariant(
            c.deviceId, [&](const Hardware& board) { board->Eeprom().Contents()[288] = c.revision; });
        const ApiObject board = system.Board();
        EXPECT_EQ(board.Int("BoardType"), c.type);
        EXPECT_EQ(board.Text("BoardName"), c.name);
        EXPECT_EQ(board.Int("IoCapability"), c.hasIo);
        EXPECT_EQ(board.Int("ConnectorCount"), c.connectors);

        int32_t resets = -1;
        EXPECT_EQ(TqGetParamInt(board.Handle(), TQ_WatchdogResetsCount, &resets),
                  c.hasIo ? 0 : TQ_NOT_SUPPORTED);
        board.Set("ApplicationTimeout_s", 600);
        EXPECT_EQ(board.Int("ApplicationTimeout_s"), c.hasIo ? 600 : 0);
    }
}

TEST(VideoBridgeBoards, AWardelHasTheConnectorsOfItsChainOfModules)
{
    for (const auto& [missing, count] : {std::pair{0xFFFF, 4}, {0x10, 8}, {0x40, 12}, {0x08, 4}}) {
        const OpenSystem system = OpenVariant(Wire::kWardel, [missing = missing](const Hardware& board) {
            board->Buses().psocRegisters[kMissingModules] = missing;
        });
        EXPECT_EQ(system.Board().Int("ConnectorCount"), count);

        TqHandle channel = 0;
        ASSERT_EQ(TqCreateNm("PELLIAN_WARDEL_VID8", &channel), TQ_OK);
        EXPECT_EQ(ApiObject(channel).TrySet("DriverIndex", 0) == TQ_OK, count >= 8);
    }
}

TEST(VideoBridgeBoards, ANameReachesTheEepromAlsoAtTheSecondAttempt)
{
    OpenSystem system({"wardel"});
    const std::vector<uint8_t> before = Hardware(system)->Eeprom().Contents();
    std::atomic<int>& allocationsUntilFailure = system.Machine().Faults().allocationsUntilFailure;
    allocationsUntilFailure = 1;
    EXPECT_EQ(system.Board().TrySet("NameBoard", "Gate"), TQ_IO_ERROR);
    system.Board().Set("NameBoard", "Gate");

    std::vector<uint8_t> expected = before;
    std::ranges::copy(std::string("Gate"), expected.begin() + 256 + 13);
    EXPECT_EQ(Hardware(system)->Eeprom().Contents(), expected);

    // The same name again needs no request.
    allocationsUntilFailure = 1;
    EXPECT_EQ(system.Board().TrySet("NameBoard", "Gate"), TQ_OK);
}

TEST(VideoBridgeBoards, SignalStrengthFollowsTheDecodersGain)
{
    // VID2 is input 4. The gains are 0.5, 0.625, 1, 2 and 2.5.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x10, "TOO_STRONG"}, {0x14, "STRONG"}, {0x20, "NORMAL"}, {0x30, "WEAK"}, {0x34, "TOO_WEAK"}};
    OpenSystem system({"wardel"});
    for (const auto& [coarseGain, strength] : cases) {
        Hardware(system)->Buses().decoders[4][kCoarseGain] = coarseGain;
        EXPECT_EQ(system.Board().Text("SignalStrength:21"), strength);
    }

    int32_t value = 0;
    for (const uint32_t element : {19, 36})
        EXPECT_EQ(TqGetParamInt(TQ_BOARD, TQ_SignalStrength + element, &value), TQ_OUT_OF_BOUND);
    Hardware(system)->Faults().stuckReadyBit = true;
    EXPECT_EQ(TqGetParamInt(TQ_BOARD, TQ_SignalStrength + 21, &value), TQ_IO_ERROR);
}

TEST(VideoBridgeBoards, InputLinesCanBeReadAndWaitedFor)
{
    OpenSystem system({"wardel"});
    EXPECT_EQ(system.Board().Text("InputState:4"), "LOW");
    system.Board().Set("SignalEnable:4", "ON");
    Hardware(system)->SetInputLine(3, true);

    TqCallbackInfo info{};
    ASSERT_EQ(TqWaitSignal(TQ_BOARD, 4, kPatience.count(), &info), TQ_OK);
    EXPECT_EQ(system.Board().Text("InputState:4"), "HIGH");
    EXPECT_EQ(system.Board().Text("InputState:3"), "LOW");
}

} // namespace
