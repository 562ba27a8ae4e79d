#include "Rig.h"

#include <numeric>

namespace {

using enum Protocol::KernelSignal;

using Sim::VideoBridge::EncoderLane;

TEST(TalvoCore, SharesTheWardelsCoreUnderANodeOfItsOwn)
{
    Testing::SimulatedMachine machine({"wardel", "talvo"});
    EXPECT_EQ(machine.ReadProc("wardel"),
              "Zendrel PELLIAN Wardel driver version 4.6.0.17\n\nFound 2 KorvCards: \n"
              " #00 Type: PELLIAN Wardel\n #01 Type: PELLIAN Talvo\n");
    EXPECT_EQ(machine.Open("/dev/talvo1").status, 0);
    EXPECT_NE(machine.Open("/dev/wardel1").status, 0);
}

TEST(TalvoCore, SendsCommandLinesAndRegistersToTheLane)
{
    Rig rig("talvo");
    std::vector<EncoderLane::Line> lines(2);
    std::iota(lines[0].begin(), lines[0].end(), 0x2001);
    std::iota(lines[1].begin(), lines[1].end(), 0xF0F0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_COMMAND_LINES, 2, lines), 0);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_COMMAND_LINES, 2, Bytes(100)), -1);
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_COMMAND_LINES, 2), -1);

    const std::vector<DeviceRegisterWrite> writes{{0x12, 0xBEEF}, {0x13, 7}};
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_DEVICE_REGISTERS, 3, writes), 0);
    EXPECT_THAT(rig.Board()->Lane(3).Registers(), ElementsAre(std::pair(0x12, 0xBEEF), std::pair(0x13, 7)));
    for (const int32_t lane : {-1, 4}) {
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_COMMAND_LINES, lane, lines), -1);
        EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_DEVICE_REGISTERS, lane, writes), -1);
    }

    rig.Board()->Faults().stuckReadyBit = true;
    EXPECT_EQ(rig.client.Request(IOCTL_TQ_WRITE_COMMAND_LINES, 2, lines), -1);
    EXPECT_EQ(rig.Board()->Lane(2).Program(), lines);
}

TEST(TalvoCore, ABridgeGrabberDeliversTheStreamAfterTheSettingsLine)
{
    constexpr uint32_t kBytes = 10000;
    Rig rig("talvo");
    const auto create = [&](int32_t slot, uint32_t buffer) {
        return rig.client.Query(IOCTL_TQ_CREATE_BRIDGE_TRANSFER,
                                BridgeTransferRequest{kBytes, 6000, slot, 1, buffer});
    };
    for (const int32_t slot : {0, 1})
        rig.transfers.push_back(create(slot, rig.client.LockBuffer(rig.memory.emplace_back(kBytes))));
    rig.fallback = create(kNoSurface, 0);
    ControlRequest start = rig.StartRequest(3);
    start.grabber = 40;
    ASSERT_EQ(rig.Control(start), 0);
    rig.Advance(500ms);
    EXPECT_THAT(rig.client.PendingEvents(rig.list), IsEmpty());

    rig.client.Require(IOCTL_TQ_WRITE_COMMAND_LINES, 2, EncoderLane::Line{0x8000});
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
                ElementsAre(kEventStartOfSequence, kEventSurfaceFilled, kEventSurfaceFilled, kEventLastFrame,
                            kEventSurfaceFilled, kEventEndOfSequence));
    for (uint32_t position = 0; position < 2 * kBytes; ++position)
        ASSERT_EQ(rig.memory[position / kBytes][position % kBytes], EncoderLane::StreamByte(2, position))
            << position;

    // Without a new program the lane stays silent, and the grabber times out like any other.
    start.clusterFlags = 0x10;
    ASSERT_EQ(rig.Control(start), 0);
    EXPECT_THAT(rig.client.SignalsUntil(rig.list, kEventEndOfSequence),
                ElementsAre(kEventStartOfSequence, kEventFailure, kEventEndOfSequence));
}

} // namespace
