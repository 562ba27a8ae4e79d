// Registers, I2C devices and the subscriptions to I/O lines.
#include "FilterRig.h"

namespace Testing {
namespace {

using enum Protocol::KernelSignal;

using Level = Sim::JaskBoard::Level;

constexpr uint32_t kJaskLevels = I2cAddress(0x60, Sim::JaskBoard::kLevels, 2);
constexpr uint32_t kJaskMasks[] = {0x0007, 0x0038, 0x0700, 0x3800};

/// One event list with its subscriptions.
class Subscriber {
public:
    Subscriber(Sim::Machine& machine, uint32_t address)
        : machine_(machine), process_(machine), address_(address)
    {
    }

    void Send(uint32_t code, uint32_t line, uint32_t mask, LineState kind)
    {
        process_.Require(code,
                         BoardEventRequest{BoardHeader(0, 0), {list_, line, address_, mask, uint32_t(kind)}});
    }

    void Add(uint32_t line, uint32_t mask, LineState kind)
    {
        Send(IOCTL_TQ_ADD_BOARD_EVENT, line, mask, kind);
    }
    void Close() { process_.Close(); }

    /// What has been reported after a few fields and polls.
    std::vector<KernelEvent> Events()
    {
        machine_.GetClock().Advance(50ms);
        return process_.PendingEvents(list_);
    }

private:
    Sim::Machine& machine_;
    Process process_;
    uint32_t address_;
    uint32_t list_ = process_.CreateEventList();
};

KernelEvent Changed(uint32_t line, LineState state)
{
    return {kEventIoLine, line, static_cast<uint32_t>(state)};
}

TEST(Bt878Io, MaskedWritesChangeOnlyTheirBits)
{
    SimulatedMachine machine({"quelt3i"});
    auto& board = machine.ModelAt<Sim::Quelt3IBoard>(0);
    Process process(machine);

    ASSERT_EQ(process.WriteRegister({0x28, 0xFF, 0x5A}), 0);
    ASSERT_EQ(process.WriteRegister({0x28, 0x0F, 0x33}), 0);
    EXPECT_EQ(process.ReadRegister(0x28), 0x53u);

    // An output on an extension leaves the video switch beside it alone, and the other way round.
    ASSERT_EQ(process.WriteRegister({I2cAddress(0x20, 0, 2), 0x8000'0000, 0}), 0);
    Channel channel(process, {0, 0, 0, 6}, {}, 1);
    ASSERT_EQ(channel.Start(1), 0);
    channel.NextFilled();
    ASSERT_EQ(process.WriteRegister({I2cAddress(0x20, 0, 2), 0x0001'0000, 0}), 0);
    EXPECT_EQ(process.ReadRegister(I2cAddress(0x20, 0, 2)), 0x0E7Au);

    // A module is not shared: the masked write is dropped, and must not be waited for.
    ASSERT_EQ(process.WriteRegister({I2cAddress(0x30), 0xFF00'0000, 0x41'000000}), 0);
    ASSERT_EQ(process.WriteRegister({I2cAddress(0x30), 0, 0x42'000000}), 0);
    EXPECT_EQ(Locked(board)->ModuleAt(0x30).outputs, 2);

    Words reply(3, 0xDEAD);
    process.Require(IOCTL_TQ_READ_REGISTER, ReadRegisterRequest{BoardHeader(0, 0), I2cAddress(0x30)}, reply);
    EXPECT_THAT(reply, ElementsAre(2, 0, 0));
}

TEST(Bt878Io, TalksToDevicesWithSubAddresses)
{
    SimulatedMachine machine({"jask"});
    auto& board = machine.ModelAt<Sim::JaskBoard>(0);
    Sim::I2cEeprom memory(board);
    Locked(board)->Chip().i2c.Attach(0x58, memory);
    Process process(machine);

    ASSERT_EQ(process.WriteRegister({I2cAddress(0x58, 7, 1), 0, 0x1234}), 0);
    machine.GetClock().Advance(20ms);
    EXPECT_EQ(process.ReadRegister(I2cAddress(0x58, 7, 1)), 0x1234u);
    EXPECT_EQ(process.ReadRegister(I2cAddress(0x58, 8)), 0x12u);

    ASSERT_EQ(process.WriteRegister({I2cAddress(0x60, 0, 3), 0, 0x13'ABCD}), 0);
    Locked(board)->ignoredTransactions = 1;
    EXPECT_EQ(process.ReadRegister(I2cAddress(0x60, 0x13, 2)), 0xABCDu) << "one refusal is retried";

    Locked(board)->ignoredTransactions = 2;
    uint32_t value = 0;
    const ReadRegisterRequest read{BoardHeader(0, 0), kJaskLevels};
    EXPECT_EQ(process.Request(IOCTL_TQ_READ_REGISTER, read, value), kRefused)
        << "not another register's value";
}

TEST(Bt878Io, PolledLinesReachEverySubscriber)
{
    constexpr uint8_t kInput = 0x08;
    SimulatedMachine machine({"quelt3i"});
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    const auto setInput = [&](uint8_t lines) { Locked(board)->ModuleAt(0x30).inputs = lines; };
    Subscriber both(machine, I2cAddress(0x30));
    Subscriber falling(machine, I2cAddress(0x30));
    both.Add(4, kInput, LineState::Any);
    for (const LineState kind : {LineState::Low, LineState::High, LineState::Open}) {
        falling.Add(4, kInput, kind);
    }
    falling.Send(IOCTL_TQ_REMOVE_BOARD_EVENT, 4, kInput, LineState::High);
    Subscriber moved(machine, I2cAddress(0x30));
    moved.Add(4, 0x04, LineState::Any);
    moved.Add(4, kInput, LineState::Any); // the same line and kind again: only the mask changes

    setInput(kInput);
    EXPECT_THAT(both.Events(), ElementsAre(Changed(4, LineState::High)));
    EXPECT_THAT(moved.Events(), ElementsAre(Changed(4, LineState::High)));
    EXPECT_THAT(falling.Events(), ElementsAre());
    both.Close();
    setInput(0);
    EXPECT_THAT(falling.Events(), ElementsAre(Changed(4, LineState::Low)));
}

TEST(Bt878Io, TheJaskSignalsChangesUntilItsLastSubscriberHasLeft)
{
    SimulatedMachine machine({"jask"});
    auto& board = machine.ModelAt<Sim::JaskBoard>(0);
    const auto set = [&](uint32_t input, Level level) { Locked(board)->SetInput(input, level); };
    Subscriber leaving(machine, kJaskLevels);
    Subscriber staying(machine, kJaskLevels);
    leaving.Add(0, kJaskMasks[0], LineState::Any);
    staying.Add(3, kJaskMasks[3], LineState::Open);
    staying.Add(2, kJaskMasks[2], LineState::Any);

    set(0, Level::High);
    set(3, Level::High);
    EXPECT_THAT(leaving.Events(), ElementsAre(Changed(0, LineState::High)));
    set(0, Level::Low);
    EXPECT_THAT(leaving.Events(), ElementsAre(Changed(0, LineState::Low)));
    EXPECT_THAT(staying.Events(), ElementsAre());

    leaving.Close();
    set(3, Level::Open);
    EXPECT_THAT(staying.Events(), ElementsAre(Changed(3, LineState::Open)));

    // Both tries of both commands fail; the line is still low, so the change is fetched again.
    Locked(board)->ignoredTransactions = 4;
    set(2, Level::High);
    EXPECT_THAT(staying.Events(), ElementsAre(Changed(2, LineState::High)));

    staying.Close();
    EXPECT_EQ(Process(machine).ReadRegister(I2cAddress(0x60, Sim::JaskBoard::kChangeEnable, 2)), 0u);
}

TEST(Bt878Io, AJaskInputTriggersAndASubscriptionDoesNotDisturbTheTransfer)
{
    SimulatedMachine machine({"jask"});
    auto& board = machine.ModelAt<Sim::JaskBoard>(0);
    Process process(machine);
    Channel channel(process, {0, 0, 0, 0});
    constexpr EdgeMode kGoesOpen{5};
    channel.SetTriggers(TriggerMode::Line, TriggerMode::Immediate, 0,
                        {kJaskLevels, kJaskMasks[2], kGoesOpen});
    ASSERT_EQ(channel.Start(2), 0);

    for (const auto& [input, level] : {std::pair{2, Level::High}, {0, Level::Open}}) {
        Locked(board)->SetInput(input, level);
        machine.GetClock().Advance(50ms);
    }
    EXPECT_THAT(channel.PendingSignals(), ElementsAre());
    Locked(board)->SetInput(2, Level::Open);
    const uint32_t first = channel.ExpectPicture(channel.NextFilled(), 0);

    machine.GetClock().Advance(25ms);
    Subscriber(machine, kJaskLevels).Add(0, kJaskMasks[0], LineState::Any);
    EXPECT_EQ(channel.ExpectPicture(channel.NextFilled(), 0), first + 1);
}

} // namespace
} // namespace Testing
