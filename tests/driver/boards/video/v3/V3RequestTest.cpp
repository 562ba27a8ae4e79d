// The bytes that the V3 boards and channels send, against a recording host.
#include "protocol/V3Requests.h"
#include "sim/MachineRoot.h"
#include "support/BuildPaths.h"
#include "support/driver/RecordingHost.h"
#include "support/system/RecordingChannel.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <fstream>

using namespace Testing;
using testing::ElementsAre;

namespace {

constexpr uint32_t kSerialNumber = 123;

class V3Requests : public testing::Test {
protected:
    explicit V3Requests(const std::string& device = "/dev/orvane0", uint16_t deviceId = 0x408)
        : host({device})
    {
        Sim::PrepareRoot(root.Path());
        host.Answer(IOCTL_TQ_GET_PCI_IDS, {0x1A6E, deviceId, 0x1A6E, 1, 0});
        // The NV window starts with the board's serial number.
        host.On(IOCTL_TQ_READ_NVMEMORY, [](const RecordedRequest&, std::span<uint8_t> output) {
            std::memcpy(output.data(), &kSerialNumber, sizeof kSerialNumber);
            return 0;
        });
        Require(TqOpenDriver(nullptr), "TqOpenDriver");
    }
    ~V3Requests() override { TqCloseDriver(); }

    std::vector<RecordedRequest> LutWrites() const { return host.Requests(IOCTL_TQ_WRITE_LUT); }

    PrivateRoot root;
    RecordingHost host;
};

struct CorrinRequests : V3Requests {
    CorrinRequests() : V3Requests("/dev/corrin0", 0x310) {}
};

struct PrellRequests : V3Requests {
    PrellRequests() : V3Requests("/dev/prell0", 0x300) {}
};

/// Failures go to a log in the private root; answers what it holds.
std::string ErrorLogText(const std::filesystem::path& log)
{
    std::ifstream file(log);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// While it lives, channels take their models from one of the folders of test models, which the library
/// looks in before its own.
class TestModels {
public:
    explicit TestModels(const std::string& folder)
    {
        std::filesystem::current_path(BuildDirectory() / "tests" / folder);
    }
    ~TestModels() { std::filesystem::current_path(BuildDirectory()); }
};

/// A channel on board 0 with the model of the same name from the folder of mismatched models.
TqHandle CreateMismatchedChannel(TqStatus& boardStatus)
{
    TqHandle channel = 0;
    Require(TqCreate(TQ_CHANNEL, &channel), "TqCreate");
    const TestModels models("mismatched-v3-models");
    boardStatus = TqSetParamInt(channel, TQ_DriverIndex, 0);
    return channel;
}

TEST_F(V3Requests, NamesTheOrvanePcieBySerialNumber)
{
    const ApiObject board(TQ_BOARD);
    EXPECT_EQ(board.Int("BoardType"), TQ_BoardType_VANTOR_ORVANE_PCIe);
    EXPECT_EQ(board.Text("BoardIdentifier"), "VANTOR_ORVANE_PCIe_000123");
    EXPECT_EQ(board.Text("BoardName"), "ORVANE");
}

TEST_F(V3Requests, WritesTheReciprocalAndIdentityTablesAtOpen)
{
    const std::vector<RecordedRequest> writes = LutWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_THAT(writes[0].InputWords(), ElementsAre(0xA00000u));
    const std::vector<uint8_t>& reciprocals = writes[0].output;
    ASSERT_EQ(reciprocals.size(), 2048u);
    EXPECT_THAT(std::vector(reciprocals.begin(), reciprocals.begin() + 8),
                ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x55, 0x55));
    EXPECT_THAT(std::vector(reciprocals.end() - 2, reciprocals.end()), ElementsAre(0x00, 0x40));

    EXPECT_THAT(writes[1].InputWords(), ElementsAre(0xC80000u));
    const std::vector<uint32_t> identity = writes[1].OutputWords();
    ASSERT_EQ(identity.size(), 512u);
    // Entry i is i << 6, not swapped on the Orvane.
    EXPECT_EQ(identity[0], 0x00400000u);
    EXPECT_EQ(identity[511], (1023u << 6) << 16 | 1022u << 6);
}

TEST_F(V3Requests, SendsOnlyTheChangedWordsOfTheNvMemory)
{
    const ApiObject board(TQ_BOARD);
    host.ForgetRequests();
    board.Set("NameBoard", "Line 3");
    std::vector<RecordedRequest> writes = host.Requests(IOCTL_TQ_WRITE_NVMEMORY);
    ASSERT_EQ(writes.size(), 1u);
    // The name lies at 13 to 28; the write starts on the word before it.
    EXPECT_THAT(writes[0].InputWords(), ElementsAre(256u + 12));
    EXPECT_EQ(writes[0].output.size(), 18u);
    EXPECT_EQ(writes[0].output[1], 'L');

    board.Set("NameBoard", "Line 3");
    EXPECT_EQ(host.Requests(IOCTL_TQ_WRITE_NVMEMORY).size(), 1u) << "the same bytes go nowhere";

    host.Refuse(IOCTL_TQ_WRITE_NVMEMORY);
    EXPECT_NE(TqSetParamNmStr(board.Handle(), "NameBoard", "Line 4"), TQ_OK);
    host.On(IOCTL_TQ_WRITE_NVMEMORY, nullptr);
    board.Set("NameBoard", "Line 4");
    EXPECT_EQ(host.Requests(IOCTL_TQ_WRITE_NVMEMORY).size(), 3u) << "a failed write is sent again";
}

TEST_F(CorrinRequests, ReadsItsSmallerNvWindowOnce)
{
    const std::vector<RecordedRequest> reads = host.Requests(IOCTL_TQ_READ_NVMEMORY);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_THAT(reads[0].InputWords(), ElementsAre(88u));
    EXPECT_EQ(reads[0].output.size(), 168u);
    ApiObject(TQ_BOARD).Set("NameBoard", "X");
    EXPECT_THAT(host.Requests(IOCTL_TQ_WRITE_NVMEMORY).at(0).InputWords(), ElementsAre(88u + 12));
}

TEST_F(CorrinRequests, StoresAndUsesLookupTablesInTheBoardsBanks)
{
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    host.ForgetRequests();
    channel.Set("LUT_StoreIndex", 1);
    const std::vector<RecordedRequest> writes = LutWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(writes[0].InputWords(), ElementsAre(0x641000u));
    EXPECT_EQ(writes[0].output.size(), 2048u);
    EXPECT_EQ(channel.Int("LUT_nbr"), 0) << "storing does not select";
    channel.Set("LUT_UseIndex", 1);
    EXPECT_EQ(channel.Int("LUT_nbr"), 1);
    channel.Set("LUT_UseIndex", 0);
    EXPECT_EQ(channel.Int("LUT_nbr"), 0);

    EXPECT_EQ(TqSetParamNmInt(channel.Handle(), "LUT_StoreIndex", 33), TQ_OUT_OF_BOUND);
    EXPECT_EQ(TqSetParamNmInt(channel.Handle(), "LUT_UseIndex", 33), TQ_RANGE_ERROR);
}

TEST_F(CorrinRequests, RunsOutOfBanksAfterSixtyThreeTables)
{
    RecordingChannel first(0, "X", "FreeRun640.cam");
    RecordingChannel second(0, "X", "FreeRun640.cam");
    for (int32_t lut = 1; lut <= 32; ++lut)
        first.Set("LUT_StoreIndex", lut);
    for (int32_t lut = 1; lut <= 31; ++lut)
        second.Set("LUT_StoreIndex", lut);
    EXPECT_EQ(TqSetParamNmInt(second.Handle(), "LUT_StoreIndex", 32), TQ_NO_MORE_RESOURCES);
    first.Set("LUT_StoreIndex", 5);
    EXPECT_EQ(TqSetParamNmInt(second.Handle(), "LUT_StoreIndex", 32), TQ_NO_MORE_RESOURCES)
        << "storing a table again takes the bank it gave up";
}

TEST_F(CorrinRequests, PointsLutNbrAtTheNewBankWhenTheTableInUseIsStoredAgain)
{
    RecordingChannel first(0, "X", "FreeRun640.cam");
    RecordingChannel second(0, "X", "FreeRun640.cam");
    first.Set("LUT_StoreIndex", 1);
    first.Set("LUT_UseIndex", 1);
    second.Set("LUT_StoreIndex", 1);
    EXPECT_EQ(second.Int("LUT_nbr"), 0);
    // A table from a surface that does not exist fails once the old bank has been given up.
    first.Set("LUT_Method", "TABLE");
    EXPECT_EQ(TqSetParamNmInt(first.Handle(), "LUT_StoreIndex", 1), TQ_INVALID_HANDLE);
    EXPECT_EQ(first.Int("LUT_nbr"), 0) << "the bank it named is gone";
}

std::string ElementName(const std::string& name, int element)
{
    return name + ":" + std::to_string(element);
}

double Float(const ApiObject& object, const std::string& name)
{
    double value = -1;
    Require(TqGetParamNmFloat(object.Handle(), name.c_str(), &value), name);
    return value;
}

TEST_F(CorrinRequests, ResetsTheLookupTableParametersToTheModelsDefaults)
{
    const struct {
        const char* name;
        double shipped;
        double own;
    } values[] = {{"LUT_Contrast", 1.0, 1.5},
                  {"LUT_Brightness", 0.0, -0.25},
                  {"LUT_SlicingLevel", 0.5, 0.75},
                  {"LUT_DarkResponse", 0.25, 0.125},
                  {"LUT_LightResponse", 0.75, 0.75}};
    RecordingChannel shipped(0, "X", "FreeRun640.cam");
    // This model starts its tables from other values.
    std::filesystem::current_path(BuildDirectory() / "tests/flawed-v3-models");
    RecordingChannel own(0, "X", "FreeRun640.cam");
    std::filesystem::current_path(BuildDirectory());

    for (const RecordingChannel* channel : {&shipped, &own}) {
        for (const auto& value : values) {
            for (int element = 0; element < 4; ++element)
                Require(
                    TqSetParamNmFloat(channel->Handle(), ElementName(value.name, element).c_str(), 0.3125),
                    value.name);
        }
        channel->Set("LUT_Negative:3", "TRUE");
        channel->Set("LUT_StoreIndex", 0);
        EXPECT_EQ(channel->Text("LUT_Negative:0"), "FALSE");
        EXPECT_EQ(channel->Text("LUT_Negative:3"), "FALSE");
        for (const auto& value : values) {
            for (int element = 0; element < 4; ++element)
                EXPECT_EQ(Float(*channel, ElementName(value.name, element)),
                          channel == &shipped ? value.shipped : value.own)
                    << value.name;
        }
    }
}

TEST_F(CorrinRequests, RefusesToPrepareAChannelWhoseModelChoosesNoTable)
{
    std::filesystem::current_path(BuildDirectory() / "tests/flawed-v3-models");
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    std::filesystem::current_path(BuildDirectory());
    host.ForgetRequests();
    EXPECT_EQ(channel.Activate(), TQ_INTERNAL_ERROR);
    EXPECT_TRUE(LutWrites().empty());
    for (const RecordedRequest& request : host.Requests(IOCTL_TQ_ACQUISITION_CONTROL))
        EXPECT_NE(request.InputWords().at(0), 0u) << "no start";
    EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
}

TEST_F(CorrinRequests, RefusesToPrepareAChannelWhoseModelLacksATableSetting)
{
    const TestModels models("short-table-v3-models");
    RecordingChannel channel(0, "X", "FreeRun640.cam");
    // Claiming the connector sends the channel's settings; the table comes with the preparation.
    channel.Set("ChannelState", "IDLE");
    host.ForgetRequests();
    // Twice: a failed preparation leaves no selection behind that would let the next one pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(channel.Activate(), TQ_BAD_PARAMETER) << "as a set of that parameter fails";
        EXPECT_EQ(channel.Text("ChannelState"), "IDLE");
    }
    EXPECT_TRUE(LutWrites().empty()) << "no table";
    EXPECT_TRUE(host.Requests(IOCTL_TQ_WRITE_REGISTER_LIST).empty())
        << "no code words, for settings or start";
    for (const RecordedRequest& request : host.Requests(IOCTL_TQ_ACQUISITION_CONTROL))
        EXPECT_NE(request.InputWords().at(0), 0u) << "no start";
}

TEST_F(V3Requests, RefusesToTakeTheBoardWhenTheModelPutsTheConnectorWhereTheBoardCannotCarryIt)
{
    const std::filesystem::path log = root.Path() / "errors.log";
    Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
    TqStatus status = TQ_OK;
    const ApiObject channel(CreateMismatchedChannel(status));
    EXPECT_EQ(status, TQ_BAD_HW_CONFIG);
    EXPECT_TRUE(host.Requests(IOCTL_TQ_ACQUISITION_CONTROL).empty()) << "nothing claimed";
    EXPECT_THAT(ErrorLogText(log), testing::HasSubstr("the Orvane channel model puts connector A on grabber "
                                                      "resource 1, but the ORVANE board carries it only on "
                                                      "resource 0"));
    TqDelete(channel.Handle());
}

TEST_F(PrellRequests, RefusesAConnectorThatTheModelPutsWhereTheBoardCannotCarryIt)
{
    const std::filesystem::path log = root.Path() / "errors.log";
    Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
    TqStatus status = TQ_OK;
    const ApiObject channel(CreateMismatchedChannel(status));
    ASSERT_EQ(status, TQ_OK) << "X is where the board has it";
    EXPECT_EQ(channel.TrySet("Connector", "Y"), TQ_BAD_HW_CONFIG);
    EXPECT_EQ(channel.Text("Connector"), "X");
    EXPECT_THAT(ErrorLogText(log), testing::HasSubstr("the Prell channel model puts connector Y on grabber "
                                                      "resource 2, but the PRELL board carries it only on "
                                                      "resource 0 1"));
    TqDelete(channel.Handle());
}

/// A one-plane surface over memory that the caller keeps.
TqHandle TableSurface(std::vector<uint8_t>& memory, int32_t colourFormat)
{
    TqHandle surface = 0;
    Require(TqCreate(TQ_DEFAULT_SURFACE_HANDLE, &surface), "TqCreate");
    Require(TqSetParamPtr(surface, TQ_SurfaceAddr, memory.data()), "SurfaceAddr");
    const ApiObject object(surface);
    object.Set("SurfaceSize", static_cast<int32_t>(memory.size()));
    object.Set("PlaneCount", 1);
    object.Set("SurfaceColorFormat", colourFormat);
    return surface;
}

/// The 16-bit entries of the board table that a LUT write carries; the Orvane does not swap them.
std::vector<uint16_t> BoardEntries(const RecordedRequest& write)
{
    std::vector<uint16_t> entries(write.output.size() / 2);
    std::memcpy(entries.data(), write.output.data(), entries.size() * 2);
    return entries;
}

TEST_F(V3Requests, FillsTheSelectedLookupTableFromASurface)
{
    RecordingChannel channel(0, "B", "FreeRun640.cam");
    std::vector<uint8_t> words(2048);
    for (uint16_t i = 0; i < 1024; ++i) {
        const auto entry = static_cast<uint16_t>(1023 - i);
        std::memcpy(&words[i * 2], &entry, sizeof entry);
    }
    const TqHandle raw = TableSurface(words, 0);
    std::vector<uint8_t> entries(4096);
    for (uint32_t i = 0; i < 1024; ++i) {
        const uint32_t entry = 0x300 | (i & 0xFF);
        std::memcpy(&entries[i * 4], &entry, sizeof entry);
    }
    const TqHandle wide = TableSurface(entries, 68);
    const auto handle = [](TqHandle surface) { return static_cast<int32_t>(surface); };
    host.ForgetRequests();

    EXPECT_EQ(channel.TrySet("InputLut", handle(raw)), TQ_BAD_PARAMETER) << "no table selected";
    EXPECT_TRUE(LutWrites().empty());

    channel.Set("LutIndex", 2);
    channel.Set("InputLut", handle(raw));
    ASSERT_EQ(LutWrites().size(), 1u);
    EXPECT_THAT(LutWrites()[0].InputWords(), ElementsAre(0xC81000u))
        << "bank 1, the first after the identity";
    std::vector<uint16_t> board = BoardEntries(LutWrites()[0]);
    ASSERT_EQ(board.size(), 1024u);
    EXPECT_EQ(board[0], 1023u << 6);
    EXPECT_EQ(board[1023], 0u);
    EXPECT_EQ(channel.Int("LUT_nbr"), 1) << "a table from a surface is also applied";

    // 32-bit entries of an 8-bit channel keep their low byte; every fourth of them reaches the board.
    channel.Set("LutIndex", 3);
    channel.Set("InputLut", handle(wide));
    ASSERT_EQ(LutWrites().size(), 2u);
    EXPECT_THAT(LutWrites()[1].InputWords(), ElementsAre(0xC82000u));
    board = BoardEntries(LutWrites()[1]);
    EXPECT_EQ(board[1], 4u << 6);
    EXPECT_EQ(board[255], (255u * 4 & 0xFF) << 6);
    EXPECT_EQ(board[256], 0u);
    EXPECT_EQ(channel.Int("LUT_nbr"), 2);

    // Selecting a stored table names its surface and applies its bank without writing again.
    channel.Set("LutIndex", 2);
    EXPECT_EQ(channel.Int("InputLut"), handle(raw));
    EXPECT_EQ(channel.Int("LUT_nbr"), 1);
    channel.Set("LutIndex", 4);
    EXPECT_EQ(channel.Int("InputLut"), 0);
    EXPECT_EQ(channel.Int("LUT_nbr"), 0);
    channel.Set("LutIndex", 0);
    EXPECT_EQ(channel.Int("InputLut"), 0);
    EXPECT_EQ(LutWrites().size(), 2u);

    // A refused surface leaves the table it replaces empty, and the board on the identity.
    ApiObject(raw).Set("SurfaceSize", 300);
    const struct {
        int32_t value;
        TqStatus status;
    } refusals[] = {
        {handle(raw), TQ_BAD_PARAMETER}, {0x40000000 | 999, TQ_INVALID_HANDLE}, {7, TQ_INVALID_HANDLE}};
    for (const auto& refusal : refusals) {
        channel.Set("LutIndex", 3);
        EXPECT_EQ(channel.Int("LUT_nbr"), 2);
        EXPECT_EQ(channel.TrySet("InputLut", refusal.value), refusal.status) << refusal.value;
        EXPECT_EQ(channel.Int("LUT_nbr"), 0) << refusal.value;
        channel.Set("LutIndex", 3);
        EXPECT_EQ(channel.Int("InputLut"), 0) << refusal.value;
        channel.Set("InputLut", handle(wide));
    }
    // Emptying the table in use returns the board to the identity.
    channel.Set("InputLut", 0);
    EXPECT_EQ(channel.Int("LUT_nbr"), 0);
    EXPECT_EQ(TqDelete(raw), TQ_OK);
    EXPECT_EQ(TqDelete(wide), TQ_OK);
}

TEST_F(V3Requests, StoresATableSurfaceAndCopiesComputedTablesIntoTheDataSurface)
{
    RecordingChannel channel(0, "B", "FreeRun640.cam");
    const auto handle = [](TqHandle surface) { return static_cast<int32_t>(surface); };
    // One 32-bit entry for each 8-bit input value, of which the low byte counts.
    std::vector<uint8_t> table(1024);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t entry = 0x100 | (255 - i);
        std::memcpy(&table[i * 4], &entry, sizeof entry);
    }
    const TqHandle source = TableSurface(table, 0);
    host.ForgetRequests();

    channel.Set("LUT_Method", "TABLE");
    channel.Set("LUT_Table", handle(source));
    channel.Set("LUT_StoreIndex", 1);
    ASSERT_EQ(LutWrites().size(), 1u);
    std::vector<uint16_t> board = BoardEntries(LutWrites()[0]);
    EXPECT_EQ(board[0], 255u << 6);
    EXPECT_EQ(board[255], 0u);
    ApiObject(source).Set("SurfaceSize", 1020);
    EXPECT_EQ(channel.TrySet("LUT_StoreIndex", 1), TQ_BAD_PARAMETER) << "one entry short";
    EXPECT_EQ(LutWrites().size(), 1u);

    // A computed table also goes into the data surface, when that can hold one entry per input value.
    std::vector<uint8_t> data(1024, 0xAB);
    const TqHandle copy = TableSurface(data, 0);
    channel.Set("LUT_Method", "RESPONSE_CONTROL");
    channel.Set("LUT_Negative:3", "TRUE");
    channel.Set("LUT__Data", handle(copy));
    channel.Set("LUT_StoreIndex", 2);
    ASSERT_EQ(LutWrites().size(), 2u);
    board = BoardEntries(LutWrites()[1]);
    std::vector<uint32_t> entries(256);
    std::memcpy(entries.data(), data.data(), data.size());
    EXPECT_EQ(entries[0], 255u) << "negative";
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(board[i], entries[i] << 6) << i;

    ApiObject(copy).Set("SurfaceSize", 1020);
    std::ranges::fill(data, 0xAB);
    channel.Set("LUT_StoreIndex", 2);
    EXPECT_EQ(LutWrites().size(), 3u);
    EXPECT_EQ(std::ranges::count(data, 0xAB), 1024) << "a surface too small is left alone";
    EXPECT_EQ(TqDelete(source), TQ_OK);
    EXPECT_EQ(TqDelete(copy), TQ_OK);
}

TEST_F(V3Requests, DescribesEachSurfaceToTheCore)
{
    RecordingChannel channel(0, "B", "FreeRun640.cam");
    channel.Set("ImageFlipY", "ON");
    channel.Set("AcqTimeout_ms", 5);
    channel.Set("ChannelState", "READY");
    const std::vector<RecordedRequest> transfers = host.Requests(IOCTL_TQ_CREATE_TRANSFER);
    ASSERT_EQ(transfers.size(), 5u) << "four surfaces and the one without";
    for (const RecordedRequest& request : transfers) {
        const std::vector<uint32_t> words = request.InputWords();
        ASSERT_EQ(words.size(), 44u);
        EXPECT_EQ(words[7], 640u);
        EXPECT_EQ(words[8], 640u) << "the line in bytes";
        EXPECT_EQ(words[12], 480u);
        EXPECT_EQ(words[17], 1u) << "the pixel size, which is also the kind of status";
        EXPECT_EQ(words[21], 1u) << "bottom up";
        EXPECT_EQ(words[23], 1u);
        EXPECT_EQ(words[28], 0u);
    }
    const auto spares = std::ranges::count_if(transfers, [](const RecordedRequest& request) {
        const std::vector<uint32_t> words = request.InputWords();
        // Without a surface the width stands for the pitch.
        return words[20] == 0xFFFFFFFFu && words[14] == 640u;
    });
    EXPECT_EQ(spares, 1);
}

/// The grabber word of the first start request of a channel that is made ACTIVE.
uint32_t StartedGrabber(RecordingHost& host, const std::string& connector)
{
    RecordingChannel channel(0, connector, "FreeRun640.cam");
    channel.Set("AcqTimeout_ms", 5);
    host.ForgetRequests();
    channel.Set("ChannelState", "ACTIVE");
    const std::vector<RecordedRequest> starts = host.Requests(IOCTL_TQ_ACQUISITION_CONTROL);
    channel.Set("ChannelState", "IDLE");
    return starts.empty() ? 0xFFFFFFFF : starts.front().InputWords().at(1);
}

TEST_F(V3Requests, StartsTheGrabberOfTheConnector)
{
    EXPECT_EQ(StartedGrabber(host, "B"), 1u);
    EXPECT_EQ(StartedGrabber(host, "D"), 3u);
}

TEST_F(CorrinRequests, CarriesEveryConnectorOnItsOneGrabberResource)
{
    const std::filesystem::path log = root.Path() / "errors.log";
    Require(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), "ErrorLog");
    const TestModels models("two-connector-v3-models");
    EXPECT_EQ(StartedGrabber(host, "Y"), 0u);
    EXPECT_EQ(StartedGrabber(host, "X"), 0u);

    // Z is where the model puts it: on a second resource, which the board lacks.
    RecordingChannel channel(0, "Y", "FreeRun640.cam");
    EXPECT_EQ(channel.TrySet("Connector", "Z"), TQ_BAD_HW_CONFIG);
    EXPECT_EQ(channel.Text("Connector"), "Y");
    EXPECT_THAT(ErrorLogText(log), testing::HasSubstr("the Corrin channel model puts connector Z on grabber "
                                                      "resource 1, but the CORRIN board carries it only on "
                                                      "resource 0"));
}

TEST(V3PrellTopology, SendsTheModelsConfigurationForEachTopology)
{
    PrivateRoot root;
    Sim::PrepareRoot(root.Path());
    RecordingHost host({"/dev/prell0"});
    host.Answer(IOCTL_TQ_GET_PCI_IDS, {0x1A6E, 0x300, 0x1A6E, 1, 0});
    Require(TqOpenDriver(nullptr), "TqOpenDriver");
    const ApiObject board(TQ_BOARD);
    board.Set("BoardTopology", "SINGLE");
    board.Set("BoardTopology", "SINGLE");
    const std::vector<RecordedRequest> requests = host.Requests(IOCTL_TQ_CONFIGURE_FPGA);
    ASSERT_GE(requests.size(), 1u);
    for (const RecordedRequest& request : requests)
        EXPECT_THAT(request.InputWords(), ElementsAre(0u));
    EXPECT_TRUE(host.Requests(IOCTL_TQ_WRITE_LUT).size() == 1u) << "the Prell has no identity table";
    EXPECT_EQ(StartedGrabber(host, "Y"), 0u) << "both connectors share the first grabber";
    board.Set("BoardTopology", "UNIFORM");
    EXPECT_EQ(StartedGrabber(host, "Y"), 1u);
    TqCloseDriver();
}

/// Opens the driver on a recording host and answers like an Orvane; the object then stays put.
void OpenAsOrvane(RecordingHost& host)
{
    host.Answer(IOCTL_TQ_GET_PCI_IDS, {0x1A6E, 0x408, 0x1A6E, 1, 0});
    Require(TqOpenDriver(nullptr), "TqOpenDriver");
}

TEST(V3SharedTables, AreWrittenByTheFirstProcessOnly)
{
    PrivateRoot root;
    Sim::PrepareRoot(root.Path());
    // The first process opens the board, and stays while the second one opens it too.
    const pid_t first = fork();
    if (first == 0) {
        RecordingHost host({"/dev/orvane0"});
        OpenAsOrvane(host);
        kill(getpid(), SIGSTOP);
        _exit(0);
    }
    int status = 0;
    waitpid(first, &status, WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status));

    {
        RecordingHost host({"/dev/orvane0"});
        OpenAsOrvane(host);
        EXPECT_TRUE(host.Requests(IOCTL_TQ_WRITE_LUT).empty());
        EXPECT_TRUE(host.Requests(IOCTL_TQ_READ_NVMEMORY).empty()) << "the NV cache is shared too";
        // The last process to close removes what the processes shared.
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        TqCloseDriver();
    }
}

} // namespace
