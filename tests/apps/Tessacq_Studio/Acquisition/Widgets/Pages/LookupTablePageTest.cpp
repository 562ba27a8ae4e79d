#include "Bench.h"

#include "Acquisition/IFGSource.h"
#include "Acquisition/Widgets/LUTPanel.h"
#include "Acquisition/Widgets/RGBYPanel.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"
#include "WidgetsBase/PlotWindow.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Widgets::LUTPanel;

constexpr char kQuestion[] =
    "Switching to the \"Normal\" view will keep the values associated to the green "
    "component and erase other values.";

class LookupTablePageTest : public Testing::GuiTest, protected Bench {
protected:
    /// The page leaves the node before the windows go.
    void TearDown() override
    {
        if (page_)
            page_->CleanBroadcaster();
        GuiTest::TearDown();
    }

    LUTPanel* MakePage(CameraSourceCreationInfo info)
    {
        Open(info);
        node_ = saved_.MakeNode();
        page_ = new LUTPanel(Frame(), 10000, wxDefaultPosition, wxSize(400, 300), 0);
        page_->Initialize(source_.get(), node_.get());
        return page_;
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const Tessacq_Parameter& parameter : page_->GetParameters())
            labels.emplace_back(parameter.GetName());
        return labels;
    }

    /// Types `value` into the first control of the right panel and applies it.
    void SetFirstValue(double value)
    {
        auto* panel = dynamic_cast<Widgets::ParamPanelBase*>(page_->GetRightPanel());
        ASSERT_NE(panel, nullptr);
        Widgets::TqControlInterface* control = panel->m_controls.at(0);
        if (auto* spin = dynamic_cast<Widgets::TqSpinCtrlFloat*>(control))
            spin->SetValue(value);
        else
            dynamic_cast<Widgets::TqTextCtrlFloat&>(*control).SetValue(wxString::Format("%f", value));
        EXPECT_TRUE(control->ApplyValue());
    }

    SavedSource saved_;
    std::unique_ptr<SourceNode> node_;
    LUTPanel* page_ = nullptr;
};

TEST_F(LookupTablePageTest, AMonochromeSourceEditsEveryComponentAtOnce)
{
    LUTPanel* page = MakePage(AreaScanCamera());
    EXPECT_FALSE(page->HasExpertView());
    EXPECT_FALSE(page->IsExpertView());
    EXPECT_THAT(Labels(), ElementsAre("Contrast", "Brightness", "Visibility", "Negative"));
    EXPECT_NE(dynamic_cast<Widgets::SingleGridControlsPanel*>(page->GetRightPanel()), nullptr);
    EXPECT_TRUE(page->GetNormalPlot()->IsShown());
    EXPECT_FALSE(page->GetExpertPlot()->IsShown());

    TakeWrites();
    SetFirstValue(1.5);
    EXPECT_THAT(TakeWrites(), ElementsAre("LUT_Contrast:0=1.5", "LUT_Contrast:1=1.5", "LUT_Contrast:2=1.5",
                                          "LUT_Contrast:3=1.5", "LUT_StoreIndex=1"));
    EXPECT_THAT(saved_.Params(), ElementsAre("LUT_Contrast.0=1.500000", "LUT_Contrast.1=1.500000",
                                             "LUT_Contrast.2=1.500000", "LUT_Contrast.3=1.500000"));
    Frame()->SetClientSize(page->GetBestSize());
    Show(page);
    Screenshot(page, "lookup-table-normal");
}

TEST_F(LookupTablePageTest, TheMethodOfTheDriverIsSelected)
{
    struct Case {
        int method;
        int button;
        bool written;
    };
    for (const Case& c : {Case{TQ_LUT_Method_EMPHASIS, LUTPanel::kEmphasisId, false},
                          Case{TQ_LUT_Method_THRESHOLD, LUTPanel::kThresholdId, false},
                          Case{TQ_LUT_Method_RESPONSE_CONTROL, LUTPanel::kResponseControlId, false},
                          Case{TQ_LUT_Method_TABLE, LUTPanel::kResponseControlId, true}}) {
        driver_->OnSet(TQ_CamFile, [this, c](TqHandle) { Poke(TQ_LUT_Method, c.method); });
        LUTPanel* page = MakePage(AreaScanCamera());
        EXPECT_TRUE(Find<wxRadioButton>(page, c.button)->GetValue()) << c.method;
        const auto writes = driver_->Writes(Channel());
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "LUT_Method=RESPONSE_CONTROL"), c.written ? 1 : 0)
            << c.method;
        page->CleanBroadcaster();
        page->Destroy();
        page_ = nullptr;
    }
}

TEST_F(LookupTablePageTest, AnotherMethodShowsItsParameters)
{
    LUTPanel* page = MakePage(AreaScanCamera());
    TakeWrites();
    Click(Find<wxRadioButton>(page, LUTPanel::kThresholdId));
    EXPECT_THAT(TakeWrites(), ElementsAre("LUT_Method=THRESHOLD", "LUT_StoreIndex=1"));
    EXPECT_THAT(Labels(),
                ElementsAre("SlicingLevel", "SlicingBand", "LightResponse", "BandResponse", "DarkResponse"));
    EXPECT_THAT(saved_.Params(), Contains("LUT_Method=THRESHOLD"));

    driver_->Refuse({.function = "TqSetParam", .id = TQ_LUT_Method, .status = TQ_BAD_PARAMETER});
    AnswerDialog(wxID_OK);
    Click(Find<wxRadioButton>(page, LUTPanel::kEmphasisId));
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_TRUE(Find<wxRadioButton>(page, LUTPanel::kThresholdId)->GetValue()) << "the driver's method";
}

TEST_F(LookupTablePageTest, ResetRecordsAnEmptyStore)
{
    LUTPanel* page = MakePage(AreaScanCamera());
    Click(Find<wxButton>(page, LUTPanel::kResetId));
    EXPECT_THAT(saved_.Params(), Contains("LUT_StoreIndex=0"));
    EXPECT_EQ(Peek(TQ_LUT_StoreIndex), 1);
    EXPECT_EQ(Peek(TQ_LUT_Method), TQ_LUT_Method_RESPONSE_CONTROL);
}

TEST_F(LookupTablePageTest, UnequalComponentsOpenTheExpertViewAndSwitchingBackKeepsGreen)
{
    driver_->OnSet(TQ_CamFile, [this](TqHandle) {
        Poke(TQ_LUT_Contrast + 0, 2.0);
        Poke(TQ_LUT_Contrast + 1, 1.25);
    });
    LUTPanel* page = MakePage(LineScanCamera());
    EXPECT_TRUE(page->HasExpertView());
    ASSERT_TRUE(page->IsExpertView());
    EXPECT_NE(dynamic_cast<Widgets::RGBYPanel*>(page->GetRightPanel()), nullptr);
    EXPECT_TRUE(page->GetExpertPlot()->IsShown());
    EXPECT_FALSE(Find<wxCheckBox>(page, LUTPanel::kLuminanceId)->IsShown()) << "RGB24 has no luminance";
    Frame()->SetClientSize(page->GetBestSize());
    Show(page);
    Screenshot(page, "lookup-table-expert");

    AnswerDialog(wxID_CANCEL);
    EXPECT_FALSE(page->ChangeView());
    EXPECT_EQ(ShownDialogs().back().text, kQuestion);
    EXPECT_TRUE(page->IsExpertView());

    AnswerDialog(wxID_OK);
    EXPECT_TRUE(page->ChangeView());
    EXPECT_FALSE(page->IsExpertView());
    for (int element = 0; element < 4; ++element)
        EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Contrast + element), 1.25) << element;
    EXPECT_THAT(saved_.Params(), Contains("LUT_StoreIndex=0"));

    EXPECT_TRUE(page->ChangeView()) << "equal components: no question";
    EXPECT_EQ(ShownDialogs().size(), 2u);
    EXPECT_TRUE(page->IsExpertView());
}

TEST_F(LookupTablePageTest, EachComponentCurveCanBeHidden)
{
    driver_->OnSet(TQ_CamFile, [this](TqHandle) { Poke(TQ_LUT_Contrast + 0, 2.0); });
    LUTPanel* page = MakePage(LineScanCamera());
    ASSERT_TRUE(page->IsExpertView());
    // The page plots the channel's tables where they lie; flat ones at three levels are easy to find.
    int* tables[4];
    ASSERT_TRUE(
        dynamic_cast<IFGSource&>(*source_).GetLUTDataPointers(tables[0], tables[1], tables[2], tables[3]));
    const int entries = dynamic_cast<IFGSource&>(*source_).GetLUTInputWidth();
    for (int entry = 0; entry < entries; ++entry) {
        tables[0][entry] = 200;
        tables[1][entry] = 120;
        tables[2][entry] = 40;
    }
    WidgetsBase::PlotWindow* plot = page->GetExpertPlot();
    Frame()->SetClientSize(page->GetBestSize());
    Show(page);
    const auto colourAt = [&](int level) {
        // The second paint proves that the first has reached the screen.
        for (int pass = 0; pass < 2; ++pass) {
            plot->Refresh();
            plot->Update();
            Pump();
        }
        return ColourAt(Capture(plot), plot->CalculateXCoord(entries / 2),
                        plot->CalculateScaledYCoord(level));
    };
    ASSERT_EQ(colourAt(120), *wxGREEN);
    EXPECT_EQ(colourAt(200), *wxRED);

    Click(Find<wxCheckBox>(page, LUTPanel::kGreenId));
    EXPECT_NE(colourAt(120), *wxGREEN);
    EXPECT_EQ(colourAt(200), *wxRED);
    EXPECT_EQ(colourAt(40), *wxBLUE);
    Click(Find<wxCheckBox>(page, LUTPanel::kGreenId));
    EXPECT_EQ(colourAt(120), *wxGREEN);
}

TEST_F(LookupTablePageTest, ASourceWithoutFrameGrabberLeavesThePageInert)
{
    LUTPanel* page = MakePage(VideoCamera());
    driver_->ClearCalls();
    Click(Find<wxRadioButton>(page, LUTPanel::kThresholdId));
    Click(Find<wxButton>(page, LUTPanel::kResetId));
    EXPECT_THAT(driver_->Calls("TqSetParam"), IsEmpty());
    EXPECT_FALSE(page->HasExpertView());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
