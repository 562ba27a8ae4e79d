#include "Bench.h"

#include "Acquisition/SourceFactory.h"
#include "Acquisition/VSHSource.h"
#include "support/studio/StudioTest.h"

#include <ctime>
#include <thread>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kCannotCreate[] = "Error: Cannot create source :\n\n\n";

class CameraSourceTest : public Testing::StudioTest, protected Bench {};

TEST_F(CameraSourceTest, RunsFromCreationToCleaning)
{
    Listener listener;
    CameraSource& source = Open(VideoCamera());
    source.AddObserver(&listener);
    EXPECT_EQ(source.type_, 5);
    EXPECT_EQ(source.status_, SourceStatus::ImageNA);
    EXPECT_EQ(source.name_, "PAL on QUELT2_1001 (VID1)");
    EXPECT_EQ(source.boardIdentifier_, "QUELT2_1001");
    EXPECT_THAT(TakeWrites(), ElementsAre("DriverIndex=0", "Connector=VID1", "CamFile=PAL.cam",
                                          "SignalEnable:1=ON", "SignalEnable:7=ON", "SignalEnable:12=ON",
                                          "SignalEnable:11=ON", "SignalEnable:10=ON", "ColorFormat=RGB24",
                                          "SurfaceCount=4", "ChannelState=IDLE"));

    ASSERT_TRUE(source.SetActive());
    EXPECT_TRUE(source.SetActive());
    EXPECT_THAT(TakeWrites(), ElementsAre("ChannelState=ACTIVE"));
    EXPECT_EQ(source.status_, SourceStatus::Waiting);
    EXPECT_EQ(listener.count, 1) << "the start of a sequence is not announced";

    for (int frame = 0; frame < 6; ++frame) {
        const TqHandle surface = Deliver();
        EXPECT_EQ(source.currentSurface_.GetHandle(), surface);
        EXPECT_EQ(CountReservedSurfaces(), 1);
    }
    EXPECT_EQ(listener.count, 7);

    EXPECT_FALSE(source.SetIdle());
    EXPECT_THAT(TakeWrites(), ElementsAre("ChannelState=IDLE"));
    EXPECT_EQ(source.status_, SourceStatus::OK) << "the last image stays";
    EXPECT_EQ(CountReservedSurfaces(), 1);

    source.SetActive();
    EXPECT_EQ(CountReservedSurfaces(), 0);
    EndActivity();
    EXPECT_EQ(source.status_, SourceStatus::ImageNA);

    source.SetActive();
    EXPECT_TRUE(source.Clean());
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
    EXPECT_THAT(driver_->Channels(), IsEmpty());
    listener.count = 0;
    source.NotifyObservers();
    EXPECT_EQ(listener.count, 0);
}

TEST_F(CameraSourceTest, ARestartRightAfterAStopIsNotEndedByTheStopsReport)
{
    // The stop's end-of-activity signal is still queued when the source starts again.
    CameraSource& source = Open(AreaScanCamera());
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(source.SetActive());
        source.SetIdle();
        ASSERT_TRUE(source.SetActive());
        driver_->WaitForCallbacks();
        EXPECT_TRUE(source.IsActive()) << round;
        EXPECT_EQ(source.status_, SourceStatus::Waiting) << round;
        source.SetIdle();
        driver_->WaitForCallbacks();
    }
}

TEST_F(CameraSourceTest, FactoryChoosesTheKindAndTheName)
{
    EXPECT_EQ(Open(AreaScanCamera()).type_, 3);
    EXPECT_EQ(source_->name_, "area on FENN_2002 (A)");
    EXPECT_EQ(Open(LineScanCamera()).type_, 19);

    CameraSourceCreationInfo info = VideoCamera();
    for (const auto& [camFile, stem] : {std::pair{"/a.b/c", "c"}, {"x/y.1.cam", "y.1"}, {"plain", "plain"}}) {
        info.camFile_ = camFile;
        EXPECT_EQ(Open(info).CreateSourceName(false), stem + std::string(" on QUELT2_1001"));
    }
    info.name_ = "Gate";
    EXPECT_EQ(Open(info).name_, "Gate");
    EXPECT_THAT(info.RetrieveConnectorArray(), ElementsAre("VID1", "VID2", "VID3", "VID4"));
}

TEST_F(CameraSourceTest, FailedCreationTellsWhyAndLeavesNothing)
{
    CameraSourceCreationInfo info = VideoCamera();
    info.boardIdentifier_ = "quelt2_1001";
    EXPECT_EQ(SourceFactory::Create(info), nullptr);
    EXPECT_EQ(info.errorText_, "Error: No board matching BoardIdentifier !");

    for (const TqParamId id : std::initializer_list<TqParamId>{
             TQ_BoardTopology, TQ_Connector, TQ_CamFile, TQ_SignalEnable + 12, TQ_ColorFormat,
             TQ_SurfaceCount, TQ_ChannelState, TQ_BoardIdentifier}) {
        SCOPED_TRACE(id);
        info = VideoCamera();
        info.driverIndex_ = 0;
        info.boardTopology_ = "UNIFORM";
        driver_->Refuse({.id = id, .status = TQ_IO_ERROR});
        EXPECT_EQ(SourceFactory::Create(info), nullptr);
        EXPECT_THAT(info.errorText_,
                    testing::AllOf(StartsWith(kCannotCreate), testing::EndsWith("I/O Error")));
        EXPECT_EQ(SourceFactory::m_errorText, info.errorText_);
        EXPECT_THAT(driver_->Channels(), IsEmpty());
        driver_->ClearRefusals();
    }
}

TEST(SourceTest, StatusTextsFollowTheirTable)
{
    using enum SourceStatus::Type;
    const struct {
        SourceStatus::Type status;
        const char* viewText;
        const char* statusBarText;
    } rows[] = {
        {OK, "", ""},
        {ImageNA, "", ""},
        {AcquisitionFailure, "NO SIGNAL", "ACQUISITION FAILURE"},
        {AcquisitionFailureRetry, "NO SIGNAL", "ACQUISITION FAILURE"},
        {GrabberUnavailable, "Grabber resources unavailable", ""},
        {Waiting, "", ""},
        {RecreateRequired, "", ""},
        {Error, "", ""},
        {FileSizeLimit, "", "File size limit reached"},
        {Uninitialized, "", ""},
    };
    VSHSource source(SourceType::Camera | SourceType::Video);
    for (const auto& row : rows) {
        source.status_ = row.status;
        EXPECT_EQ(source.GetStatusText(false), row.viewText) << "status " << row.status;
        EXPECT_EQ(source.GetStatusText(true), row.statusBarText) << "status " << row.status;
    }
}

TEST_F(CameraSourceTest, StartNeedsTheGrabber)
{
    Listener listener;
    CameraSource& source = Open(VideoCamera());
    source.AddObserver(&listener);
    Poke(TQ_ChannelState, TQ_ChannelState_ORPHAN);
    driver_->OnSet(TQ_ChannelState, [this](TqHandle) { Poke(TQ_ChannelState, TQ_ChannelState_ORPHAN); });
    EXPECT_FALSE(source.SetActive());
    EXPECT_EQ(
        source.GetErrorText(),
        "Error: cannot put source in READY state. The grabber of connector VID1 is held by another channel.");
    EXPECT_EQ(source.GetStatusText(false), "Grabber resources unavailable");
    EXPECT_EQ(listener.count, 1);

    driver_->OnSet(TQ_ChannelState, [](TqHandle) {});
    TakeWrites();
    EXPECT_TRUE(source.SetActive());
    EXPECT_THAT(TakeWrites(), ElementsAre("ChannelState=READY", "ChannelState=ACTIVE"));
}

TEST_F(CameraSourceTest, RefusedStartFreesOnlyAPlainFrameGrabberChannel)
{
    for (const auto& [info, state] : {std::pair{AreaScanCamera(), TQ_ChannelState_FREE},
                                      {LineScanCamera(), TQ_ChannelState_IDLE},
                                      {VideoCamera(), TQ_ChannelState_IDLE}}) {
        CameraSource& source = Open(info);
        driver_->Refuse({.function = "TqSetParam", .id = TQ_ChannelState, .times = 1});
        EXPECT_FALSE(source.SetActive());
        EXPECT_EQ(source.status_, SourceStatus::Error);
        EXPECT_THAT(source.GetErrorText(), StartsWith("Error: cannot put source ACTIVE.\n\n"));
        EXPECT_EQ(Peek(TQ_ChannelState), state);
    }
}

TEST_F(CameraSourceTest, RefusedStopAndDeletionAreReported)
{
    CameraSource& source = Open(VideoCamera());
    source.SetActive();
    driver_->Refuse({.function = "TqSetParam", .id = TQ_ChannelState, .times = 1});
    source.SetIdle();
    EXPECT_EQ(source.status_, SourceStatus::Error);
    EXPECT_THAT(source.GetErrorText(), StartsWith("Error: cannot put source IDLE.\n\n"));

    driver_->Refuse({.function = "TqDelete"});
    EXPECT_TRUE(source.Clean());
    EXPECT_EQ(source.GetErrorText(), "Error: source deletion failed.");
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
    EXPECT_EQ(ErrorOf([&] { source.channel_.GetHandle(); }), "Internal object is NULL.");
}

TEST_F(CameraSourceTest, EndlessVideoRecoversOnceTheActivityHasEnded)
{
    auto& source = Open<VSHSource>(VideoCamera());
    source.SetActive();
    Deliver();
    Signal(TQ_SIG_ACQUISITION_FAILURE);
    EXPECT_EQ(source.status_, SourceStatus::AcquisitionFailureRetry);
    EXPECT_EQ(source.GetStatusText(false), "NO SIGNAL");
    EXPECT_EQ(source.GetStatusText(true), "ACQUISITION FAILURE");
    EXPECT_EQ(CountReservedSurfaces(), 0);
    EXPECT_FALSE(source.Recover());

    EndActivity();
    EXPECT_TRUE(source.SetActive());
    EXPECT_FALSE(source.IsActive()) << "the restart is left to Recover";
    EXPECT_TRUE(source.Recover());
    EXPECT_EQ(source.status_, SourceStatus::Waiting);
    EXPECT_TRUE(source.IsActive());

    Signal(TQ_SIG_ACQUISITION_FAILURE);
    EXPECT_FALSE(source.Recover()) << "the end of the earlier activity does not count";
    EndActivity();
    driver_->Refuse({.function = "TqSetParam", .id = TQ_ChannelState});
    EXPECT_FALSE(source.Recover());
    EXPECT_EQ(source.status_, SourceStatus::Error);
    EXPECT_THAT(source.GetErrorText(), StartsWith("Error: cannot put source ACTIVE.\n\n"));
}

TEST_F(CameraSourceTest, StoppedOrBoundedVideoIsNotRetried)
{
    auto& source = Open<VSHSource>(VideoCamera());
    source.SetActive();
    Signal(TQ_SIG_ACQUISITION_FAILURE);
    source.SetIdle();
    EXPECT_EQ(source.status_, SourceStatus::AcquisitionFailure);
    Signal(TQ_SIG_ACQUISITION_FAILURE);
    EXPECT_EQ(source.status_, SourceStatus::AcquisitionFailure);

    Poke(TQ_FramesToAcquire, 10);
    source.SetActive();
    Signal(TQ_SIG_ACQUISITION_FAILURE);
    EXPECT_TRUE(source.Recover());
    EXPECT_EQ(source.status_, SourceStatus::AcquisitionFailure);
}

TEST_F(CameraSourceTest, FailedFrameGrabberIsRebuiltAndRemembersTheFailure)
{
    CameraSourceCreationInfo info = AreaScanCamera();
    CameraSource& source = Open(info);
    source.SetActive();
    Signal(TQ_SIG_ACQUISITION_FAILURE);
    EndActivity();
    EXPECT_EQ(source.status_, SourceStatus::RecreateRequired);
    EXPECT_EQ(Peek(TQ_ChannelState), TQ_ChannelState_FREE);

    for (const auto status : {SourceStatus::AcquisitionFailure, SourceStatus::ImageNA}) {
        source.Clean();
        ASSERT_TRUE(source.Init(info));
        EXPECT_EQ(source.status_, status);
    }
}

TEST_F(CameraSourceTest, DescribesTheSurface)
{
    EXPECT_EQ(Open(VideoCamera()).RetrieveSurfaceInfo(),
              (SurfaceInfo{.colorFormat_ = "RGB24", .width_ = 768, .height_ = 576}));

    CameraSource& source = Open(AreaScanCamera());
    for (const auto& [id, value] : std::initializer_list<std::pair<TqParamId, int>>{{TQ_CfaPattern, 3},
                                                                                    {TQ_CfaDecoding, 1},
                                                                                    {TQ_RegionMode, 4},
                                                                                    {TQ_WindowOrgX_Px, 100},
                                                                                    {TQ_WindowOrgY_Ln, 50},
                                                                                    {TQ_WindowSizeX_Px, 1300},
                                                                                    {TQ_HorizontalMirror, 2}})
        Poke(id, value);
    EXPECT_EQ(source.RetrieveSurfaceInfo(),
              (SurfaceInfo{"BAYER8", 3, true, 100, 50, 1300, 480, true, 2, true, false, 640, 480}));

    source.SetActive();
    Deliver();
    source.RetrieveSurfaceInfo();
    EXPECT_EQ(CountReservedSurfaces(), 1);
    Poke(TQ_ColorFormat, TQ_ColorFormat_Y8);
    source.RetrieveSurfaceInfo();
    EXPECT_EQ(CountReservedSurfaces(), 0) << "after a change of format";

    Deliver();
    driver_->Refuse({.id = TQ_VerticalMirror, .status = TQ_IO_ERROR});
    EXPECT_EQ(source.RetrieveSurfaceInfo().width_, 640);
    EXPECT_EQ(CountReservedSurfaces(), 0) << "after a failed read";
}

TEST_F(CameraSourceTest, FormatsTheTimeStamp)
{
    const Testing::ScopedEnvironment zone("TZ", "UTC-2");
    tzset();
    CameraSource& source = Open(VideoCamera());
    source.SetActive();
    EXPECT_EQ(source.GetTimeStamp(false), "");
    Deliver({}, 1'287'144'245'234'567);
    EXPECT_EQ(source.GetTimeStamp(false), "14:04:05.234");
    EXPECT_EQ(source.GetTimeStamp(true), "20101015-140405");
}

TEST_F(CameraSourceTest, TriggersOnlyWhenTheModeInForceAllowsIt)
{
    const struct {
        bool inSequence;
        int mode;
        int nextMode;
        bool enabled;
    } cases[] = {{true, 1, 3, true},  {true, 1, 4, true},  {true, 3, 2, false}, {true, 8, 5, true},
                 {true, 1, 5, false}, {false, 3, 2, true}, {false, 7, 3, false}};
    CameraSource& source = Open(VideoCamera());
    Poke(TQ_TrigMode, TQ_TrigMode_SOFT);
    EXPECT_FALSE(source.IsSoftTrigEnabled()) << "while idle";
    source.SetActive();
    TakeWrites();
    for (const auto& c : cases) {
        Signal(c.inSequence ? TQ_SIG_START_ACQUISITION_SEQUENCE : TQ_SIG_END_ACQUISITION_SEQUENCE);
        Poke(TQ_TrigMode, c.mode);
        Poke(TQ_NextTrigMode, c.nextMode);
        source.GenerateTrigger();
        EXPECT_EQ(TakeWrites().size(), c.enabled ? 1u : 0u) << c.inSequence << c.mode << c.nextMode;
    }
}

TEST_F(CameraSourceTest, ReportsWhiteBalance)
{
    EXPECT_TRUE(Open(VideoCamera()).IsWBOOk());
    EXPECT_FALSE(source_->HasWBORoi());
    EXPECT_FALSE(Open(AreaScanCamera()).HasWBORoi());
    EXPECT_TRUE(source_->IsWBOOk());
    Poke(TQ_WBO_Mode, TQ_WBO_Mode_ONCE);
    Poke(TQ_WBO_Status, TQ_WBO_Status_NOT_OK);
    EXPECT_TRUE(source_->HasWBORoi());
    EXPECT_FALSE(source_->IsWBOOk());
}

// Meant for the sanitizers.
TEST_F(CameraSourceTest, CanBeUsedAndCleanedUnderAStreamOfFrames)
{
    Listener listener;
    CameraSource& source = Open(VideoCamera());
    const TqHandle channel = Channel();
    std::atomic<int> frameCount = 0;
    std::jthread camera([&] {
        try {
            for (;; ++frameCount)
                driver_->DeliverFrame(channel, {});
        } catch (const std::logic_error&) {
            // The channel is gone.
        }
    });
    while (frameCount < 200) {
        source.AddObserver(&listener);
        source.SetActive();
        source.GetTimeStamp(false);
        source.RetrieveSurfaceInfo();
        source.SetIdle();
        source.RemoveObserver(&listener);
        driver_->ClearCalls();
    }
    source.Clean();
    EXPECT_FALSE(source.currentSurface_.IsObjectAvailable());
    EXPECT_EQ(source.status_, SourceStatus::Uninitialized);
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
