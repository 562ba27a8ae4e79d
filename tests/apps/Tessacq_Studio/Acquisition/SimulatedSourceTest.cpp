// Sources on the real driver, over simulated boards: what the user sees of a live camera.
#include "Bench.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/DisplayManager.h"
#include "Acquisition/ParameterChangeOrigin.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceFactory.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/VSHSource.h"
#include "Tools/Exception.h"
#include "Tools/ObserverDP.h"
#include "sim/boards/TestCard.h"
#include "support/BuildPaths.h"
#include "support/Files.h"
#include "support/Wait.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/ScriptedDriver.h"
#include "support/studio/StudioTest.h"
#include "tessacq_params.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

constexpr int kSurfaceCount = 4;

void StartAgainWithDriverSearchPath()
{
    if (const int error = Testing::StartAgainWithDriverSearchPath())
        FAIL() << "cannot start again: " << std::strerror(error);
}

/// Counts the notifications of a source, and how many of its channel's surfaces are reserved at each.
/// Runs on the driver's callback thread, inside the source's lock.
class Watcher : public Tools::Observer {
public:
    explicit Watcher(std::function<int()> countReserved) : countReserved_(std::move(countReserved)) {}
    virtual ~Watcher() = default;

    void Update(Tools::Broadcaster*) override
    {
        const int reserved = countReserved_();
        int count = 0;
        {
            const std::lock_guard lock(mutex_);
            mostReserved_ = std::max(mostReserved_, reserved);
            count = ++count_;
        }
        if (onUpdate)
            onUpdate(count);
    }

    int MostReserved() const
    {
        const std::lock_guard lock(mutex_);
        return mostReserved_;
    }
    int Count() const
    {
        const std::lock_guard lock(mutex_);
        return count_;
    }

    /// Set it before the source is started.
    std::function<void(int count)> onUpdate;

private:
    std::function<int()> countReserved_;
    mutable std::mutex mutex_;
    int mostReserved_ = 0;
    int count_ = 0;
};

/// The pixels of a 24-bit BMP file, top row first and without padding.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;

    std::span<const uint8_t> Row(uint32_t y) const
    {
        return std::span(bytes).subspan(y * width * 3, width * 3);
    }
};

Picture ReadBmp(const std::filesystem::path& path)
{
    const std::string file = Testing::ReadFile(path);
    const auto word = [&](size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, file.data() + offset, sizeof value);
        return value;
    };
    if (file.size() < 54 || file.substr(0, 2) != "BM" || (word(28) & 0xFFFF) != 24)
        throw std::runtime_error(path.string() + " is no 24-bit BMP file");
    Picture picture{word(18), word(22), {}};
    const uint32_t pitchBytes = (picture.width * 3 + 3) / 4 * 4;
    if (file.size() < word(10) + size_t(pitchBytes) * picture.height)
        throw std::runtime_error(path.string() + " is cut short");
    for (uint32_t y = picture.height; y-- > 0;) {
        const auto row = file.begin() + word(10) + std::ptrdiff_t(y) * pitchBytes;
        picture.bytes.insert(picture.bytes.end(), row, row + picture.width * 3);
    }
    return picture;
}

/// The frame of connector 0's test card that the picture shows, when it shows one exactly.
std::optional<Sim::TestCard> ShownFrame(const Picture& picture)
{
    constexpr Sim::SampleFormat kFormat{Sim::PixelFormat::Bgr24};
    const auto stamp = Sim::TestCard::ReadStamp(kFormat, picture.width, picture.Row(0));
    if (!stamp || stamp->connector != 0)
        return std::nullopt;
    const Sim::TestCard card{0, stamp->frame, picture.width, picture.height};
    std::vector<uint8_t> expected(picture.width * 3);
    for (uint32_t y = 0; y < picture.height; ++y) {
        card.EncodeRow(kFormat, 0, y, expected);
        if (!std::ranges::equal(expected, picture.Row(y)))
            return std::nullopt;
    }
    return card;
}

class SimulatedSourceTest : public Testing::StudioTest {
protected:
    static void SetUpTestSuite() { StartAgainWithDriverSearchPath(); }

    explicit SimulatedSourceTest(const std::string& board = "quelt2") : system_({board})
    {
        try {
            SystemConfig::GetInstance()->MakeConfig();
        } catch (const Zendrel::Exception& error) {
            throw std::runtime_error(error.What());
        }
    }
    ~SimulatedSourceTest() override
    {
        manager_.reset();
        SystemConfig::DeleteInstance();
    }

    template <typename Function>
    Function Api(const char* name)
    {
        auto* function = reinterpret_cast<Function>(dlsym(driver_.Handle(), name));
        if (!function)
            throw std::runtime_error(std::string("the driver has no ") + name);
        return function;
    }

    std::string BoardText(TqParamId id)
    {
        char text[256] = "";
        Api<TqStatus (*)(TqHandle, TqParamId, char*, uint32_t)>("TqGetParamStr")(TQ_BOARD, id, text,
                                                                                 sizeof text);
        return text;
    }

    /// How many surfaces of the source's channel are RESERVED now.
    int CountReserved(TqHandle channel)
    {
        auto getInstance = Api<TqStatus (*)(TqHandle, TqParamId, TqHandle*)>("TqGetParamInst");
        auto getInteger = Api<TqStatus (*)(TqHandle, TqParamId, int32_t*)>("TqGetParamInt");
        int reserved = 0;
        for (int index = 0; index < kSurfaceCount; ++index) {
            TqHandle surface = 0;
            int32_t state = 0;
            if (getInstance(channel, TQ_Cluster + index, &surface) == TQ_OK &&
                getInteger(surface, TQ_SurfaceState, &state) == TQ_OK && state == TQ_SurfaceState_RESERVED)
                ++reserved;
        }
        return reserved;
    }

    /// A standard-video source on the first board.
    static CameraSourceCreationInfo VideoCamera(const std::string& connector, const std::string& colorFormat)
    {
        CameraSourceCreationInfo info;
        info.video_ = true;
        info.driverIndex_ = 0;
        info.connector_ = connector;
        info.camFile_ = "PAL.cam";
        info.colorFormat_ = colorFormat;
        return info;
    }

    /// The source, with its manager and a watcher.
    CameraSource& Open(CameraSourceCreationInfo info)
    {
        std::unique_ptr<CameraSource> source = SourceFactory::Create(info);
        if (!source)
            throw std::runtime_error("no source: " + info.errorText_);
        manager_ = std::make_unique<SourceManager>(std::move(source), nullptr);
        CameraSource& opened = *manager_->GetSource();
        const TqHandle channel = opened.channel_.GetHandle();
        watcher_ = std::make_unique<Watcher>([this, channel] { return CountReserved(channel); });
        opened.AddObserver(watcher_.get());
        return opened;
    }

    SourceStatus::Type StatusOf(const CameraSource& source) const
    {
        const std::lock_guard guard(manager_->GetLock());
        return source.status_;
    }

    [[nodiscard]] bool WaitForStatus(const CameraSource& source, SourceStatus::Type status) const
    {
        return Testing::WaitUntil([&] { return StatusOf(source) == status; });
    }

    void SetNoVideo(bool noVideo)
    {
        const Sim::Board::Access access(system_.Machine().BoardAt(0));
        system_.Machine().BoardAt(0).Faults().noVideo = noVideo;
    }

    Testing::SimulatedSystem system_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib" / "libTessacq.so"};
    std::unique_ptr<Watcher> watcher_;
    std::unique_ptr<SourceManager> manager_;
};

TEST_F(SimulatedSourceTest, ShowsAndSavesWhatTheCameraSees)
{
    const SystemConfig& system = *SystemConfig::GetInstance();
    EXPECT_EQ(std::tuple(system.IsCompatibleBoard(1, 0), system.IsCompatibleBoard(2, 0),
                         system.IsCompatibleBoard(3, 0)),
              std::tuple(false, false, true));
    CameraSource& source = Open(VideoCamera("VID1", "RGB24"));
    const std::string identifier = BoardText(TQ_BoardIdentifier);
    EXPECT_EQ(system.boardConfigs_.at(0).boardIdentifier_, identifier);
    ASSERT_FALSE(identifier.empty());
    EXPECT_EQ(source.type_, 5);
    EXPECT_EQ(StatusOf(source), SourceStatus::ImageNA);
    EXPECT_EQ(source.name_, "PAL on " + identifier + " (VID1)");
    EXPECT_EQ(manager_->GetName(), source.name_);

    ASSERT_TRUE(manager_->SetActive()) << source.GetErrorText();
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::OK)) << source.GetErrorText();
    // A few more frames, each of which takes the place of the one before.
    const TqHandle channel = source.channel_.GetHandle();
    ASSERT_TRUE(Testing::WaitUntil([&] {
        const std::lock_guard guard(manager_->GetLock());
        EXPECT_LE(CountReserved(channel), 1);
        return watcher_->Count() >= 2 * kSurfaceCount;
    }));

    manager_->SetIdle();
    ASSERT_TRUE(Testing::WaitUntil([&] { return !source.IsActive(); }));
    ASSERT_TRUE(Testing::WaitUntil([&] { return manager_->IsImageSavable(); }));
    {
        // Held so that a late frame cannot come between the file and the pixel texts.
        const std::lock_guard guard(manager_->GetLock());
        EXPECT_EQ(source.status_, SourceStatus::OK) << "the last image stays";
        EXPECT_EQ(CountReserved(channel), 1);
        EXPECT_EQ(watcher_->MostReserved(), 1);
        EXPECT_THAT(source.GetTimeStamp(false),
                    testing::MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}"));
        const SurfaceInfo layout = source.RetrieveSurfaceInfo();
        EXPECT_EQ(std::tuple(layout.colorFormat_, layout.width_, layout.height_, layout.flipX_),
                  std::tuple("RGB24", source.GetWidth(), source.GetHeight(), false));
        EXPECT_TRUE(source.currentSurface_.IsObjectAvailable()) << "the same format keeps the image";

        const std::filesystem::path file = root_.Path() / "capture.bmp";
        ASSERT_TRUE(manager_->SaveCurrentImage(file.string(), DrawType::Color));
        const Picture saved = ReadBmp(file);
        EXPECT_EQ(
            std::tuple(saved.width, saved.height),
            std::tuple(static_cast<uint32_t>(source.GetWidth()), static_cast<uint32_t>(source.GetHeight())));
        const std::optional<Sim::TestCard> card = ShownFrame(saved);
        ASSERT_TRUE(card) << "the saved image is not the simulated picture";

        // The pixel text reads the same frame.
        for (const auto& [x, y] : {std::pair(0u, 0u),
                                   {5, 6},
                                   {saved.width / 2, saved.height / 3},
                                   {saved.width - 1, saved.height - 1}}) {
            std::vector<Sim::Rgb> row(saved.width);
            card->RenderRow(y, row);
            const Sim::Rgb pixel = row[x];
            EXPECT_THAT(
                manager_->GetPixelInfo(static_cast<int>(x), static_cast<int>(y)),
                testing::StartsWith("Pos=(" + std::to_string(x) + ", " + std::to_string(y) + ") RGB=(" +
                                    std::to_string(pixel.red) + "," + std::to_string(pixel.green) + "," +
                                    std::to_string(pixel.blue) + ") "));
        }
    }

    EXPECT_TRUE(manager_->CleanSource());
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
    EXPECT_FALSE(source.channel_.IsObjectAvailable());
}

TEST_F(SimulatedSourceTest, VideoThatLosesItsSignalIsStartedAgain)
{
    auto& source = dynamic_cast<VSHSource&>(Open(VideoCamera("VID2", "RGB24")));
    source.channel_.SetParam(TQ_FramesToAcquire, -1);
    // The end of the activity comes after the failure, on the same thread: until then there is
    // nothing to start again.
    std::atomic<int> earlyRecoveries = 0;
    std::atomic<int> failureCount = -1;
    watcher_->onUpdate = [&](int count) {
        if (source.status_ == SourceStatus::AcquisitionFailureRetry && failureCount < 0) {
            earlyRecoveries += source.Recover() ? 1 : 0;
            failureCount = count;
        }
    };
    ASSERT_TRUE(manager_->SetActive()) << source.GetErrorText();
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::OK)) << source.GetErrorText();

    SetNoVideo(true);
    ASSERT_TRUE(Testing::WaitUntil([&] { return failureCount >= 0; }))
        << StatusOf(source) << " " << watcher_->Count();
    EXPECT_EQ(StatusOf(source), SourceStatus::AcquisitionFailureRetry);
    EXPECT_EQ(std::pair(source.GetStatusText(false), source.GetStatusText(true)),
              std::pair(std::string("NO SIGNAL"), std::string("ACQUISITION FAILURE")));
    EXPECT_EQ(earlyRecoveries, 0);

    // The end of the activity is the next notification.
    ASSERT_TRUE(Testing::WaitUntil([&] { return watcher_->Count() > failureCount; }));
    EXPECT_EQ(StatusOf(source), SourceStatus::AcquisitionFailureRetry);
    SetNoVideo(false);
    {
        // Held so that the first new frame cannot come between the restart and the look at the status.
        const std::lock_guard guard(manager_->GetLock());
        ASSERT_TRUE(source.Recover()) << source.GetErrorText();
        EXPECT_EQ(source.status_, SourceStatus::Waiting);
    }
    EXPECT_TRUE(source.IsActive());
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::OK)) << source.GetErrorText();
    EXPECT_EQ(watcher_->MostReserved(), 1);

    manager_->SetIdle();
    EXPECT_TRUE(manager_->CleanSource());
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
}

class SimulatedFrameGrabberTest : public SimulatedSourceTest {
protected:
    SimulatedFrameGrabberTest() : SimulatedSourceTest("ebon") {}
};

TEST_F(SimulatedFrameGrabberTest, LostSignalHasTheSourceBuiltAgain)
{
    CameraSourceCreationInfo info;
    info.driverIndex_ = 0;
    info.connector_ = "X";
    info.camFile_ = "FreeRun640.cam";
    const SystemConfig& system = *SystemConfig::GetInstance();
    EXPECT_EQ(std::tuple(system.IsCompatibleBoard(1, 0), system.IsCompatibleBoard(2, 0),
                         system.IsCompatibleBoard(3, 0)),
              std::tuple(true, false, false))
        << system.boardConfigs_.at(0).camFileBoardName_;
    CameraSource& source = Open(info);
    EXPECT_EQ(source.type_, 3);
    source.channel_.SetParam(TQ_AcqTimeout_ms, 200);
    ASSERT_TRUE(manager_->SetActive()) << source.GetErrorText();
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::OK)) << source.GetErrorText();

    SetNoVideo(true);
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::RecreateRequired)) << source.GetErrorText();
    EXPECT_EQ(source.GetStatusText(false), "");

    // What the shell does with it.
    EXPECT_TRUE(source.Clean());
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
    SetNoVideo(false);
    ASSERT_TRUE(source.Init(info)) << source.GetErrorText();
    EXPECT_EQ(source.status_, SourceStatus::AcquisitionFailure);
    EXPECT_EQ(std::pair(source.GetStatusText(false), source.GetStatusText(true)),
              std::pair(std::string("NO SIGNAL"), std::string("ACQUISITION FAILURE")));

    // The rebuilt source runs as before.
    source.AddObserver(watcher_.get());
    ASSERT_TRUE(manager_->SetActive()) << source.GetErrorText();
    ASSERT_TRUE(WaitForStatus(source, SourceStatus::OK)) << source.GetErrorText();
    EXPECT_EQ(watcher_->MostReserved(), 1);
}

/// A control that has just written one parameter of a channel.
struct Control final : ParameterChangeOrigin {
    const ObjectHandler* GetObjectHandler() const override { return handler; }
    TqParamId GetParamId() const override { return id; }
    bool GetCollectionMode() const override { return false; }

    const ObjectHandler* handler = nullptr;
    TqParamId id = 0;
};

TEST_F(SimulatedSourceTest, RecordedChangesComeBackWithTheSourceFile)
{
    CameraSource& source = Open(VideoCamera("VID1", "RGB24"));
    const auto config = [](const char* name, TqParamId id, const std::string& text) {
        return "<param name='" + std::string(name) + "' paramid='" + std::to_string(id) + "'>" + text +
               "</param>";
    };
    SavedSource saved("<source type='camera' video='composite'><config>" +
                      config("BoardIdentifier", TQ_BoardIdentifier, BoardText(TQ_BoardIdentifier)) +
                      config("CamFile", TQ_CamFile, "PAL.cam") + config("Connector", TQ_Connector, "VID1") +
                      config("ColorFormat", TQ_ColorFormat, "RGB24") + "</config><parameters/></source>");
    std::unique_ptr<SourceNode> node = saved.MakeNode();
    Control control;
    control.handler = &source.channel_;
    for (const auto& [id, value] :
         {std::pair(TQ_SeqLength_Fr, 1), {TQ_SeqLength_Fr, 2}, {TQ_AcqTimeout_ms, 5}, {TQ_SeqLength_Fr, 3}}) {
        source.channel_.SetParam(id, value);
        control.id = id;
        node->Update(&control);
    }
    EXPECT_THAT(saved.Params(), testing::ElementsAre("SeqLength_Fr=2", "AcqTimeout_ms=5", "SeqLength_Fr=3"));
    EXPECT_TRUE(saved.modified);

    // The connector is the first source's until it is cleaned.
    node.reset();
    EXPECT_TRUE(manager_->CleanSource());
    const std::unique_ptr<Source> reopened = SourceFactory::Create(saved.Save());
    ASSERT_TRUE(reopened) << SourceFactory::m_errorText;
    auto& camera = dynamic_cast<CameraSource&>(*reopened);
    EXPECT_EQ(reopened->type_, 5);
    EXPECT_EQ(
        std::pair(camera.channel_.Get<int>(TQ_SeqLength_Fr), camera.channel_.Get<int>(TQ_AcqTimeout_ms)),
        std::pair(3, 5));
    EXPECT_EQ(camera.channel_.Get<std::string>(TQ_Connector), "VID1");
    EXPECT_TRUE(reopened->Clean());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
