// Taking things away while they are in use. The machine reports stray DMA and whatever is left behind.
#include "FilterRig.h"

#include <thread>

namespace Testing {
namespace {

class Bt878Lifetime : public testing::Test {
protected:
    /// Leaves the second frame half written and the third waiting in the grabber.
    void SetUp() override
    {
        ASSERT_EQ(channel.Start(kEndless, kOverwriteOldest), 0);
        ASSERT_EQ(channel.NextFilled(), 0u);
        machine.GetClock().Advance(25ms);
    }

    int32_t DeleteTransfer(uint32_t transfer)
    {
        return process.Request(IOCTL_TQ_DELETE_CHANNEL_ENTRY, DeleteEntryRequest{channel.header, transfer});
    }

    SimulatedMachine machine{{"quelt2"}};
    Process process{machine};
    Channel channel{process, {0, 0, 0, 0}};
};

TEST_F(Bt878Lifetime, DeletedTransfersEndTheirJobsWithoutASurface)
{
    ASSERT_EQ(DeleteTransfer(channel.transfers[2]), 0);
    ASSERT_EQ(DeleteTransfer(channel.transfers[1]), 0);
    EXPECT_EQ(channel.NextFilled(), kNoPosition);
    EXPECT_EQ(channel.NextFilled(), kNoPosition);
    EXPECT_THAT(machine.KernelLog(),
                testing::HasSubstr("CGrabber::DoStartAcquisition() FATAL ERROR riscprog == NULL\n"));
    EXPECT_EQ(channel.State(1), Protocol::BufferState::Free);
    ASSERT_EQ(channel.NextFilled(), 3u);
    channel.ExpectPicture(3, 0);

    EXPECT_EQ(DeleteTransfer(channel.transfers[1]), kInvalid);
    EXPECT_EQ(DeleteTransfer(kUnused), kRefused);
}

TEST_F(Bt878Lifetime, AFreedBufferStaysMappedWhileAProgramNamesIt)
{
    const size_t mappedPages = machine.Dma().MappedPageCount();
    EXPECT_EQ(process.Request(IOCTL_TQ_FREE_BUFFER, uint64_t{channel.buffers[1]}), kInvalid);
    ASSERT_EQ(Process(machine).Request(IOCTL_TQ_FREE_BUFFER, channel.buffers[1]), 0);
    EXPECT_EQ(process.Request(IOCTL_TQ_FREE_BUFFER, channel.buffers[1]), kInvalid);
    EXPECT_EQ(machine.Dma().MappedPageCount(), mappedPages);
    channel.ExpectPicture(channel.NextFilled(), 0);
}

TEST_F(Bt878Lifetime, ADeletedChannelMakesWayForTheNext)
{
    Channel next(process, {1, 0, 0, 2});
    ASSERT_EQ(next.Start(1), 0);
    process.Require(IOCTL_TQ_FILTER_SETUP_CHANNEL,
                    SetupChannelRequest{SetupOperation::Delete, channel.header});
    next.ExpectPicture(next.NextFilled(), 2);
    EXPECT_EQ(channel.State(1), Protocol::BufferState::Free);
    EXPECT_EQ(channel.State(2), Protocol::BufferState::Free);
}

TEST_F(Bt878Lifetime, ClosingGivesUpOnADeadChipAfterTenSeconds)
{
    auto& board = machine.ModelAt<Sim::PellianBoard>(0);
    board.Faults().interruptsLost = true;
    const Sim::Time start = machine.GetClock().Now();
    process.Close();
    EXPECT_EQ(machine.GetClock().Now() - start, 10s);
    EXPECT_FALSE(Locked(board)->Chip().IsDmaEnabled());
}

TEST_F(Bt878Lifetime, ClosingDoesNotDependOnAFullEventList)
{
    machine.GetClock().Advance(3s);
    const Sim::Time start = machine.GetClock().Now();
    process.Close();
    EXPECT_LE(machine.GetClock().Now() - start, 80ms);
}

TEST(Bt878Lifetimes, DeletingAnEventListReleasesItsWaiter)
{
    SimulatedMachine machine({"oldane"}, Sim::Clock::Mode::Stepped);
    Process process(machine);
    const uint32_t list = process.CreateEventList();
    std::jthread waiter(
        [&] { EXPECT_EQ(process.Query<KernelEvent>(IOCTL_TQ_WAIT_EVENT, list), Protocol::kNoEvent); });
    machine.GetClock().Advance(1s);
    process.Require(IOCTL_TQ_DELETE_EVENT_LIST, list);
}

TEST(Bt878Lifetimes, ProcessesComeAndGoOnOneChipWhileTheClockRuns)
{
    SimulatedMachine machine({"quelt3i"});
    std::vector<std::jthread> threads;
    for (uint32_t index = 0; index < 3; ++index) {
        threads.emplace_back([&machine, index] {
            for (uint32_t round = 0; round < 6; ++round) {
                Process process(machine);
                Channel channel(process, {index, 0, 0, 5 * index}, {}, 2);
                channel.SetTriggers(TriggerMode::Immediate, TriggerMode::Timer, 7000, {},
                                    {I2cAddress(0x30), 0x08, EdgeMode::High});
                channel.Start(kEndless);
                channel.ExpectPicture(channel.NextFilled(), 5 * index);
                if (round % 2 == 0) {
                    process.Require(IOCTL_TQ_FILTER_SETUP_CHANNEL,
                                    SetupChannelRequest{SetupOperation::Delete, channel.header});
                }
            }
        });
    }
}

TEST(Bt878Lifetimes, AFailedRegistrationFailsTheLoad)
{
    SimulatedMachine machine;
    machine.Faults().deviceRegistrationFails = true;
    machine.Plug("oldane");
    EXPECT_EQ(machine.Boot().at(0), -16);
}

/// Takes one frame as far as the core lets it; false when the allocation fault was never reached.
bool RunShortOfMemory(const char* board, int allocation)
{
    SimulatedMachine machine;
    machine.Plug(board);
    machine.Faults().allocationsUntilFailure = allocation;
    machine.Boot();
    machine.ReadProc("pellianquelt");
    try {
        Process process(machine);
        const uint32_t list = process.CreateEventList();
        process.Require(IOCTL_TQ_ADD_BOARD_EVENT,
                        BoardEventRequest{BoardHeader(0, 0), {list, 0, kGpioData, 1, 0}});
        Channel channel(process, {0, 0, 0, 0}, {.frameLines = 8}, 1);
        if (channel.Start(1) == 0) {
            channel.ExpectPicture(channel.NextFilled(), 0);
        }
    } catch (const std::runtime_error&) {
        EXPECT_LE(machine.Faults().allocationsUntilFailure, 0) << "refused without a reason";
    }
    return machine.Faults().allocationsUntilFailure <= 0;
}

TEST(Bt878Lifetimes, AnyAllocationMayFail)
{
    int allocation = 1;
    while (RunShortOfMemory("ombrel", allocation)) {
        ASSERT_FALSE(HasFailure()) << "allocation " << allocation;
        ++allocation;
    }
    EXPECT_GT(allocation, 30);
}

} // namespace
} // namespace Testing
