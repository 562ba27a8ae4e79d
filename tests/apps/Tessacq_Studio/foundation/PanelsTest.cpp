#include "WidgetsBase/ComparisonPanel.h"
#include "WidgetsBase/ControlPanel.h"
#include "WidgetsBase/ControlPanelDialogBase.h"
#include "WidgetsBase/FixedSplitterWindow.h"
#include "WidgetsBase/TreeControlPanelBase.h"
#include "WidgetsBase/wcuTreeDataIndex.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>

namespace {

using namespace Zendrel::TessacqStudio::WidgetsBase;
using Panels = Testing::GuiTest;

TEST_F(Panels, ComparisonShowsTheShareOnlyWhereThereIsOne)
{
    auto* panel = new ComparisonPanel(Frame(), wxID_ANY);
    auto* gauge = Find<wxGauge>(panel, ComparisonPanel::kRatioId);
    Frame()->SetClientSize(panel->GetSize());
    Show(panel);

    panel->SetLabels("Frames", "%d / %d", "kept", "lost");
    for (const auto& [first, second, text, share] :
         {std::tuple{1, 2, "1 / 2", 33},
          {0, 0, "Not available", 0},
          {2'000'000'000, 1'000'000'000, "2000000000 / 1000000000", 66},
          {-1, 2, "Not available", 0}}) {
        panel->UpdateValues(first, second);
        EXPECT_NO_THROW(Find(panel, text)) << text;
        EXPECT_EQ(gauge->GetValue(), share) << text;
        EXPECT_EQ(gauge->IsEnabled(), share != 0) << text;
    }

    panel->SetLabels("Time", "%.1f / %.1f", "busy", "idle");
    panel->UpdateValues(3.0, 1.0);
    EXPECT_TRUE(PumpUntil([&] {
        const wxImage bar = Capture(gauge);
        return ColourAt(bar, bar.GetWidth() * 7 / 10, 10) == *wxGREEN &&
               ColourAt(bar, bar.GetWidth() * 8 / 10, 10) == wxColour(0, 41, 131);
    }));
    Screenshot(panel, "comparison");
}

TEST_F(Panels, NotebookDialogLetsASubclassVetoAPageChange)
{
    struct Guarded : ControlPanel {
        Guarded() : ControlPanel(nullptr, wxID_ANY, "Pages") {}
        void PanelIsChanging(wxNotebookEvent& event) override
        {
            if (locked)
                event.Veto();
        }
        void PanelHasChanged(wxNotebookEvent& event) override { page = event.GetSelection(); }
        bool locked = false;
        int page = 0;
    } dialog;
    auto* notebook = Find<wxNotebook>(&dialog, ControlPanel::kNotebookId);
    for (const char* title : {"One", "Two", "Three"})
        notebook->AddPage(new wxPanel(notebook), title);
    Show(&dialog);

    notebook->SetSelection(1);
    dialog.locked = true;
    notebook->SetSelection(2);
    EXPECT_EQ(dialog.page, 1);
}

TEST_F(Panels, PropertiesDialogAndTreePanelExchangeTheirPanels)
{
    struct Properties : ControlPanelDialogBase {
        Properties() : ControlPanelDialogBase(nullptr, wxID_ANY, "Properties") {}
        void HandleOnAllSettings(wxCommandEvent&) override { ++switchCount; }
        int switchCount = 0;
    };
    struct Categories : TreeControlPanelBase {
        using TreeControlPanelBase::TreeControlPanelBase;
        void HandleCategorySelection(wxTreeEvent& event) override
        {
            const int width =
                static_cast<wcuTreeDataIndex*>(categoryTree_->GetItemData(event.GetItem()))->GetIndex();
            RemoveCurrentPanel();
            InsertCurrentPanel(new wxPanel(this, wxID_ANY, wxDefaultPosition, {width, 100}));
        }
    };

    auto* dialog = new Properties;
    Show(dialog);
    Click(Find(dialog, Properties::kViewSwitchId));
    EXPECT_EQ(dialog->switchCount, 1);

    dialog->RemoveMainPanel();
    dialog->RemoveMainPanel();
    auto* categories = new Categories(dialog, wxID_ANY);
    dialog->InsertMainPanel(categories);
    auto* tree = Find<wxTreeCtrl>(categories);
    const wxTreeItemId root = tree->AddRoot("Categories");
    tree->SelectItem(tree->AppendItem(root, "Wide", -1, -1, new wcuTreeDataIndex(600)));
    EXPECT_EQ(dialog->FindWindow(Properties::kPlaceholderId), nullptr);
    EXPECT_EQ(dialog->FindWindow(Categories::kPlaceholderId), nullptr);

    // Only the first panel makes the dialog grow.
    const int fittedWidth = dialog->GetMinClientSize().x;
    EXPECT_GT(fittedWidth, 180 + 600);
    tree->SelectItem(tree->AppendItem(root, "Wider", -1, -1, new wcuTreeDataIndex(900)));
    EXPECT_EQ(dialog->GetMinClientSize().x, fittedWidth);
    Screenshot(dialog, "properties");
}

TEST_F(Panels, FixedSplitterIgnoresADragOfItsSash)
{
    auto* splitter =
        new FixedSplitterWindow(Frame(), wxID_ANY, wxDefaultPosition, {800, 600}, wxSP_LIVE_UPDATE);
    splitter->SplitVertically(new wxPanel(splitter), new wxPanel(splitter), 200);
    Show(splitter);
    for (const auto& [type, x] : {std::pair{wxEventType{wxEVT_LEFT_DOWN}, 200},
                                  {wxEVT_MOTION, 300},
                                  {wxEVT_LEFT_UP, 300},
                                  {wxEVT_LEFT_DCLICK, 200}}) {
        wxMouseEvent event(type);
        event.SetPosition({x, 100});
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        splitter->ProcessWindowEvent(event);
    }
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetSashPosition(), 200);
}

} // namespace
