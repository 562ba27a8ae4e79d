// The source setup wizard, on both of its roads.
#include "WidgetBench.h"

#include "../../ChooserWatch.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/CameraConfigurationPage.h"
#include "Acquisition/Widgets/CameraSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/SourceTypePage.h"
#include "Acquisition/Widgets/StdCameraSelectionPage.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Environment/Configuration.h"
#include "Tools/Text.h"
#include "WidgetsBase/ChooserDialog.h"
#include "WidgetsBase/wcuListView.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using Environment::Configuration;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kNoBoard[] = "There is no suitable frame-grabber in the system.";

class WizardTest : public WidgetBench {
protected:
    WizardTest()
    {
        AddCamera("pine/b2.cam", "Pine", "B2", "Corvex");
        AddCamera("pine/b1-fast.cam", "pine", "B1", "Corvex");
        AddCamera("pine/b1-slow.cam", "PINE", "B1", "Corvex");
        AddCamera("oak.cam", "Oak", "O1", "Vantor");
        root_.WriteConfiguration("[PARAMETERS]\nCAMERAS=" + installed_.Path().string() + "\n");
        Configuration::DeleteInstances();
        Configuration::SetValue("", "CameraFolderPath", Folder(), Configuration::User);
        wizard_ = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
        // As if the last automatic advance were long ago.
        wizard_->m_forwardWatch.Start(1000);
    }

    void AddCamera(const std::string& path, const std::string& manufacturer, const std::string& model,
                   const std::string& boards)
    {
        Testing::WriteFile(cameras_ / path, "; Camera Manufacturer: " + manufacturer +
                                                "\n; Camera Model: " + model + "\n; Configuration: " + path +
                                                "\n; Board: " + boards + "\n");
    }

    wxString Folder() const { return Tools::ToWx(cameras_.Path().string()); }

    /// Runs the wizard; `operate` must end it.
    bool Run(std::function<void(ChannelCreationWZ&)> operate)
    {
        OperateDialog([this, operate](wxDialog&) {
            Pump();
            operate(*wizard_);
        });
        return wizard_->Run();
    }

    /// Presses a page's browse button and cancels the dialog that it opens, which must wait for what the
    /// toolkit queued for its chooser.
    void BrowseAndCancel(wxWindow* button)
    {
        std::optional<Testing::ChooserWatch> watch;
        OperateDialog(Testing::ChooserWatch::Cancel(watch));
        Click(button);
        EXPECT_TRUE(PumpUntil([&] { return watch && watch->gone; }));
        EXPECT_FALSE(watch && watch->leftWork);
    }

    wxButton* Forward() const { return Find<wxButton>(wizard_, wxID_FORWARD); }
    void Next() const
    {
        Click(Forward());
        Pump();
    }
    void Back() const
    {
        Click(Find<wxButton>(wizard_, wxID_BACKWARD));
        Pump();
    }
    void Cancel() const { Click(Find<wxButton>(wizard_, wxID_CANCEL)); }
    wxWizardPage* Page() const { return wizard_->GetCurrentPage(); }

    /// The tree as "manufacturer: model, model", a line for each manufacturer.
    std::vector<std::string> Tree() const
    {
        wxTreeCtrl* tree = wizard_->m_cameraSelectionPage->GetTree();
        std::vector<std::string> lines;
        wxTreeItemIdValue outer;
        for (auto maker = tree->GetFirstChild(tree->GetRootItem(), outer); maker.IsOk();
             maker = tree->GetNextChild(tree->GetRootItem(), outer)) {
            std::string line = Tools::FromWx(tree->GetItemText(maker)) + ":";
            wxTreeItemIdValue inner;
            for (auto model = tree->GetFirstChild(maker, inner); model.IsOk();
                 model = tree->GetNextChild(maker, inner))
                line += " " + Tools::FromWx(tree->GetItemText(model));
            lines.push_back(line);
        }
        return lines;
    }

    wxTreeItemId FindItem(const wxString& text) const
    {
        wxTreeCtrl* tree = wizard_->m_cameraSelectionPage->GetTree();
        std::function<wxTreeItemId(wxTreeItemId)> search = [&](wxTreeItemId parent) -> wxTreeItemId {
            wxTreeItemIdValue cookie;
            for (auto item = tree->GetFirstChild(parent, cookie); item.IsOk();
                 item = tree->GetNextChild(parent, cookie)) {
                if (tree->GetItemText(item) == text)
                    return item;
                if (auto found = search(item); found.IsOk())
                    return found;
            }
            return {};
        };
        return search(tree->GetRootItem());
    }

    void Activate(const wxTreeItemId& item) const
    {
        wxTreeCtrl* tree = wizard_->m_cameraSelectionPage->GetTree();
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, tree, item);
        tree->HandleWindowEvent(event);
    }

    std::vector<std::string> BoardRows() const
    {
        WidgetsBase::wcuListView* list = wizard_->m_boardSelectionPage->GetBoardList();
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(Tools::FromWx(list->GetItemText(row, 0) + " " + list->GetItemText(row, 2)));
        return rows;
    }

    Testing::TemporaryDirectory cameras_;
    Testing::TemporaryDirectory installed_;
    ChannelCreationWZ* wizard_;
};

TEST_F(WizardTest, CameraLinkRoadEndsWithTheChosenFileBoardAndConnector)
{
    const bool finished = Run([&](ChannelCreationWZ& wizard) {
        EXPECT_EQ(Page(), wizard.m_sourceTypePage);
        EXPECT_EQ(Find<wxStaticBitmap>(Page())->GetBitmap().GetSize(), wxSize(158, 387));
        Screenshot(&wizard, "wizard-source-type");
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kCameraLinkId));
        EXPECT_EQ(wizard.m_sourceType, BoardFamily::Corvex);
        Next();

        ASSERT_EQ(Page(), wizard.m_cameraSelectionPage);
        EXPECT_EQ(wizard.m_cameraSelectionPage->GetFolderText()->GetValue(), Folder());
        EXPECT_THAT(Tree(), ElementsAre("pine: B1 B2")) << "one manufacturer in any case";
        EXPECT_FALSE(Forward()->IsEnabled());
        wizard.m_cameraSelectionPage->GetTree()->SelectItem(FindItem("B1"));
        EXPECT_TRUE(Forward()->IsEnabled());
        Screenshot(&wizard, "wizard-camera");
        Next();

        ASSERT_EQ(Page(), wizard.m_cameraConfigurationPage);
        wxListBox* list = wizard.m_cameraConfigurationPage->GetList();
        EXPECT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(wizard.m_cameraConfigurationPage->GetCamFileText()->GetLabel(), "b1-fast.cam");
        list->SetSelection(1);
        wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
        select.SetInt(1);
        list->HandleWindowEvent(select);
        EXPECT_EQ(wizard.m_cameraConfigurationPage->GetCamFileText()->GetLabel(), "b1-slow.cam");
        Screenshot(&wizard, "wizard-configuration");
        Next();

        ASSERT_EQ(Page(), wizard.m_boardSelectionPage);
        EXPECT_THAT(BoardRows(), ElementsAre("FENN_2002 1", "TINTARA_3003 2"));
        EXPECT_EQ(Forward()->GetLabel(), "&Finish");
        EXPECT_FALSE(wizard.m_boardSelectionPage->GetMosaicCheckBox()->IsShown());
        EXPECT_FALSE(wizard.m_boardSelectionPage->GetTopologyCombo()->IsShown()) << "a single topology";
        TqComboBox* connector = wizard.m_boardSelectionPage->GetConnectorCombo();
        EXPECT_EQ(connector->GetCount(), 2u);
        EXPECT_EQ(wizard.m_creationInfo.connector_, "A");

        // Another row binds the combos to its board, and the first row binds them back.
        const auto selectRow = [&](long row) {
            wxListEvent event(wxEVT_LIST_ITEM_SELECTED, BoardSelectionPage::kBoardListId);
            event.m_itemIndex = row;
            wizard.m_boardSelectionPage->GetBoardList()->HandleWindowEvent(event);
        };
        selectRow(1);
        EXPECT_EQ(connector->GetCount(), 1u);
        EXPECT_EQ(std::pair(wizard.m_creationInfo.driverIndex_, wizard.m_creationInfo.connector_),
                  std::pair(2, std::string("X")));
        selectRow(0);
        EXPECT_EQ(connector->GetCount(), 2u);
        EXPECT_EQ(wizard.m_creationInfo.driverIndex_, 1);
        connector->SetSelection(1);
        wxCommandEvent chosen(wxEVT_COMBOBOX, connector->GetId());
        connector->HandleWindowEvent(chosen);
        Screenshot(&wizard, "wizard-board");
        Next();
    });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(wizard_->m_finished);
    const CameraSourceCreationInfo& info = wizard_->m_creationInfo;
    EXPECT_EQ(info.camFile_, (cameras_ / "pine/b1-slow.cam").string());
    EXPECT_EQ(
        std::tuple(info.driverIndex_, info.connector_, info.video_, info.allConnectors_, info.colorFormat_),
        std::tuple(1, "B", false, false, ""));
    wxString stored;
    Configuration::RetrieveValue("", "CameraFolderPath", stored, Configuration::User);
    EXPECT_EQ(stored, Folder());
}

TEST_F(WizardTest, CameraPageWantsAModelAndAdvancesOnDoubleClick)
{
    Run([&](ChannelCreationWZ& wizard) {
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kCameraLinkId));
        Next();
        AnswerDialog(wxID_OK);
        wizard.EnableForward(true);
        Next();
        EXPECT_EQ(Page(), wizard.m_cameraSelectionPage);
        ASSERT_FALSE(ShownDialogs().empty());
        EXPECT_EQ(ShownDialogs().back().title, "Camera Selection");
        EXPECT_EQ(ShownDialogs().back().text, "Please, select a camera first.");

        wxTreeCtrl* tree = wizard.m_cameraSelectionPage->GetTree();
        const wxTreeItemId pine = FindItem("pine");
        tree->SelectItem(FindItem("B2"));
        tree->SelectItem(pine);
        EXPECT_EQ(wizard.m_selectedCamera, -1);
        EXPECT_FALSE(Forward()->IsEnabled());
        tree->Collapse(pine);
        Activate(pine);
        EXPECT_TRUE(tree->IsExpanded(pine));
        Activate(pine);
        EXPECT_FALSE(tree->IsExpanded(pine));

        // Twice within 500 ms advances once.
        tree->SelectItem(FindItem("B2"));
        Activate(FindItem("B2"));
        Activate(FindItem("B2"));
        Pump();
        EXPECT_EQ(Page(), wizard.m_cameraConfigurationPage);
        Pump();
        EXPECT_EQ(Page(), wizard.m_cameraConfigurationPage);

        // Back and forth keeps the model.
        Back();
        EXPECT_EQ(wizard.m_selectedCamera, 1);
        EXPECT_TRUE(Forward()->IsEnabled());
        Cancel();
    });
    EXPECT_FALSE(wizard_->m_finished);
}

TEST_F(WizardTest, FolderButtonsRebuildTheCatalogue)
{
    Run([&](ChannelCreationWZ& wizard) {
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kCameraLinkId));
        Next();
        CameraSelectionPage& page = *wizard.m_cameraSelectionPage;
        wxWindow* home = Find(&page, CameraSelectionPage::kDefaultFolderId);
        page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(home->IsEnabled());
        Click(home);
        EXPECT_EQ(page.GetFolderText()->GetValue(), Tools::ToWx(installed_.Path().string()));
        EXPECT_THAT(Tree(), IsEmpty());
        page.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(home->IsEnabled());

        // The update of the camera files brings a camera into the installed folder.
        Testing::WriteFile(installed_ / "new.cam",
                           "; Camera Manufacturer: Elm\n; Camera Model: E1\n"
                           "; Configuration: new\n; Board: any\n");
        AnswerDialog(wxID_CANCEL);
        Click(Find(&page, CameraSelectionPage::kDownloadId));
        EXPECT_EQ(ShownDialogs().back().title, "CamFiles Update");
        EXPECT_THAT(Tree(), ElementsAre("Elm: E1"));
        BrowseAndCancel(Find(&page, CameraSelectionPage::kBrowseId));
        EXPECT_EQ(page.GetFolderText()->GetValue(), Tools::ToWx(installed_.Path().string()));
        EXPECT_THAT(Tree(), ElementsAre("Elm: E1"));
        Cancel();
    });
    wxString stored;
    Configuration::RetrieveValue("", "CameraFolderPath", stored, Configuration::User);
    EXPECT_EQ(stored, Folder()) << "a cancelled wizard stores no folder";
}

TEST_F(WizardTest, ACameraFolderThatIsGoneIsToldAndBrowsingStartsAtHome)
{
    const wxString gone = Folder() + "/removed-since";
    Configuration::SetValue("", "CameraFolderPath", gone, Configuration::User);
    wizard_->Destroy();
    wizard_ = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
    wizard_->m_forwardWatch.Start(1000);
    Run([&](ChannelCreationWZ& wizard) {
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kCameraLinkId));
        Next();
        CameraSelectionPage& page = *wizard.m_cameraSelectionPage;
        EXPECT_EQ(page.GetFolderText()->GetValue(), gone);
        EXPECT_TRUE(page.GetNoCameraNote()->IsShown());
        EXPECT_EQ(page.GetNoCameraNote()->GetLabel(),
                  "The camera folder no longer exists. Browse starts in the home folder.");
        wxString start;
        std::optional<Testing::ChooserWatch> watch;
        OperateDialog([&](wxDialog& dialog) {
            gchar* folder = gtk_file_chooser_get_current_folder(
                GTK_FILE_CHOOSER(WidgetsBase::FindChooser(dialog.GetHandle())));
            start = folder ? folder : "";
            g_free(folder);
            Testing::ChooserWatch::Cancel(watch)(dialog);
        });
        Click(Find(&page, CameraSelectionPage::kBrowseId));
        EXPECT_TRUE(PumpUntil([&] { return watch && watch->gone; }));
        EXPECT_EQ(start, Tools::ToWx(root_.Home().string()));
        Cancel();
    });
}

TEST_F(WizardTest, CamerasWithoutManufacturerGetAnItem)
{
    Testing::TemporaryDirectory other;
    Testing::WriteFile(other / "a.cam",
                       "; Camera Manufacturer:\n; Camera Model: Nameless\n; Configuration: a\n"
                       "; Board: any\n");
    wizard_->m_cameraFolder = Tools::ToWx(other.Path().string());
    wizard_->RebuildArrayOfCameras();
    wizard_->m_cameraSelectionPage->UpdateControls();
    EXPECT_THAT(Tree(), ElementsAre("Unknown manufacturer: Nameless"));
}

TEST_F(WizardTest, NoSuitableBoardRefusesFinish)
{
    // No analog board is installed, and for the second round the Camera Link boards are hidden too.
    for (const wxWindowID type : {SourceTypePage::kAnalogId, SourceTypePage::kCameraLinkId}) {
        if (type == SourceTypePage::kCameraLinkId) {
            for (Tessacq_BoardConfig& board : SystemConfig::GetInstance()->boardConfigs_)
                board.camFileBoardName_ = "Pellian Quelt 2";
            wizard_ = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
            wizard_->m_forwardWatch.Start(1000);
        }
        Run([&](ChannelCreationWZ& wizard) {
            Click(Find<wxRadioButton>(Page(), type));
            Next();
            wizard.m_cameraSelectionPage->GetTree()->SelectItem(
                FindItem(type == SourceTypePage::kAnalogId ? "O1" : "B2"));
            Next();
            Next();
            ASSERT_EQ(Page(), wizard.m_boardSelectionPage);
            EXPECT_THAT(BoardRows(), ElementsAre(std::string(kNoBoard) + " "));
            EXPECT_FALSE(Forward()->IsEnabled());
            EXPECT_FALSE(wizard.m_boardSelectionPage->GetTopologyCombo()->IsShown());
            EXPECT_FALSE(wizard.m_boardSelectionPage->GetConnectorCombo()->IsEnabled());
            EXPECT_FALSE(wizard.m_boardSelectionPage->GetMosaicCheckBox()->IsShown());
            Screenshot(&wizard, "wizard-no-board");

            wxListEvent clicked(wxEVT_LIST_ITEM_ACTIVATED, BoardSelectionPage::kBoardListId);
            clicked.m_itemIndex = 0;
            wizard.m_boardSelectionPage->GetBoardList()->HandleWindowEvent(clicked);
            Pump();
            EXPECT_EQ(Page(), wizard.m_boardSelectionPage);
            EXPECT_FALSE(wizard.m_finished);

            Back();
            EXPECT_EQ(Page(), wizard.m_cameraConfigurationPage);
            EXPECT_TRUE(Forward()->IsEnabled());
            Cancel();
        });
        EXPECT_FALSE(wizard_->m_finished);
    }
}

TEST_F(WizardTest, StandardRoadOffersAMosaic)
{
    const bool finished = Run([&](ChannelCreationWZ& wizard) {
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kStandardId));
        EXPECT_TRUE(wizard.m_creationInfo.video_);
        Next();
        ASSERT_EQ(Page(), wizard.m_stdCameraSelectionPage);
        StdCameraSelectionPage& standard = *wizard.m_stdCameraSelectionPage;
        EXPECT_TRUE(Find<wxRadioButton>(&standard, StdCameraSelectionPage::kPalId)->GetValue());
        EXPECT_EQ(standard.GetCamFileText()->GetValue(), "PAL.cam");
        EXPECT_FALSE(standard.GetCamFileText()->IsEnabled());
        EXPECT_EQ(standard.GetColorFormatCombo()->GetStringSelection(), "RGB24");
        Click(Find<wxRadioButton>(&standard, StdCameraSelectionPage::kNtscId));
        EXPECT_EQ(SystemConfig::GetInstance()->cameraStandard_, CameraStandard::NTSC);
        Click(Find<wxRadioButton>(&standard, StdCameraSelectionPage::kOtherId));
        EXPECT_TRUE(standard.GetCamFileText()->IsEnabled());
        EXPECT_EQ(standard.GetCamFileText()->GetValue(), "NTSC.cam");
        BrowseAndCancel(Find(&standard, StdCameraSelectionPage::kBrowseId));
        EXPECT_EQ(standard.GetCamFileText()->GetValue(), "NTSC.cam");
        Screenshot(&wizard, "wizard-standard-camera");
        Next();

        ASSERT_EQ(Page(), wizard.m_boardSelectionPage);
        EXPECT_THAT(BoardRows(), ElementsAre("QUELT2_1001 0"));
        BoardSelectionPage& boards = *wizard.m_boardSelectionPage;
        wxCheckBox* mosaic = boards.GetMosaicCheckBox();
        EXPECT_TRUE(mosaic->IsShown());
        EXPECT_EQ(wizard.m_creationInfo.connector_, "VID1");
        Click(mosaic);
        EXPECT_FALSE(boards.GetConnectorCombo()->IsEnabled());
        EXPECT_TRUE(wizard.m_creationInfo.allConnectors_);
        Screenshot(&wizard, "wizard-board-mosaic");
        Click(mosaic);
        EXPECT_TRUE(boards.GetConnectorCombo()->IsEnabled());
        EXPECT_FALSE(wizard.m_creationInfo.allConnectors_);
        Click(mosaic);
        Next();
    });
    EXPECT_TRUE(finished);
    const CameraSourceCreationInfo& info = wizard_->m_creationInfo;
    EXPECT_EQ(
        std::tuple(info.camFile_, info.colorFormat_, info.video_, info.allConnectors_, info.driverIndex_),
        std::tuple("NTSC.cam", "RGB24", true, true, 0));
    wxString stored;
    Configuration::RetrieveValue("", "CameraFolderPath", stored, Configuration::User);
    EXPECT_EQ(stored, Folder()) << "the folder that the wizard started with";

    // The next wizard remembers the standard.
    auto* next = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
    EXPECT_TRUE(
        Find<wxRadioButton>(next->m_stdCameraSelectionPage, StdCameraSelectionPage::kNtscId)->GetValue());
    EXPECT_EQ(next->m_stdCameraSelectionPage->GetCamFileText()->GetValue(), "NTSC.cam");
}

TEST_F(WizardTest, SourceTypeChoosesTheRoad)
{
    Run([&](ChannelCreationWZ& wizard) {
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kStandardId));
        Next();
        EXPECT_EQ(Page(), wizard.m_stdCameraSelectionPage);
        Back();
        Click(Find<wxRadioButton>(Page(), SourceTypePage::kAnalogId));
        EXPECT_FALSE(wizard.m_creationInfo.video_);
        EXPECT_EQ(wizard.m_sourceTypePage->GetNext(), wizard.m_cameraSelectionPage);
        EXPECT_EQ(wizard.m_boardSelectionPage->GetPrev(), wizard.m_cameraConfigurationPage);

        // The first automatic advance counts from the construction.
        wizard.m_forwardWatch.Start(0);
        wizard.GoForward();
        Pump();
        EXPECT_EQ(Page(), wizard.m_sourceTypePage);
        wizard.m_forwardWatch.Start(501);
        wizard.GoForward();
        Pump();
        EXPECT_EQ(Page(), wizard.m_cameraSelectionPage);
        Cancel();
    });
    EXPECT_EQ(wizard_->GetCamera(99), nullptr);
}

TEST_F(WizardTest, ShortRunnerFillsTheRecordOnlyWhenFinished)
{
    SourceCreationInfo info;
    info.type_ = SourceType::FileSet;
    OperateDialog([](wxDialog& dialog) {
        Pump();
        Click(Find<wxButton>(&dialog, wxID_CANCEL));
    });
    EXPECT_FALSE(ChannelCreationWZ::RunSourceCreationWizard(info, false));
    EXPECT_EQ(info.type_, SourceType::Camera);
    EXPECT_EQ(info.driverIndex_, -1);
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
