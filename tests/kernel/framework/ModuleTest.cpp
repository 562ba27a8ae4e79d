// Loading, the device table and the dispatch of requests.
#include "Bench.h"

namespace {

TEST(Module, ListsItsBoardsAndNeverReusesAnIndex)
{
    SimulatedMachine machine;
    machine.Core("testcore");
    EXPECT_EQ(machine.ReadProc("testcore"), "Test Driver Version 4.6.0.17\n\nFound 0 KorvCard: \n");

    TestBoard& first = PlugTestBoard(machine);
    machine.Boot();
    EXPECT_THAT(*machine.ReadProc("testcore"),
                testing::EndsWith("Found 1 KorvCard: \n #00 Type: testcore0\n"));

    EXPECT_EQ(machine.Remove(first), 0);
    EXPECT_EQ(machine.Core("testcore").RemoveDevice(first.Functions()[0]), 16);
    EXPECT_EQ(machine.Open("/dev/testcore0").status, -22);
    for (int i = 0; i < 16; ++i)
        PlugTestBoard(machine);
    std::vector<int32_t> onlyFifteenFit(15, 0);
    onlyFifteenFit.push_back(-1);
    EXPECT_EQ(machine.Boot(), onlyFifteenFit);
    EXPECT_THAT(*machine.ReadProc("testcore"), HasSubstr("Found 16 KorvCards: \n #01 Type: testcore1\n"));
    EXPECT_THAT(*machine.ReadProc("testcore"), HasSubstr(" #10 Type: testcore10\n"));

    machine.Shutdown();
    EXPECT_EQ(machine.KernelLog(), "Loading test driver\nUnloading test Driver\n");
}

TEST(Module, RefusesCallsWithoutADeviceBehindThem)
{
    Bench bench;
    Sim::Module& core = bench.machine.Core("testcore");
    for (const int32_t minor : {-1, 1, 16, 127, 128, 129, 255})
        EXPECT_EQ(core.Open(minor).status, -22) << minor;
    uint64_t word = 0;
    EXPECT_EQ(core.Call([&](auto& entries) { return entries.open(core.Registered().major + 1, 0, &word); }),
              -22);
    EXPECT_EQ(bench.client.File().Read(&word, 1), -22);
    EXPECT_EQ(bench.client.File().Write(&word, 1), -22);
    EXPECT_EQ(bench.machine.Open("/dev/testcore1").status, -2);
}

TEST(Module, UnregistersTheDriverWhenTheDeviceCannotBeRegistered)
{
    SimulatedMachine machine;
    machine.Faults().deviceRegistrationFails = true;
    PlugTestBoard(machine);
    EXPECT_THAT(machine.Boot(), ElementsAre(-16));
    EXPECT_EQ(machine.KernelLog(), "init_module: device registration error\n");
    EXPECT_THAT(machine.Resources().Outstanding(), IsEmpty());
}

TEST(Module, RefusesBoardsThatCannotWork)
{
    SimulatedMachine machine;
    PlugTestBoard(machine).Faults().noBusMastering = true;
    PlugTestBoard(machine, kEpec4816).epec->version = 0x71;
    EXPECT_THAT(machine.Boot(), ElementsAre(-1, -1));
    EXPECT_EQ(machine.KernelLog(),
              "Loading test driver\n"
              "testcore: PCI Configuration error: device cannot act as a bus master!\n"
              "FATAL ERROR: Unsupported bridge version (0x71 instead of 0x72).\n");
}

TEST(Module, LeavesNothingBehindWhicheverAllocationOfBringUpFails)
{
    int failures = 0;
    for (bool isUp = false; !isUp; failures += !isUp) {
        SimulatedMachine machine;
        PlugTestBoard(machine);
        machine.Faults().allocationsUntilFailure = failures + 1;
        isUp = machine.Boot().at(0) == 0;
        EXPECT_EQ(isUp, machine.Faults().allocationsUntilFailure > 0);
    }
    EXPECT_EQ(failures, 7); // name, object, three ranges, DMA object, common buffer
}

TEST(Module, UnloadsCleanlyWithEverythingInUse)
{
    Bytes surface(20000);
    Bench bench;
    bench.client.CreateEventList();
    bench.client.Require(kHoldBuffer, bench.client.LockBuffer(surface));
    bench.client.Query<Protocol::KernelBufferReply>(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{9000});
    bench.client.Require(kArmTimer, 1000u);

    bench.client.Close();
    bench.machine.Shutdown();
    EXPECT_THAT(bench.machine.Resources().Outstanding(), IsEmpty());
    EXPECT_EQ(bench.machine.Dma().MappedPageCount(), 0u);
}

TEST(Dispatch, FindsHandlersByFunctionNumberAlone)
{
    Bench bench;
    const auto ids = bench.client.Query<Protocol::PciIds>(IOCTL_TQ_GET_PCI_IDS ^ 0x7F0000);
    EXPECT_THAT(
        (std::array{ids.vendorId, ids.deviceId, ids.subsystemVendorId, ids.subsystemId, ids.revision}),
        ElementsAre(0x1A6E, kPlx9656, 0x1A6E, 0x42, 7));
    const auto location = bench.client.Query<Protocol::PciLocation>(IOCTL_TQ_GET_PCI_LOCATION);
    EXPECT_EQ(std::pair(location.bus, location.slot), std::pair(1u, 3u));
    EXPECT_EQ(bench.client.Query(IOCTL_TQ_GET_BOARD_STATUS), 1u);
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_GET_PCI_IDS, {}, Bytes(19)), -1);

    for (const uint32_t function : {0x800, 0x821, 0xBFF, 0xC17, 0xC19, 0xC1A, 0xFFF})
        EXPECT_EQ(bench.client.Request(TQ_IOCTL_CODE(function, 0)), -22) << function;
}

TEST(Dispatch, AppliesTheTransferMethod)
{
    const struct {
        uint32_t method;
        int32_t result;
        Bytes after;
    } cases[] = {
        {TQ_METHOD_DIRECT, 0, {8, 9}},   {3, -5, {8, 9}},
        {TQ_METHOD_COPY_OUT, 0, {1, 0}}, {TQ_METHOD_COPY_OUT, -5, {7, 9}},
        {TQ_METHOD_COPY_IN, 0, {7, 9}},
    };
    Bench bench;
    for (const auto& [method, result, after] : cases) {
        Bytes output{7, 9};
        EXPECT_EQ(bench.client.Request(TQ_IOCTL_CODE(kIncrementFunction, method), result, output), result);
        EXPECT_EQ(output, after) << method;
        EXPECT_EQ(bench.client.Request(TQ_IOCTL_CODE(kIncrementFunction, method), 0, {nullptr, 2}), -1);
        EXPECT_EQ(bench.client.Request(TQ_IOCTL_CODE(kIncrementFunction, method), {nullptr, 4}, output), -1);
    }
    EXPECT_EQ(bench.client.Request(IOCTL_TQ_ALLOCATE_KERNEL_BUFFER, uint64_t{1}, {nullptr, 16}), -22);
    bench.machine.Faults().allocationsUntilFailure = 1;
    EXPECT_EQ(bench.client.Request(TQ_IOCTL_CODE(kIncrementFunction, TQ_METHOD_COPY_IN), 0, Bytes(1)), -1);
}

} // namespace
