#include "Bench.h"

#include "Acquisition/SourceManager.h"
#include "Acquisition/TintaraSource.h"
#include "Acquisition/Widgets/ControlPanelDialog.h"
#include "Acquisition/Widgets/LUTPanel.h"
#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/ParamsListView.h"
#include "Acquisition/Widgets/QuickParamsPanel.h"
#include "Acquisition/Widgets/SHCPanel.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/WBOPanel.h"
#include "Tools/Text.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/bmpbuttn.h>

#include <map>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using Widgets::ControlPanelDialog;
using Widgets::SourceControlPanel;
using Widgets::TqSliderAndSpinPanel;

class PropertiesDialogTest : public Testing::GuiTest, protected Bench {
protected:
    void TearDown() override
    {
        ControlPanelDialog::CloseInstance();
        GuiTest::TearDown();
    }

    /// A source of that camera, with a white balance when asked, shown in the dialog.
    ControlPanelDialog* Show(CameraSourceCreationInfo info, bool whiteBalance = false)
    {
        Open(info);
        if (whiteBalance) {
            for (const Script::Parameter& parameter : Script::AreaScanBoard().channelParameters) {
                if (parameter.name.rfind("WBO_", 0) == 0)
                    driver_->Define(Channel(), parameter);
            }
        }
        manager_ = std::make_unique<SourceManager>(std::move(source_), saved_.MakeNode());
        ControlPanelDialog* dialog = ControlPanelDialog::GetInstance(Frame());
        dialog->AddObserver(&listener_);
        dialog->Update(manager_.get());
        // Wait for the window manager: the toolkit takes a map that arrives after a close as a new show.
        GuiTest::Show(dialog);
        return dialog;
    }

    static std::vector<std::string> Pages(ControlPanelDialog* dialog)
    {
        std::vector<std::string> names;
        for (long entry = 0; entry < dialog->GetPageList()->GetItemCount(); ++entry)
            names.push_back(dialog->GetPageList()->GetItemText(entry).ToStdString());
        return names;
    }

    static void Choose(ControlPanelDialog* dialog, long entry)
    {
        dialog->GetPageList()->Select(entry);
        Pump();
    }

    static wxBitmapButton* Switch(ControlPanelDialog* dialog)
    {
        return Find<wxBitmapButton>(dialog, ControlPanelDialog::kViewSwitchId);
    }

    /// Chooses the first category of the Source page.
    static void ChooseCategory(SourceControlPanel* page)
    {
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = page->GetTree()->GetFirstChild(page->GetTree()->GetRootItem(), cookie);
        ASSERT_TRUE(first.IsOk());
        page->GetTree()->SelectItem(first);
        Pump();
    }

    /// Where `window` lies in the client area of `ancestor`.
    static wxRect PlaceIn(wxWindow* ancestor, wxWindow* window)
    {
        wxRect place(window->GetPosition(), window->GetSize());
        for (wxWindow* parent = window->GetParent(); parent != ancestor; parent = parent->GetParent())
            place.Offset(parent->GetPosition());
        return place;
    }

    /// The width of the slider of each parameter in the sidebar, which puts it under its spin control.
    std::map<TqParamId, int> SidebarSliderWidths(const std::vector<TqParamId>& ids)
    {
        std::vector<Tessacq_Parameter> parameters;
        for (const TqParamId id : ids)
            parameters.emplace_back(&manager_->GetSource()->channel_, id, true, "");
        auto* sidebar = new Widgets::QuickParamsPanel(Frame(), wxID_ANY);
        sidebar->Initialize(nullptr, &parameters, false);
        // The sidebar scrolls: its panel has all the room that it asks for.
        Frame()->SetClientSize(sidebar->GetSize());
        GuiTest::Show(Frame());
        std::map<TqParamId, int> widths;
        for (Widgets::TqControlInterface* control : sidebar->m_controls) {
            if (auto* slider = dynamic_cast<TqSliderAndSpinPanel*>(control))
                widths[slider->m_paramId] = slider->GetSlider()->GetSize().x;
        }
        EXPECT_EQ(widths.size(), ids.size());
        sidebar->Destroy();
        return widths;
    }

    SavedSource saved_;
    std::unique_ptr<SourceManager> manager_;
    Listener listener_;
};

TEST_F(PropertiesDialogTest, ALineScanSourceHasEveryPage)
{
    ControlPanelDialog* dialog = Show(LineScanCamera(), true);
    EXPECT_THAT(Pages(dialog), ElementsAre("Source", "Shading Correction", "White Balance", "Lookup Table"));
    EXPECT_EQ(dialog->GetTitle(), "Properties - [" + manager_->GetName() + "]");
    ASSERT_NE(dialog->GetSourcePage(), nullptr);
    EXPECT_TRUE(Switch(dialog)->IsEnabled());
    ChooseCategory(dialog->GetSourcePage());
    EXPECT_NE(dialog->GetSourcePage()->GetGridPanel(), nullptr);
    Screenshot(dialog, "properties-source");

    const std::vector<std::pair<long, std::string>> pages{
        {1, "shading"}, {2, "white-balance"}, {3, "lookup-table"}};
    for (const auto& [entry, name] : pages) {
        Choose(dialog, entry);
        Screenshot(dialog, "properties-" + name);
    }
    EXPECT_NE(dialog->GetLookupTablePage(), nullptr);
    EXPECT_EQ(dialog->GetSourcePage(), nullptr);
    EXPECT_TRUE(Switch(dialog)->IsEnabled()) << "RGB24 has an expert view";
    EXPECT_EQ(listener_.types.size(), 4u) << "once for each page, the first one included";
}

TEST_F(PropertiesDialogTest, TheSwitchFollowsThePage)
{
    ControlPanelDialog* dialog = Show(AreaScanCamera());
    EXPECT_THAT(Pages(dialog), ElementsAre("Source", "White Balance", "Lookup Table"));
    Choose(dialog, 1);
    EXPECT_TRUE(ControlPanelDialog::IsWhiteBalanceDisplayed());
    EXPECT_FALSE(Switch(dialog)->IsEnabled());
    Choose(dialog, 2);
    EXPECT_FALSE(ControlPanelDialog::IsWhiteBalanceDisplayed());
    EXPECT_FALSE(Switch(dialog)->IsEnabled()) << "a Bayer format has no expert view of its table";
}

TEST_F(PropertiesDialogTest, TheSwitchChangesTheViewOfTheSourcePage)
{
    ControlPanelDialog* dialog = Show(AreaScanCamera());
    SourceControlPanel* page = dialog->GetSourcePage();
    ChooseCategory(page);
    ASSERT_NE(page->GetGridPanel(), nullptr);
    Click(Switch(dialog));
    EXPECT_TRUE(SourceControlPanel::IsExpertView());
    EXPECT_EQ(page->GetGridPanel(), nullptr) << "no category is chosen";
    ChooseCategory(page);
    EXPECT_NE(page->GetListPanel(), nullptr);
    Screenshot(dialog, "properties-source-expert");
    Click(Switch(dialog));
    EXPECT_FALSE(SourceControlPanel::IsExpertView());
}

TEST_F(PropertiesDialogTest, APageThatTheDriverRefusesIsLeftOut)
{
    ControlPanelDialog* dialog = Show(AreaScanCamera());
    driver_->Refuse({.function = "TqGetParam", .id = TQ_LUT_Method, .status = TQ_BAD_PARAMETER});
    AnswerDialog(wxID_OK);
    Choose(dialog, 2);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_THAT(ShownDialogs()[0].text, testing::HasSubstr("Bad Parameter"));
    EXPECT_EQ(dialog->GetLookupTablePage(), nullptr);
}

TEST_F(PropertiesDialogTest, WithoutSourceTheDialogIsEmpty)
{
    ControlPanelDialog* dialog = Show(AreaScanCamera());
    dialog->Update(nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Properties");
    EXPECT_EQ(dialog->GetPageList()->GetItemCount(), 0);
    EXPECT_EQ(dialog->GetSourcePage(), nullptr);
}

TEST_F(PropertiesDialogTest, ClosingTellsTheObserversAndHides)
{
    ControlPanelDialog* dialog = Show(AreaScanCamera());
    listener_.types.clear();
    dialog->Close();
    Pump();
    EXPECT_THAT(listener_.types, ElementsAre(Tools::UpdateType::Refresh));
    EXPECT_FALSE(ControlPanelDialog::IsDisplayed());
    EXPECT_FALSE(ControlPanelDialog::IsWhiteBalanceDisplayed());
    EXPECT_EQ(ControlPanelDialog::GetInstance(nullptr), dialog);
}

TEST_F(PropertiesDialogTest, EverySliderKeepsTheWidthThatItHasInTheSidebar)
{
    // The picture controls of a video board, beside spin controls that grow for the digits of their ranges.
    constexpr auto kConditioning = TQ_CategoryList_Grabber_Conditioning;
    ControlPanelDialog* dialog = Show(VideoCamera());
    for (const auto& [id, value, lowest, highest] :
         {std::tuple(TQ_Brightness, 0, -128, 127), {TQ_Contrast, 216, 0, 511}, {TQ_Saturation, 254, 0, 511}})
        driver_->Define(Channel(),
                        Script::Integer(id, value).Range(lowest, highest).In(kConditioning, TQ_LEVEL_ADJUST));
    dialog->Update(manager_.get());

    // Each slider of each category, as the dialog lays it out.
    SourceControlPanel* page = dialog->GetSourcePage();
    std::map<TqParamId, int> widths;
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = page->GetTree()->GetRootItem();
    for (wxTreeItemId item = page->GetTree()->GetFirstChild(root, cookie); item.IsOk();
         item = page->GetTree()->GetNextChild(root, cookie)) {
        page->GetTree()->SelectItem(item);
        Pump();
        for (Widgets::TqControlInterface* control : page->GetGridPanel()->m_controls) {
            auto* slider = dynamic_cast<TqSliderAndSpinPanel*>(control);
            if (!slider)
                continue;
            names.push_back(Tools::FromWx(slider->m_paramName));
            widths[slider->m_paramId] = slider->GetSlider()->GetSize().x;
            EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(PlaceIn(dialog, slider->GetSpinCtrl())))
                << names.back() << " is cut off";
        }
        if (page->GetTree()->GetItemText(item) == "Grabber Conditioning")
            Screenshot(dialog, "properties-picture-sliders");
    }
    EXPECT_THAT(names, testing::IsSupersetOf({"Brightness", "Contrast", "Saturation", "ImageSizeX",
                                              "ImageSizeY", "SeqLength_Fr"}));

    std::vector<TqParamId> ids;
    for (const auto& [id, width] : widths)
        ids.push_back(id);
    for (const auto& [id, sidebarWidth] : SidebarSliderWidths(ids))
        EXPECT_GE(widths[id], sidebarWidth)
            << Tessacq_Parameter(&manager_->GetSource()->channel_, id, true, "").GetName();
}

TEST_F(PropertiesDialogTest, TheFirstDialogNeedsAParent)
{
    EXPECT_EQ(ErrorOf([] { ControlPanelDialog::GetInstance(nullptr); }),
              "NullParentWindow exception in ControlPanelDialog::GetInstance()");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
