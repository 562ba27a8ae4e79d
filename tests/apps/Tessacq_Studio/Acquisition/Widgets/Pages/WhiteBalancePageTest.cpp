#include "Bench.h"

#include "Acquisition/CommandMouser.h"
#include "Acquisition/DrawingInfo.h"
#include "Acquisition/RoiShape.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/WBOPanel.h"
#include "WidgetsBase/MainTimer.h"
#include "WidgetsBase/wxDCAdapter.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Widgets::TqSpinCtrl;
using Widgets::WBOPanel;

enum Spin { kOrgX, kOrgY, kWidth, kHeight, kGainR, kGainG, kGainB };

class WhiteBalancePageTest : public Testing::GuiTest, protected Bench {
protected:
    WhiteBalancePageTest()
    {
        Open(AreaScanCamera());
        manager_ = std::make_unique<SourceManager>(std::move(source_), saved_.MakeNode());
    }

    /// The page leaves the node before the windows go.
    void TearDown() override
    {
        if (page_)
            page_->CleanBroadcaster();
        GuiTest::TearDown();
    }

    WBOPanel* MakePage()
    {
        page_ = new WBOPanel(Frame(), 10004, "WhiteBalance", wxDefaultPosition, wxSize(400, 300),
                             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
        page_->Initialize(manager_->GetSource(), manager_->GetSourceNode());
        return page_;
    }

    int Shown(Spin spin) const { return page_->GetSpinControls()[spin]->GetValue(); }
    static std::vector<std::string> ShownModes(WBOPanel* page)
    {
        std::vector<std::string> labels;
        for (wxRadioButton* button : page->GetModeButtons()) {
            if (button->IsShown())
                labels.push_back(button->GetLabel().ToStdString() + (button->GetValue() ? "*" : ""));
        }
        return labels;
    }

    SavedSource saved_;
    std::unique_ptr<SourceManager> manager_;
    WBOPanel* page_ = nullptr;
    bool drawn_ = false;
};

TEST_F(WhiteBalancePageTest, AModeIsWrittenAndRecorded)
{
    WBOPanel* page = MakePage();
    EXPECT_THAT(ShownModes(page), ElementsAre("Once", "Continuous", "Manual", "None*"));
    EXPECT_EQ(Shown(kWidth), 256);
    EXPECT_EQ(Shown(kGainG), 1000);
    TakeWrites();
    Click(page->GetModeButtons()[1]);
    EXPECT_EQ(Peek(TQ_WBO_Mode), 3);
    EXPECT_THAT(TakeWrites(), ElementsAre("WBO_Mode=CONTINUOUS"));
    EXPECT_THAT(saved_.Params(), Contains("WBO_Mode=CONTINUOUS"));
    Frame()->SetClientSize(page->GetBestSize());
    Show(page);
    Screenshot(page, "white-balance-page");
}

TEST_F(WhiteBalancePageTest, ItsLeastSizeHoldsTheSpinControlsOfItsRanges)
{
    // The dialog gives the page its least size; the spin controls grew for their ranges after they were
    // laid out.
    WBOPanel* page = MakePage();
    page->SetSize(page->GetMinSize());
    page->Layout();
    for (TqSpinCtrl* spin : page->GetSpinControls()) {
        int themeWidth = 0;
        gtk_widget_get_preferred_width(spin->GetHandle(), &themeWidth, nullptr);
        EXPECT_GE(spin->GetSize().x, themeWidth) << spin->GetId();
    }
}

TEST_F(WhiteBalancePageTest, OnlyTheModesOfTheDriverAreShown)
{
    driver_->Define(Channel(), Script::Enum(TQ_WBO_Mode, TQ_WBO_Mode_MANUAL)
                                   .Only({TQ_WBO_Mode_NONE, TQ_WBO_Mode_MANUAL})
                                   .In(TQ_CategoryList_White_Balance, TQ_LEVEL_ADJUST | TQ_LEVEL_REACTIVE));
    EXPECT_THAT(ShownModes(MakePage()), ElementsAre("Manual*", "None"));
}

TEST_F(WhiteBalancePageTest, ARefusedModeIsShownAndTheDriversModeReturns)
{
    WBOPanel* page = MakePage();
    driver_->Refuse({.function = "TqSetParam", .id = TQ_WBO_Mode, .status = TQ_BAD_PARAMETER});
    AnswerDialog(wxID_OK);
    Click(page->GetModeButtons()[0]);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_THAT(ShownDialogs()[0].text, testing::HasSubstr("WBO_Mode"));
    EXPECT_THAT(ShownModes(page), ElementsAre("Once", "Continuous", "Manual", "None*"));
}

TEST_F(WhiteBalancePageTest, GainsFollowTheDriverWhileTheModeMeasuresThem)
{
    WBOPanel* page = MakePage();
    Poke(TQ_WBO_GainR, 2000);
    page->OnTimer();
    EXPECT_EQ(Shown(kGainR), 1000) << "no measurement in mode NONE";

    Click(page->GetModeButtons()[0]);
    WidgetsBase::MainTimer::GetInstance();
    Poke(TQ_WBO_GainB, 3000);
    EXPECT_TRUE(PumpUntil([&] { return Shown(kGainR) == 2000 && Shown(kGainB) == 3000; }));
}

TEST_F(WhiteBalancePageTest, DefaultMakesTheSearchAreaTheWholeImage)
{
    WBOPanel* page = MakePage();
    Poke(TQ_WindowOrgX_Px, 8);
    Poke(TQ_WindowOrgY_Ln, 4);
    TakeWrites();
    Click(Find<wxButton>(page, WBOPanel::kDefaultId));
    EXPECT_THAT(TakeWrites(), ElementsAre("WBO_OrgX=8", "WBO_OrgY=4", "WBO_Width=640", "WBO_Height=480"));
    EXPECT_EQ(Shown(kWidth), 640);
    EXPECT_THAT(saved_.Params(), Contains("WBO_Height=480"));
}

TEST_F(WhiteBalancePageTest, DraggingTheSearchAreaMovesItsOrigin)
{
    WBOPanel* page = MakePage();
    // The view puts the area on the image when it draws it.
    constexpr int kWidthPx = 640;
    constexpr int kHeightPx = 480;
    manager_->SetActive();
    Deliver({{std::vector<std::uint8_t>(kWidthPx * kHeightPx, 90), kWidthPx}});
    EndActivity();
    auto* canvas = new wxScrolledWindow(Frame());
    // It may still paint after the test's body, while the windows are taken down.
    canvas->Bind(wxEVT_PAINT, [this, canvas](wxPaintEvent&) {
        wxPaintDC dc(canvas);
        WidgetsBase::wxDCAdapter adapter(&dc, canvas);
        DrawingInfo drawing{.adapter_ = &adapter, .drawType_ = DrawType::Color, .drawRoi_ = true};
        const std::lock_guard lock(manager_->GetLock());
        drawn_ = manager_->DrawImage(drawing);
    });
    Show(canvas);
    canvas->Refresh();
    ASSERT_TRUE(PumpUntil([&] { return drawn_; }));

    const int x = Shown(kOrgX);
    const int y = Shown(kOrgY);
    manager_->GetCursor({100, 50});
    const auto mouser = manager_->CreateMouser({100, 50});
    ASSERT_TRUE(mouser);
    mouser->MouseMove({110, 55});
    mouser->MouseUp({120, 60});
    EXPECT_EQ(Shown(kOrgX), x + 20);
    EXPECT_EQ(Shown(kOrgY), y + 10);
    EXPECT_EQ(Shown(kWidth), 256);
    (void)page;
}

TEST_F(WhiteBalancePageTest, MovingTheSearchAreaUpdatesTheControls)
{
    WBOPanel* page = MakePage();
    RoiShape* area = manager_->GetRoi();
    ASSERT_NE(area, nullptr);
    RoiPosition position = area->RetrieveValues();
    const int x = Shown(kOrgX);
    const int y = Shown(kOrgY);
    position.orgX_ += 20;
    position.orgY_ += 10;
    area->ApplyValues(position);
    EXPECT_EQ(Shown(kOrgX), x + 20);
    EXPECT_EQ(Shown(kOrgY), y + 10);
    (void)page;
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
