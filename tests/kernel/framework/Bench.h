#pragma once

#include "TestBoard.h"
#include "firmware/FirmwareImages.h"
#include "support/sim/DeviceClient.h"
#include "support/sim/SimulatedMachine.h"

#include <gmock/gmock.h>

using namespace TestProtocol;
using namespace std::chrono_literals;
using Firmware::Bytes;
using Testing::DeviceClient;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Testing::SimulatedMachine;

constexpr Bridge kBridges[] = {kPlx9656, kPlx9054, kEpec4816};

inline TestBoard& PlugTestBoard(Sim::Machine& machine, Bridge bridge = kPlx9656)
{
    return static_cast<TestBoard&>(machine.Plug(TestBoard::Type(bridge)));
}

/// An HFM file, so far with the bitstream alone.
inline Firmware::HfmBuilder TestFirmware(Bridge bridge,
                                         Bytes bitstream = Firmware::MakeBitstream(TestBoard::kDesign))
{
    const Firmware::FpgaLoad load{
        .checkOffset = kSignature, .checkMask = 0xFFFF, .expected = kSignatureValue};
    return Firmware::HfmBuilder().AddFpga({bridge, TestBoard::kSubsystemId, 0}, load, std::move(bitstream));
}

/// One test board with its FPGA configured, and an open file on it.
struct Bench {
    explicit Bench(Bridge bridge = kPlx9656, Sim::Clock::Mode mode = Sim::Clock::Mode::Jumping)
        : machine(mode), board(PlugTestBoard(machine, bridge))
    {
        client.Require(IOCTL_TQ_LOAD_FIRMWARE, TestFirmware(bridge).Build());
    }

    SimulatedMachine machine;
    TestBoard& board;
    std::vector<int32_t> bootResults = machine.Boot();
    DeviceClient client{machine, "/dev/testcore0"};
};
