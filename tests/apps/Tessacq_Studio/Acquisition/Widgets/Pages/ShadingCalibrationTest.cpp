#include "Bench.h"

#include "Acquisition/TintaraSource.h"
#include "Acquisition/Widgets/SHCCalibrationWizard.h"
#include "WidgetsBase/PlotWindow.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using Widgets::SHCCalibrationPanel;
using Widgets::SHCCalibrationWizard;

constexpr int kWidth = 8;
constexpr int kLines = 2;

Script::Plane Page(std::uint8_t level)
{
    return {std::vector<std::uint8_t>(3 * kWidth * kLines, level), 3 * kWidth};
}

/// A Tintara whose software trigger delivers `pages_`.
class ShadingCalibrationTest : public Testing::GuiTest, protected Bench {
protected:
    ShadingCalibrationTest()
    {
        driver_->OnSet(TQ_CamFile, [this](TqHandle) { SetImageSize(kWidth, kLines); });
        tintara_ = &Open<TintaraSource>(LineScanCamera());
        driver_->OnSet(TQ_SoftwareTrigger, [this](TqHandle channel) {
            for (const Script::Plane& page : pages_)
                driver_->DeliverFrame(channel, {page});
            driver_->EndActivity(channel);
        });
        tintara_->AddObserver(&listener_);
    }

    ~ShadingCalibrationTest() override { tintara_->RemoveObserver(&listener_); }

    std::vector<float> Profile(bool light, int plane)
    {
        float* planes[3];
        tintara_->GetBufferPointers(planes[0], planes[1], planes[2], light);
        return {planes[plane], planes[plane] + kWidth};
    }

    static SHCCalibrationPanel* Panel(wxWindow* page) { return Find<SHCCalibrationPanel>(page); }
    static void Acquire(SHCCalibrationPanel* panel)
    {
        Click(Find<wxBitmapButton>(panel, SHCCalibrationPanel::kAcquireId));
    }
    static void Reset(SHCCalibrationPanel* panel)
    {
        Click(Find<wxButton>(panel, SHCCalibrationPanel::kResetId));
    }

    SHCCalibrationWizard* MakeWizard()
    {
        auto* wizard = new SHCCalibrationWizard(Frame(), 10020);
        EXPECT_TRUE(wizard->Initialize(tintara_));
        return wizard;
    }

    TintaraSource* tintara_;
    std::vector<Script::Plane> pages_{Page(128)};
    Listener listener_;
};

TEST_F(ShadingCalibrationTest, AcquiresTheLightThenTheDarkBackground)
{
    SHCCalibrationWizard* wizard = MakeWizard();
    bool finished = false;
    OperateDialog([&](wxDialog& dialog) {
        SHCCalibrationPanel* light = Panel(wizard->GetLightPage());
        Acquire(light);
        EXPECT_THAT(Profile(true, 0), Each(0.5f));
        EXPECT_THAT(Profile(true, 2), Each(0.5f));
        EXPECT_THAT(listener_.types, ElementsAre(Tools::UpdateType::Invalidate));
        EXPECT_TRUE(light->GetPlot()->m_drawCurves);
        Screenshot(&dialog, "shading-calibration-light");

        Click(Find<wxButton>(&dialog, wxID_FORWARD));
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetDarkPage());
        pages_ = {Page(16)};
        Acquire(Panel(wizard->GetDarkPage()));
        EXPECT_THAT(Profile(false, 1), Each(16.0f / 256));
        Screenshot(&dialog, "shading-calibration-dark");
        Click(Find<wxButton>(&dialog, wxID_FORWARD));
    });
    finished = wizard->Run();
    EXPECT_TRUE(finished);
    EXPECT_THAT(ShownDialogs(), testing::SizeIs(1)) << "no box";
    wizard->Destroy();
}

TEST_F(ShadingCalibrationTest, FailuresAreShownAndHideTheCurves)
{
    SHCCalibrationWizard* wizard = MakeWizard();
    SHCCalibrationPanel* light = Panel(wizard->GetLightPage());

    pages_ = {Page(255)};
    AnswerDialog(wxID_OK);
    Acquire(light);
    EXPECT_EQ(ShownDialogs().back().text, "Saturation detected !");
    EXPECT_EQ(ShownDialogs().back().title, "Tessacq Studio");
    EXPECT_TRUE(light->GetPlot()->m_drawCurves) << "a saturated profile is still shown";
    EXPECT_THAT(Profile(true, 1), Each(255.0f / 256));

    pages_.clear();
    AnswerDialog(wxID_OK);
    Acquire(light);
    EXPECT_EQ(ShownDialogs().back().text, "Timeout condition occurred while building background !");
    EXPECT_FALSE(light->GetPlot()->m_drawCurves);

    Reset(light);
    EXPECT_TRUE(light->GetPlot()->m_drawCurves);
    EXPECT_THAT(Profile(true, 0), Each(1.0f));
    EXPECT_EQ(light->GetPlot()->GetPlotInfo().yScaleFactor, 255) << "1.0 is drawn at the top";
    EXPECT_EQ(light->GetPlot()->GetPlotInfo().xMax, kWidth);
    wizard->Destroy();
}

TEST_F(ShadingCalibrationTest, ResetOnTheDarkPageMakesItBlackAndCancelEndsFalse)
{
    pages_ = {Page(40)};
    ASSERT_EQ(tintara_->BuildBackground(false), TintaraSource::CalibrationDone);
    SHCCalibrationWizard* wizard = MakeWizard();
    OperateDialog([&](wxDialog& dialog) {
        Click(Find<wxButton>(&dialog, wxID_FORWARD));
        Reset(Panel(wizard->GetDarkPage()));
        Click(Find<wxButton>(&dialog, wxID_CANCEL));
    });
    EXPECT_FALSE(wizard->Run());
    EXPECT_THAT(Profile(false, 0), Each(0.0f));
    wizard->Destroy();
}

TEST_F(ShadingCalibrationTest, AWizardWithoutSourceCannotBeInitialised)
{
    auto* wizard = new SHCCalibrationWizard(Frame(), 10020);
    EXPECT_FALSE(wizard->Initialize(nullptr));
    Acquire(Panel(wizard->GetLightPage()));
    EXPECT_THAT(ShownDialogs(), IsEmpty());
    EXPECT_THAT(listener_.types, IsEmpty());
    wizard->Destroy();
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
