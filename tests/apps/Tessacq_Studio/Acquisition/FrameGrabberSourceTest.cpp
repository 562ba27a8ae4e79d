// Lookup tables and shading correction.
#include "Bench.h"

#include "Acquisition/SourceFactory.h"
#include "Acquisition/TintaraSource.h"
#include "support/studio/StudioTest.h"

#include <span>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

class LookupTableTest : public Testing::StudioTest, protected Bench {
protected:
    bool Fetch() { return grabber_.GetLUTDataPointers(tables_[0], tables_[1], tables_[2], tables_[3]); }

    /// The tables are the planes of the one surface that exists, and the channel has that surface.
    void ExpectLent(int entryCount)
    {
        ASSERT_THAT(driver_->Surfaces(), ElementsAre(Peek(TQ_LUT_Surface)));
        const TqHandle surface = driver_->Surfaces().front();
        for (int plane = 0; plane < 4; ++plane) {
            EXPECT_EQ(tables_[plane], tables_[0] + plane * entryCount);
            EXPECT_EQ(tables_[plane][entryCount - 1], 0);
            EXPECT_EQ(driver_->PeekInteger(surface, TQ_SurfaceAddr + plane),
                      reinterpret_cast<std::int64_t>(tables_[plane]));
            EXPECT_EQ(driver_->PeekInteger(surface, TQ_SurfaceSize + plane), 4 * entryCount);
        }
    }

    IFGSource& grabber_ = Open<IFGSource>(AreaScanCamera());
    int* tables_[4] = {};
};

TEST_F(LookupTableTest, StartReloadsTheTableAndClearsWhiteBalance)
{
    TakeWrites();
    grabber_.SetActive();
    EXPECT_THAT(TakeWrites(),
                ElementsAre("LUT_StoreIndex=1", "LUT_UseIndex=1", "WBOStatus8839=0", "WBOStatus8840=0",
                            "WBOStatus9780=0", "WBOStatus8842=0", "ChannelState=ACTIVE"));
    grabber_.ResetLUT();
    EXPECT_THAT(TakeWrites(), ElementsAre("LUT_StoreIndex=0", "LUT_StoreIndex=1", "LUT_UseIndex=1"));
}

TEST_F(LookupTableTest, SurfaceFollowsTheInputDepth)
{
    ASSERT_TRUE(Fetch());
    ExpectLent(256);
    TakeWrites();
    ASSERT_TRUE(Fetch());
    EXPECT_THAT(TakeWrites(), IsEmpty());

    Poke(TQ_LUT_InDataWidth, 12);
    Poke(TQ_LUT_OutDataWidth, 10);
    ASSERT_TRUE(Fetch());
    ExpectLent(4096);
    EXPECT_THAT(TakeWrites(),
                ElementsAre("LUT__Data=0", StartsWith("LUT__Data="), "LUT_StoreIndex=1", "LUT_UseIndex=1"));
    EXPECT_EQ(grabber_.GetOutDataWidth("LUT"), 1024);
    EXPECT_EQ(grabber_.GetOutDataWidth("lut"), 256);
}

TEST_F(LookupTableTest, FailureIsUndoneAndTriedAgain)
{
    for (const Script::Refusal& refusal : {Script::Refusal{.function = "TqCreate"},
                                           {.function = "TqSetParam", .id = TQ_SurfaceSize + 2},
                                           {.function = "TqSetParam", .id = TQ_LUT_Surface},
                                           {.function = "TqSetParam", .id = TQ_LUT_UseIndex}}) {
        driver_->Refuse(refusal);
        EXPECT_FALSE(Fetch());
        EXPECT_FALSE(Fetch());
        EXPECT_EQ(tables_[0], nullptr);
        EXPECT_THAT(driver_->Surfaces(), IsEmpty());
        EXPECT_EQ(Peek(TQ_LUT_Surface), 0);
        driver_->ClearRefusals();
    }
    EXPECT_THAT(grabber_.GetErrorText(), StartsWith("Error: profile surface creation failed.\n\n"));
    ASSERT_TRUE(Fetch());
    ExpectLent(256);
}

TEST_F(LookupTableTest, RebuiltChannelGetsASurfaceOfItsOwn)
{
    ASSERT_TRUE(Fetch());
    driver_->Refuse({.function = "TqSetParam", .id = TQ_LUT_Surface, .times = 1});
    grabber_.Clean();
    CameraSourceCreationInfo info = AreaScanCamera();
    ASSERT_TRUE(grabber_.Init(info));
    ASSERT_TRUE(Fetch());
    ExpectLent(256);
}

class ShadingTest : public Testing::StudioTest, protected Bench {
protected:
    static constexpr int kWidth = 4;

    ShadingTest()
    {
        driver_->OnSet(TQ_CamFile, [this](TqHandle) { SetImageSize(kWidth, 2); });
        tintara_ = &Open<TintaraSource>(LineScanCamera());
        driver_->OnSet(TQ_SoftwareTrigger, [this](TqHandle channel) {
            linesDuringCalibration_ = Peek(TQ_LinesPerPage);
            for (const Script::Plane& page : pages_)
                driver_->DeliverFrame(channel, {page});
            driver_->EndActivity(channel);
        });
    }

    static Script::Plane Page(std::array<std::uint8_t, 3> pixel, int width = kWidth)
    {
        Script::Plane page{{}, 3 * width};
        for (int i = 0; i < 2 * width; ++i)
            page.bytes.insert(page.bytes.end(), pixel.begin(), pixel.end());
        return page;
    }

    std::vector<float> Profile(bool light, int plane)
    {
        float* planes[3];
        tintara_->GetBufferPointers(planes[0], planes[1], planes[2], light);
        return {planes[plane], planes[plane] + kWidth};
    }

    std::vector<std::int64_t> Settings()
    {
        return {Peek(TQ_Setting3406),  Peek(TQ_Setting3408), Peek(TQ_LinesToAcquire),
                Peek(TQ_LinesPerPage), Peek(TQ_TrigMode),    Peek(TQ_Setting2916)};
    }

    TintaraSource* tintara_;
    std::vector<Script::Plane> pages_{Page({10, 20, 30})};
    std::int64_t linesDuringCalibration_ = 0;
};

TEST_F(ShadingTest, FirstPageBecomesTheProfile)
{
    EXPECT_TRUE(tintara_->IsSHCSupported());
    const auto settings = Settings();
    pages_.push_back(Page({90, 90, 90}));
    TakeWrites();

    EXPECT_EQ(tintara_->BuildBackground(false), 0);
    EXPECT_THAT(Profile(false, 0), Each(30.0f / 256));
    EXPECT_THAT(Profile(false, 1), Each(20.0f / 256));
    EXPECT_THAT(Profile(false, 2), Each(10.0f / 256));
    EXPECT_THAT(Profile(true, 2), Each(1.0f));
    EXPECT_EQ(linesDuringCalibration_, 300);
    EXPECT_EQ(Settings(), settings);
    std::vector<std::string> writes = TakeWrites();
    writes.resize(8);
    EXPECT_THAT(writes, ElementsAre("Setting3406=1", "LinesPerPage=300", "TrigMode=SOFT", "Setting2916=1",
                                    "LinesToAcquire=300", "SHC_UseIndex=0", "LUT_StoreIndex=0",
                                    "ChannelState=ACTIVE"));

    tintara_->ResetBackground(false);
    EXPECT_THAT(Profile(false, 0), Each(0.0f));
}

TEST_F(ShadingTest, PageModeAcquiresOnePage)
{
    driver_->Define(Channel(), Script::Text(TQ_ScanMode, "page"));
    Poke(TQ_LinesPerPage, 200);
    const auto settings = Settings();
    EXPECT_EQ(tintara_->BuildBackground(true), 0);
    EXPECT_EQ(linesDuringCalibration_, 200);
    EXPECT_THAT(TakeWrites(), AllOf(Contains("Setting3408=1"), Not(Contains(StartsWith("LinesToAcquire")))));
    EXPECT_EQ(Settings(), settings);
}

TEST_F(ShadingTest, OnlyALightProfileSaturates)
{
    pages_[0].bytes[3 + 2] = 255;
    pages_[0].bytes[3 * kWidth + 3 + 2] = 253;
    EXPECT_EQ(tintara_->BuildBackground(true), 0) << "an average of 254";

    pages_[0].bytes[3 * kWidth + 3 + 2] = 255;
    EXPECT_EQ(tintara_->BuildBackground(false), 0);
    EXPECT_EQ(tintara_->BuildBackground(true), 2);
    EXPECT_EQ(tintara_->GetErrorText(), "Saturation detected !");
    EXPECT_THAT(Profile(true, 0), ElementsAre(30.0f / 256, 255.0f / 256, 30.0f / 256, 30.0f / 256));
}

TEST_F(ShadingTest, RunningSourceIsStoppedFirst)
{
    tintara_->SetActive();
    EXPECT_EQ(tintara_->BuildBackground(true), 0);
    EXPECT_EQ(linesDuringCalibration_, 300);
    EXPECT_THAT(Profile(true, 0), Each(30.0f / 256));
}

TEST_F(ShadingTest, ProfilesKeepTheirWidthWhenThePageGrows)
{
    SetImageSize(64, 2);
    pages_ = {Page({10, 20, 30}, 64)};
    EXPECT_EQ(tintara_->BuildBackground(true), 0);
    EXPECT_THAT(Profile(true, 2), Each(10.0f / 256));
}

TEST_F(ShadingTest, APageIsReadWithinItsSurface)
{
    // Lines padded to a longer pitch are read at that pitch.
    Script::Plane padded{{}, 3 * kWidth + 5};
    for (int line = 0; line < 2; ++line) {
        for (int x = 0; x < kWidth; ++x)
            padded.bytes.insert(padded.bytes.end(), {10, 20, 30});
        padded.bytes.insert(padded.bytes.end(), 5, 250);
    }
    pages_ = {padded};
    EXPECT_EQ(tintara_->BuildBackground(true), 0);
    EXPECT_THAT(Profile(true, 0), Each(30.0f / 256));

    // A page smaller than the channel's size, or with lines shorter than its width, is not measured.
    Script::Plane shortPitch = Page({10, 20, 30});
    shortPitch.pitchBytes = 3 * kWidth - 3;
    for (const Script::Plane& page : {Page({10, 20, 30}, kWidth / 2), shortPitch}) {
        pages_ = {page};
        EXPECT_EQ(tintara_->BuildBackground(true), 1);
        EXPECT_EQ(tintara_->GetErrorText(), "Timeout condition occurred while building background !");
        EXPECT_THAT(Profile(true, 0), Each(1.0f));
    }
}

TEST_F(ShadingTest, FailuresRestoreTheSettings)
{
    const auto settings = Settings();
    const auto expectFailure = [&](const char* reason) {
        EXPECT_EQ(tintara_->BuildBackground(true), 1);
        EXPECT_EQ(tintara_->GetErrorText(), reason);
        EXPECT_EQ(Settings(), settings);
        EXPECT_THAT(Profile(true, 0), Each(1.0f));
    };
    SetImageSize(kWidth, 0);
    expectFailure("Timeout condition occurred while building background !");
    driver_->Refuse({.function = "TqSetParam", .id = TQ_ChannelState});
    expectFailure("Set Active has failed !");
}

TEST_F(ShadingTest, GivesUpOnAChannelThatNeverEnds)
{
    const auto settings = Settings();
    driver_->OnSet(TQ_SoftwareTrigger, [](TqHandle) {});
    EXPECT_EQ(tintara_->BuildBackground(false), 1);
    EXPECT_EQ(tintara_->GetErrorText(), "Timeout condition occurred while building background !");
    EXPECT_FALSE(tintara_->IsActive());
    EXPECT_EQ(Settings(), settings);
}

TEST_F(ShadingTest, SettingsThatWereNotReadAreNotRestored)
{
    tintara_->BuildBackground(false);
    Poke(TQ_LinesPerPage, 77);
    Poke(TQ_TrigMode, TQ_TrigMode_HARD);
    const auto settings = Settings();
    driver_->Refuse({.function = "TqGetParam", .id = TQ_LinesPerPage});
    tintara_->BuildBackground(false);
    EXPECT_EQ(Settings(), settings);
}

TEST_F(ShadingTest, ChannelHasTheProfilesUntilItIsGone)
{
    const TqHandle channel = Channel();
    const std::vector<TqHandle> surfaces = driver_->Surfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    TakeWrites();
    EXPECT_TRUE(tintara_->StoreAndUseSHC(true));
    EXPECT_THAT(TakeWrites(), ElementsAre("SHC_LightBackground=" + std::to_string(surfaces[0]),
                                          "SHC_DarkBackground=" + std::to_string(surfaces[1]),
                                          "SHC_StoreIndex=1", "SHC_UseIndex=1"));

    tintara_->SetActive();
    tintara_->Clean();
    std::vector<TqHandle> deleted;
    for (const Script::Call& call : driver_->Calls("TqDelete"))
        deleted.push_back(call.instance);
    EXPECT_THAT(deleted, ElementsAre(channel, surfaces[0], surfaces[1]));
    EXPECT_EQ(tintara_->BuildBackground(true), 1);
}

TEST_F(ShadingTest, FailedCreationOfAProfileLeavesNothing)
{
    source_.reset();
    driver_->OnSet(TQ_SurfaceSize + 2, [this](TqHandle) { driver_->Refuse({.function = "TqCreate"}); });
    CameraSourceCreationInfo info = LineScanCamera();
    EXPECT_EQ(SourceFactory::Create(info), nullptr);
    EXPECT_THAT(info.errorText_, StartsWith("Error: profile surface creation failed.\n\n"));
    EXPECT_THAT(driver_->Surfaces(), IsEmpty());
    EXPECT_THAT(driver_->Channels(), IsEmpty());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
