// Finding the boards, and what they offer besides pictures: NV memory, firmware and the watchdog.
#include "FilterRig.h"
#include "ModuleBusRecorder.h"
#include "firmware/FirmwareImages.h"
#include "sim/boards/BoardTable.h"

#include <cstring>
#include <numeric>
#include <stdexcept>

namespace Testing {
namespace {

using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

Words BoardTypes(Process& process)
{
    Words types(process.Query(IOCTL_TQ_FILTER_GET_BOARD_COUNT));
    process.Require(IOCTL_TQ_FILTER_GET_BOARD_TYPES, {}, types);
    return types;
}

TEST(Bt878Cards, FindsOneOfEachBoardAndRefusesTheAudioFunctions)
{
    SimulatedMachine machine;
    for (const char* name : {"oldane", "quelt2", "quelt3i", "ombrel", "kibbet4", "jask"}) {
        static_cast<Sim::PellianBoard&>(machine.Plug(name)).SetIdentity(7, "a name that is too long");
    }
    machine.ModelAt<Sim::PellianBoard>(1).SetIdentity(42, "CAM");
    // A memory that fails its check at both speeds is still used as it reads.
    machine.ModelAt<Sim::PellianBoard>(4).Eeprom().SetWord(0, 0xEE000004);

    const std::vector<int32_t> results = machine.Boot();
    ASSERT_EQ(results.size(), 24u);
    for (size_t function = 0; function < results.size(); ++function) {
        EXPECT_EQ(results[function], function % 2 == 0 ? 0 : -1) << function;
    }
    EXPECT_EQ(machine.ReadProc("pellianquelt"),
              "Zendrel PellianQuelt Driver version 4.6.0.17\n\n"
              "Found 6 KorvCards: \n"
              " #00 Type: Pellian, s/n: 00007, ConnectorCount:  3, Name: a name that is \n"
              " #01 Type: Pellian Quelt 2, s/n: 00042, ConnectorCount:  4  Name: CAM\n"
              " #02 Type: Pellian Quelt 3I, s/n: 00007, ConnectorCount: 16, Name: a name that is \n"
              " #03 Type: Pellian Ombrel, s/n: 00007, ConnectorCount: 16, Name: a name that is \n"
              " #04 Type: Kibbet 4, s/n: 00007, ConnectorCount:  4  Name: a name that is \n"
              " #05 Type: Pellian Jask, s/n: 00007, ConnectorCount: 20, Name: a name that is \n");

    Process process(machine);
    EXPECT_THAT(BoardTypes(process), ElementsAre(1, 4, 16, 512, 1024, 4096));
    EXPECT_STREQ(process.Info(3).name, "OmbrelCard3");
    EXPECT_EQ(process.Info(3).pciBus, machine.BoardAt(3).BusNumber());
    EXPECT_EQ(process.Query(IOCTL_TQ_GET_BOARD_STATUS, 5u), Protocol::kBoardReady);
}

bool IsChip(const Sim::PciFunction& function)
{
    return function.Identity().vendorId == kChipVendorId && function.Identity().deviceId == kChipDeviceId;
}

/// The boards of the simulator's table that this core drives, in machines whose chips it takes all.
std::vector<std::vector<const Sim::BoardType*>> BoardsOfTheCoreByMachine()
{
    std::vector<std::vector<const Sim::BoardType*>> machines(1);
    size_t chips = 0;
    for (const Sim::BoardType& type : Sim::BoardTypes()) {
        if (type.core != "pellianquelt") {
            continue;
        }
        const size_t boardChips = std::ranges::count_if(SimulatedMachine().Plug(type).Functions(), IsChip);
        if (boardChips > kMaxChips) {
            throw std::runtime_error(type.name + " has more chips than the core takes");
        }
        if (chips + boardChips > kMaxChips) {
            machines.emplace_back();
            chips = 0;
        }
        machines.back().push_back(&type);
        chips += boardChips;
    }
    return machines;
}

// A board that the simulator gives this core must be detected as a card type that has its card class.
TEST(Bt878Cards, EverySimulatedBoardOfTheCoreIsOffered)
{
    for (const std::vector<const Sim::BoardType*>& boards : BoardsOfTheCoreByMachine()) {
        SimulatedMachine machine;
        for (const Sim::BoardType* type : boards) {
            machine.Plug(*type);
        }
        machine.Boot();
        Process process(machine);
        const Words types = BoardTypes(process);
        ASSERT_EQ(types.size(), boards.size());
        for (size_t card = 0; card < types.size(); ++card) {
            EXPECT_NE(types[card], uint32_t(CardType::NotOffered)) << machine.BoardAt(card).Name();
        }
        EXPECT_THAT(machine.KernelLog(), testing::Not(HasSubstr("has no card class")));
        EXPECT_THAT(machine.KernelLog(), testing::Not(HasSubstr("which no board of this core has")));
    }
}

TEST(Bt878Cards, ReportsWhatIsFitted)
{
    SimulatedMachine machine;
    PlugFitted<Sim::Quelt3IBoard>(machine, {{0x31, 0x34}, 1});
    PlugFitted<Sim::Quelt3IBoard>(machine, {{0x37}, 0, true});
    PlugFitted<Sim::OmbrelBoard>(machine, {{0x31, 0x34}, 2});
    PlugFitted<Sim::OmbrelBoard>(machine, {{}, 0});
    machine.Boot();
    Process process(machine);

    uint32_t card = 0;
    for (const auto& [connectors, modules] : {std::pair{8u, 0x22u}, {16u, 0x50u}, {12u, 0x22u}, {4u, 0u}}) {
        const CardInfo info = process.Info(card++);
        EXPECT_EQ(info.connectorCount, connectors) << info.name;
        EXPECT_EQ(info.moduleMask, modules) << info.name;
    }
}

// Making a module switches its outputs off; that comes before the next address is probed.
TEST(Bt878Cards, AnOmbrelMakesEachModuleBeforeItProbesTheNextAddress)
{
    constexpr uint32_t kModuleChip = 3;
    const std::vector<uint8_t> fitted = {0x31, 0x34};
    SimulatedMachine machine;
    ModuleBusRecorder bus(PlugFitted<Sim::OmbrelBoard>(machine, {fitted, 0}), kModuleChip, fitted);
    machine.Boot();

    // The queue tries each refused probe once more.
    EXPECT_THAT(bus.writes, ElementsAre("30:51", "30:51", "31:51", "31:5F", "32:51", "32:51", "33:51",
                                        "33:51", "37:51", "37:51", "34:41", "34:7F"));
    EXPECT_EQ(Process(machine).Info().moduleMask, 0x22u);
}

TEST(Bt878Cards, SomeFunctionsMakeNoCard)
{
    SimulatedMachine machine;
    machine.Plug("oldane").Faults().noBusMastering = true;
    static_cast<Sim::PellianBoard&>(machine.Plug("oldane")).Chip().wiring.pinsPulledHigh = {};
    static_cast<Sim::Quelt3IBoard&>(machine.Plug("quelt3i")).PoseAsOtherVariant();

    EXPECT_THAT(machine.Boot(), ElementsAre(-1, -1, -1, -1, 0, -1));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("PELLIANQUELT: PCI Configuration error: device cannot act as a bus master!\n"));
    EXPECT_THAT(*machine.ReadProc("pellianquelt"), testing::EndsWith("Found 0 KorvCard: \n"));
    EXPECT_EQ(machine.Open("/dev/unitqfilter0").status, kRefused);
}

/// One chip that shows the maker's subsystem vendor, with an id that no board of the core has.
class UnlistedBoard final : public Sim::PellianBoard {
public:
    explicit UnlistedBoard(const Sim::BoardSlot& slot) : PellianBoard(slot, 1, 0x0999) {}
};

TEST(Bt878Cards, AChipWhoseSubsystemIdNoRowHoldsIsLogged)
{
    SimulatedMachine machine;
    const Sim::Board& board =
        machine.Plug({"unlisted", "", "pellianquelt", Sim::MakeBoard<UnlistedBoard>(), "", true});

    EXPECT_THAT(machine.Boot(), ElementsAre(kRefused, kRefused));
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("PELLIANQUELT: the chip on bus " + std::to_string(board.BusNumber()) +
                          ", device 0 has the subsystem id 0x0999, which no board of this core has; its "
                          "wiring tells its type\n"));
}

TEST(Bt878Cards, ACardThatLacksAChipIsNotOffered)
{
    SimulatedMachine machine;
    for (const char* name : {"kibbet4", "ombrel", "ombrel", "ombrel", "ombrel"}) {
        machine.Plug(name);
    }
    EXPECT_EQ(machine.Boot().at(2 * 16), kRefused) << "the 17th chip";
    EXPECT_THAT(machine.KernelLog(),
                HasSubstr("PELLIANQUELT: the chip on bus " + std::to_string(machine.BoardAt(4).BusNumber()) +
                          ", device 3 is left out: the core takes no more than 16 "
                          "chips while it is loaded\n"));
    machine.Remove(machine.BoardAt(0));

    Process process(machine);
    EXPECT_THAT(BoardTypes(process), ElementsAre(8192, 512, 512, 512, 8192));
    EXPECT_THAT(*machine.ReadProc("pellianquelt"), testing::Not(HasSubstr("#03")));
    CardInfo info{4, 0, {}, 0, 0};
    EXPECT_EQ(process.Request(IOCTL_TQ_FILTER_GET_CARD_INFO, info, info), -13);

    Channel channel(process, {0, 2, 0, 0}, {}, 1);
    ASSERT_EQ(channel.Start(1), 0);
    channel.ExpectPicture(channel.NextFilled(), 0);
}

TEST(Bt878Cards, RefusesMalformedRequests)
{
    SimulatedMachine machine({"quelt2"});
    Process process(machine);
    constexpr uint32_t kChipList = 1 << 24;
    const std::tuple<uint32_t, Words, size_t, int32_t> cases[] = {
        {IOCTL_TQ_POST_EVENT, Words(5), 0, kInvalid},
        {IOCTL_TQ_READ_NVMEMORY & ~3u, Words(4), 256, kInvalid},
        {IOCTL_TQ_FILTER_GET_BOARD_COUNT, {}, 3, kInvalid},
        {IOCTL_TQ_FILTER_GET_BOARD_TYPES, {}, 3, kInvalid},
        {IOCTL_TQ_FILTER_GET_CARD_INFO, Words(8), 36, kInvalid},
        {IOCTL_TQ_GET_BOARD_STATUS, {16}, 4, kInvalid},
        {IOCTL_TQ_READ_NVMEMORY, Words(4), 255, kInvalid},
        {IOCTL_TQ_READ_NVMEMORY, {0, 1, 0, 0}, 256, kRefused},
        {IOCTL_TQ_PROGRAM_HFM, {0, 1, 0, 0}, 0, kRefused},
        {IOCTL_TQ_READ_REGISTER, {0, 0, 0, 0, 0x1000}, 4, kInvalid},
        {IOCTL_TQ_READ_REGISTER, {0, 0, 1, 0, 0}, 4, kInvalid},
        {IOCTL_TQ_READ_REGISTER, {0, 0, 0, 0, I2cAddress(0x58)}, 4, kRefused},
        {IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, Words(4), 0, kInvalid},
        {IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, {kChipList, 0, 0, 0, 0, 0}, 0, kRefused},
        {IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, {kChipList, 0, 0, 0, 0x1000, 1, 1}, 0, kInvalid},
        {IOCTL_TQ_FILTER_WRITE_REGISTER_LIST, {kChipList, 0, 4, 0, 0, 1, 1}, 0, kInvalid},
        {IOCTL_TQ_FILTER_SETUP_CHANNEL, {1, 0, 1, 0, 0}, 0, kRefused},
        {IOCTL_TQ_FILTER_SETUP_CHANNEL, {1, 0, 0, 1, 0}, 0, kInvalid},
        {IOCTL_TQ_FILTER_SETUP_CHANNEL, {1, 0, 0, 0, kUnused}, 0, kInvalid},
        {IOCTL_TQ_FILTER_SETUP_CHANNEL, {2, 0, 0, 0, 0}, 0, kRefused},
        {IOCTL_TQ_FILTER_UPDATE_CHANNEL, Words(4), 0, kInvalid},
        {IOCTL_TQ_ADD_BOARD_EVENT, {0, 0, 9, 0, 0, 0, 0, 0, 0}, 0, kInvalid},
        {IOCTL_TQ_FREE_BUFFER, {0}, 0, kInvalid},
        {IOCTL_TQ_DELETE_EVENT_LIST, {0}, 0, kInvalid},
        {IOCTL_TQ_BUFFER_STATE, {0, 0, 0}, 0, kRefused},
        {IOCTL_TQ_BUFFER_STATE, {2, 0, 0, 0}, 4, kRefused},
        {IOCTL_TQ_BUFFER_STATE, {3, 0, 4, 0}, 4, kInvalid},
        {IOCTL_TQ_BUFFER_STATE, {4, 0, 0, 0}, 4, kInvalid},
        {IOCTL_TQ_BUFFER_STATE, {7, 0, 0, 0}, 4, kInvalid},
        {IOCTL_TQ_CLUSTER_REQUEST, {0, 0, 1, 0, 0, 0, 0, 0}, 0, kRefused},
    };
    for (const auto& [code, input, outputBytes, result] : cases) {
        EXPECT_EQ(process.Request(code, input, Bytes(outputBytes)), result)
            << std::hex << code << ' ' << testing::PrintToString(input);
    }
    uint8_t byte = 0;
    EXPECT_EQ(process.File().Read(&byte, 1), kNotImplemented);
    EXPECT_EQ(process.File().Write(&byte, 1), kNotImplemented);
}

// ---- NV memory ----

int32_t WriteNv(Process& process, uint32_t offset, const Bytes& bytes, uint32_t chip = kUnused)
{
    const NvWriteDescriptor descriptor{reinterpret_cast<uintptr_t>(bytes.data()), offset,
                                       static_cast<uint32_t>(bytes.size())};
    return process.Request(IOCTL_TQ_WRITE_NVMEMORY, BoardHeader(0, chip), descriptor);
}

/// Answers the core's copy, after checking that it equals the part and that the checksum holds.
Words ReadNv(Process& process, Sim::PellianBoard& board, uint32_t chip = 0)
{
    Words words(kNvSizeBytes / 4 + 1, 0xDEAD);
    process.Require(IOCTL_TQ_READ_NVMEMORY, BoardHeader(0, chip), words);
    EXPECT_EQ(words.back(), 0u);

    const Access access(board);
    EXPECT_EQ(std::memcmp(words.data(), board.Eeprom(chip).bytes.data(), kNvSizeBytes), 0);
    return words;
}

bool ChecksumHolds(const Words& nv)
{
    return std::accumulate(nv.begin(), nv.begin() + kNvChecksum / 4, 0u, std::bit_xor()) ==
           nv[kNvChecksum / 4];
}

TEST(Bt878Nv, WritesBelowTheChecksumAndKeepsOnlyWhatThePartTook)
{
    SimulatedMachine machine({"quelt2"});
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    Process process(machine);

    EXPECT_EQ(WriteNv(process, 244, {1, 2, 3, 4}), 0);
    for (const uint32_t offset : {245u, 252u, 0xFFFFFFFEu}) {
        EXPECT_EQ(WriteNv(process, offset, {5, 6, 7, 8}), kInvalid) << offset;
    }
    const Words nv = ReadNv(process, board);
    EXPECT_EQ(nv[244 / 4], 0x04030201u);
    EXPECT_TRUE(ChecksumHolds(nv));

    Locked(board)->Eeprom().writesLeft = 2;
    EXPECT_EQ(WriteNv(process, 40, {1, 2, 3, 4}), kRefused);
    EXPECT_EQ(ReadNv(process, board)[40 / 4], 0x0201u);
}

TEST(Bt878Nv, TheJaskHasAMemoryOnEachChipAndAWritableLastWord)
{
    SimulatedMachine machine({"jask"});
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    Process process(machine);

    EXPECT_EQ(WriteNv(process, 252, {0x12, 0x34, 0x56, 0x78}), 0);
    EXPECT_EQ(WriteNv(process, 200, {9}, 2), 0);
    EXPECT_EQ(WriteNv(process, 250, {1, 2, 3, 4}), kInvalid);
    EXPECT_EQ(WriteNv(process, 253, {1, 2, 3, 4}), kInvalid);
    EXPECT_EQ(WriteNv(process, 200, {9}, 4), kInvalid);

    const Words first = ReadNv(process, board, 0);
    const Words third = ReadNv(process, board, 2);
    EXPECT_THAT((Words{first[50], first[63], third[50], third[63]}), ElementsAre(0, 0x78563412, 9, 0));
    EXPECT_TRUE(ChecksumHolds(first) && ChecksumHolds(third));
}

// ---- The Jask's firmware ----

class Bt878Firmware : public testing::Test {
protected:
    int32_t Program(const Bytes& image)
    {
        const CardHeader header = BoardHeader();
        Bytes input(sizeof header + image.size());
        std::memcpy(input.data(), &header, sizeof header);
        std::ranges::copy(image, input.begin() + sizeof header);
        return process.Request(IOCTL_TQ_PROGRAM_HFM, input);
    }

    static Bytes ImageOf(uint16_t version, uint32_t formatVersion = 1)
    {
        return Firmware::HfmBuilder().AddPsoc({}, version).Build(formatVersion);
    }

    SimulatedMachine machine{{"jask"}};
    Sim::Psoc& psoc = machine.ModelAt<Sim::JaskBoard>(0).Controller();
    Process process{machine};
};

TEST_F(Bt878Firmware, ProgramsOnlyAnotherVersion)
{
    EXPECT_EQ(Program(ImageOf(psoc.Version())), 0);
    EXPECT_EQ(psoc.pinChangeCount, 0u);

    EXPECT_EQ(Program(ImageOf(0x0203)), 0);
    EXPECT_EQ(process.ReadRegister(I2cAddress(0x60, 2, 2)), 0x0203u);
    EXPECT_THAT(psoc.flash[1], testing::ElementsAreArray(&Firmware::MakePsocProgram(0x0203)[64], 64));
}

TEST_F(Bt878Firmware, RecoversFromAFailedProgramming)
{
    psoc.weakBlock = 1;
    EXPECT_EQ(Program(ImageOf(0x0203)), kRefused);
    EXPECT_TRUE(psoc.IsBlank());
    psoc.weakBlock.reset();
    EXPECT_EQ(Program(ImageOf(0x0203)), 0);
}

TEST_F(Bt878Firmware, RefusesOtherImages)
{
    EXPECT_EQ(Program(ImageOf(0x0203, 2)), kInvalid);
    EXPECT_THAT(machine.KernelLog(), HasSubstr("HFM version 2 does not match driver (version 1)\n"));
    EXPECT_EQ(Program(Firmware::HfmBuilder().AddFpga({}, {}, Bytes(64)).Build()), kRefused);
    EXPECT_EQ(Program({}), kInvalid);

    Bytes image = ImageOf(0x0203);
    image[sizeof(HfmHeader) + 3] = 0x7F; // the entry's offset
    EXPECT_EQ(Program(image), kInvalid);
    EXPECT_EQ(psoc.pinChangeCount, 0u);
}

// ---- The watchdog ----

Sim::WatchdogState WatchdogOf(Sim::PellianBoard& board)
{
    const Access access(board);
    return board.Watchdog();
}

TEST(Bt878Watchdog, IsRestartedUntilOnlyItsOwnDelayIsLeft)
{
    for (const auto& [name, lastRestart] : {std::pair{"ombrel", 299u}, {"quelt3i", 466u}}) {
        SimulatedMachine machine({name});
        auto& board = machine.ModelAt<Sim::PellianBoard>(0);
        Process process(machine);
        EXPECT_FALSE(WatchdogOf(board).isArmed);

        process.Require(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, 600);
        machine.GetClock().Advance(100'500ms);
        EXPECT_EQ(WatchdogOf(board).restartCount, 1 + 100u);
        machine.GetClock().Advance(600s);
        EXPECT_EQ(WatchdogOf(board).restartCount, 1 + lastRestart);
        EXPECT_TRUE(WatchdogOf(board).isArmed);

        // The thread has ended; a new time-out brings it back, and a restart begins the count again.
        process.Require(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, 600 - lastRestart + 2);
        machine.GetClock().Advance(5s);
        process.Require(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, kWatchdogRestart);
        machine.GetClock().Advance(5s);
        EXPECT_EQ(WatchdogOf(board).restartCount, 1 + lastRestart + 2 * (1 + 2));

        process.Require(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, kWatchdogOff);
        EXPECT_FALSE(WatchdogOf(board).isArmed);
    }
}

TEST(Bt878Watchdog, AStartupTimeoutErasesItselfUnlessAnApplicationTakesOver)
{
    for (const bool takesOver : {false, true}) {
        SimulatedMachine machine;
        auto& board = static_cast<Sim::PellianBoard&>(machine.Plug("quelt3i"));
        const auto stored = [&] { return Locked(board)->Eeprom().WordAt(kNvStartupTimeout); };
        board.SetStartupTimeout(400);
        machine.Boot();
        EXPECT_TRUE(WatchdogOf(board).isArmed);
        if (takesOver) {
            Process(machine).Require(IOCTL_TQ_FILTER_SET_APPLICATION_TIMEOUT, 400);
        }

        machine.GetClock().Advance(339'500ms);
        EXPECT_EQ(stored(), 400u);
        machine.GetClock().Advance(2s);
        EXPECT_EQ(stored(), takesOver ? 400u : 0u);

        machine.Remove(board);
        EXPECT_FALSE(WatchdogOf(board).isArmed);
    }
}

} // namespace
} // namespace Testing
