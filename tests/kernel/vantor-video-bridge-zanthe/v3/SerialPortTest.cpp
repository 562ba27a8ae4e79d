#include "V3Rig.h"

#include "protocol/SerialRequests.h"
#include "sim/boards/BoardTable.h"

namespace {

/// An Orvane on the core whose serial minors lead to its ports.
struct PortRig {
    PortRig()
    {
        Sim::BoardType type = Sim::FindBoardType("orvane");
        type.core = "orvaneports";
        machine.Plug(type);
        machine.Boot();
        board.emplace(machine, "orvaneports", 0);
        board->Require(IOCTL_TQ_LOAD_FIRMWARE, Testing::ReadFirmware("Orvane.hfm"));
    }

    Sim::CslUart& Uart(uint32_t port) { return machine.ModelAt<Sim::V3::V3Board>(0).Uart(port); }

    Testing::SimulatedMachine machine;
    std::optional<Testing::DeviceClient> board;
};

TEST(V3SerialPorts, TakeTheRatesOfTheirTable)
{
    PortRig rig;
    Testing::DeviceClient port(rig.machine, "orvaneports", 128);
    EXPECT_EQ(port.Request(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{300}), -22);
    port.Require(IOCTL_SERIAL_SET_BAUD_RATE, uint32_t{3600});
    const Sim::Board::Access access(rig.machine.BoardAt(0));
    EXPECT_EQ(rig.Uart(0).Divisor(), 1734u);
}

TEST(V3SerialPorts, SendFifteenCharactersAtATime)
{
    PortRig rig;
    Testing::DeviceClient port(rig.machine, "orvaneports", 129);
    const Bytes text(40, 'x');
    EXPECT_EQ(port.File().Write(text.data(), static_cast<uint32_t>(text.size())), 40);
    // The port answers once the UART has the last characters, which it then sends.
    rig.machine.GetClock().Advance(50ms);
    const Sim::Board::Access access(rig.machine.BoardAt(0));
    std::vector<size_t> sizes;
    for (const auto& burst : rig.Uart(1).bursts)
        sizes.push_back(burst.size());
    EXPECT_THAT(sizes, ElementsAre(15, 15, 10));
}

TEST(V3SerialPorts, OpenForOneFileAtATime)
{
    PortRig rig;
    Testing::DeviceClient first(rig.machine, "orvaneports", 128);
    EXPECT_EQ(rig.machine.Core("orvaneports").Open(128).status, -13);
    EXPECT_EQ(rig.machine.Core("orvaneports").Open(130).status, -22) << "board 1 does not exist";
}

TEST(V3SerialPorts, AreStartedByTheBoardRequest)
{
    V3Rig rig;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_CONFIG, uint32_t{4}), -1);
    rig.client.Require(IOCTL_TQ_COM_CONFIG);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_COM_SHUTDOWN), -38);
    const Sim::Board::Access access(rig.machine.BoardAt(0));
    EXPECT_EQ(rig.Board().board.Uart(0).Divisor(), 649u) << "9600 baud";
}

} // namespace
