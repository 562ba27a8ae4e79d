#include "Bench.h"

#include "Acquisition/TintaraSource.h"
#include "Acquisition/Widgets/SHCCalibrationWizard.h"
#include "Acquisition/Widgets/SHCPanel.h"
#include "Acquisition/Widgets/TqCheckBox.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "WidgetsBase/PlotWindow.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using Widgets::SHCCalibrationPanel;
using Widgets::SHCCalibrationWizard;
using Widgets::SHCPanel;

constexpr int kWidth = 8;
constexpr char kUnsupported[] =
    "Tessacq Studio does not support shading correction with the selected color format!";

class ShadingPageTest : public Testing::GuiTest, protected Bench {
protected:
    ShadingPageTest()
    {
        driver_->OnSet(TQ_CamFile, [this](TqHandle) { SetImageSize(kWidth, 2); });
        driver_->OnSet(TQ_SoftwareTrigger, [this](TqHandle channel) {
            driver_->DeliverFrame(channel, {{std::vector<std::uint8_t>(3 * kWidth * 2, 128), 3 * kWidth}});
            driver_->EndActivity(channel);
        });
    }

    SHCPanel* MakePage(Source* source)
    {
        auto* page = new SHCPanel(Frame(), 10010, wxDefaultPosition, wxSize(400, 300), 0);
        page->Initialize(source, nullptr);
        Pump();
        return page;
    }

    static wxButton* Calibrate(SHCPanel* page) { return Find<wxButton>(page, SHCPanel::kCalibrateId); }

    /// Runs the wizard that "Calibrate" opens: a light acquisition, then Finish or Cancel.
    void Calibrate(SHCPanel* page, bool finish)
    {
        OperateDialog([finish](wxDialog& dialog) {
            auto& wizard = dynamic_cast<SHCCalibrationWizard&>(dialog);
            Click(Find<wxBitmapButton>(wizard.GetLightPage(), SHCCalibrationPanel::kAcquireId));
            Click(Find<wxButton>(&dialog, wxID_FORWARD));
            Click(Find<wxButton>(&dialog, finish ? wxID_FORWARD : wxID_CANCEL));
        });
        Click(Calibrate(page));
    }
};

TEST_F(ShadingPageTest, EnableSwitchesTheCorrectionAndItsControls)
{
    SHCPanel* page = MakePage(&Open<TintaraSource>(LineScanCamera()));
    Widgets::TqCheckBox* enable = page->GetEnableCheckBox();
    EXPECT_TRUE(Calibrate(page)->IsEnabled());
    EXPECT_FALSE(enable->GetValue());
    EXPECT_FALSE(page->GetLevelControls()[0]->IsEnabled());
    EXPECT_FALSE(page->GetPlot()->IsEnabled());

    TakeWrites();
    Click(enable);
    Pump();
    EXPECT_THAT(TakeWrites(), ElementsAre("SHC_UseIndex=1"));
    EXPECT_TRUE(page->GetLevelControls()[5]->IsEnabled());
    EXPECT_TRUE(page->GetPlot()->IsEnabled());
    EXPECT_EQ(page->GetLevelControls()[1]->GetParamId(), TQ_SHC_Light + 1u);
    EXPECT_EQ(page->GetLevelControls()[5]->GetParamId(), TQ_SHC_Dark + 2u);

    page->GetLevelControls()[1]->SetValue(0.75);
    EXPECT_TRUE(page->GetLevelControls()[1]->ApplyValue());
    EXPECT_THAT(TakeWrites(), ElementsAre("SHC_Light:1=0.75", "SHC_StoreIndex=1"));
    Frame()->SetClientSize(page->GetBestSize());
    Show(page);
    Screenshot(page, "shading-page");
}

TEST_F(ShadingPageTest, AFinishedCalibrationIsInstalledAndACancelledOneIsNot)
{
    auto& tintara = Open<TintaraSource>(LineScanCamera());
    SHCPanel* page = MakePage(&tintara);
    TakeWrites();
    Calibrate(page, false);
    EXPECT_EQ(Peek(TQ_SHC_UseIndex), 0);
    EXPECT_THAT(TakeWrites(), Not(Contains("SHC_UseIndex=1")));
    EXPECT_FALSE(page->GetEnableCheckBox()->GetValue());

    Calibrate(page, true);
    EXPECT_EQ(Peek(TQ_SHC_UseIndex), 1);
    EXPECT_TRUE(page->GetEnableCheckBox()->GetValue());
    EXPECT_TRUE(page->GetLevelControls()[0]->IsEnabled());
    float* planes[3];
    tintara.GetBufferPointers(planes[0], planes[1], planes[2], true);
    EXPECT_EQ(planes[1][kWidth - 1], 0.5f);
    EXPECT_EQ(Peek(TQ_LUT_StoreIndex), 1) << "the lookup table is back";
}

TEST_F(ShadingPageTest, AnUnsupportedColourFormatDisablesEverything)
{
    auto& tintara = Open<TintaraSource>(LineScanCamera());
    Poke(TQ_ColorFormat, TQ_ColorFormat_Y8);
    Poke(TQ_SHC_UseIndex, 1);
    AnswerDialog(wxID_OK);
    SHCPanel* page = MakePage(&tintara);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].text, kUnsupported);
    EXPECT_FALSE(Calibrate(page)->IsEnabled());
    EXPECT_FALSE(page->GetEnableCheckBox()->IsEnabled());
    Pump();
    EXPECT_TRUE(page->GetEnableCheckBox()->GetValue());
    EXPECT_FALSE(page->GetLevelControls()[2]->IsEnabled()) << "a ticked box does not bring them back";
    EXPECT_FALSE(page->GetPlot()->IsEnabled());
}

TEST_F(ShadingPageTest, ASourceWithoutShadingLeavesThePageInert)
{
    SHCPanel* page = MakePage(&Open(AreaScanCamera()));
    EXPECT_FALSE(Calibrate(page)->IsEnabled());
    EXPECT_FALSE(page->GetEnableCheckBox()->IsBound());
    EXPECT_THAT(ShownDialogs(), IsEmpty());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
