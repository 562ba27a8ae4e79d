// The wizard and the controls on the real driver, over a simulated video-bridge board.
#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceFactory.h"
#include "Acquisition/SystemConfig.h"
#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/BoardSelectionPage.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Acquisition/Widgets/SourceTypePage.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Tools/Text.h"
#include "WidgetsBase/wcuListView.h"
#include "portability/CriticalSection.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/DriverSearchPath.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"
#include "tessacq_params.h"

#include <gmock/gmock.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/wizard.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

/// The real driver over a simulated machine with `boards`.
class SimulatedMachineTest : public Testing::GuiTest {
protected:
    static void SetUpTestSuite()
    {
        if (const int error = Testing::StartAgainWithDriverSearchPath())
            FAIL() << "cannot start again: " << std::strerror(error);
    }

    explicit SimulatedMachineTest(std::vector<std::string> boards) : system_(std::move(boards))
    {
        try {
            SystemConfig::GetInstance()->MakeConfig();
        } catch (const Zendrel::Exception& error) {
            throw std::runtime_error(error.What());
        }
    }
    ~SimulatedMachineTest() override { SystemConfig::DeleteInstance(); }

    Testing::SimulatedSystem system_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib" / "libTessacq.so"};
};

class SimulatedBoardsTest : public SimulatedMachineTest {
protected:
    SimulatedBoardsTest() : SimulatedMachineTest({"wardel"}) {}
    ~SimulatedBoardsTest() override { source_.reset(); }

    void TearDown() override
    {
        GuiTest::TearDown();
        source_.reset();
    }

    /// Chooses a standard camera and finishes on the first board.
    CameraSourceCreationInfo RunWizard()
    {
        auto* wizard = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
        wizard->m_forwardWatch.Start(1000);
        OperateDialog([&](wxDialog&) {
            Pump();
            Click(Find<wxRadioButton>(wizard, SourceTypePage::kStandardId));
            Click(Find<wxButton>(wizard, wxID_FORWARD));
            Pump();
            Click(Find<wxButton>(wizard, wxID_FORWARD));
            Pump();
            WidgetsBase::wcuListView* list = wizard->m_boardSelectionPage->GetBoardList();
            EXPECT_EQ(list->GetItemCount(), 1);
            EXPECT_TRUE(list->GetItemText(0, 4).Contains("WARDEL")) << list->GetItemText(0, 4);
            Screenshot(wizard, "wizard-simulated-board");
            Click(Find<wxButton>(wizard, wxID_FORWARD));
        });
        EXPECT_TRUE(wizard->Run());
        EXPECT_TRUE(wizard->m_finished);
        CameraSourceCreationInfo info = wizard->m_creationInfo;
        wizard->Destroy();
        return info;
    }

    Portability::CriticalSection lock_;
    std::unique_ptr<CameraSource> source_;
};

TEST_F(SimulatedBoardsTest, WizardCreatesASourceThatTheControlsDrive)
{
    CameraSourceCreationInfo info = RunWizard();
    EXPECT_EQ(std::tuple(info.camFile_, info.colorFormat_, info.video_, info.driverIndex_),
              std::tuple("PAL.cam", "RGB24", true, 0));
    EXPECT_FALSE(info.connector_.empty());

    source_ = SourceFactory::Create(info);
    ASSERT_TRUE(source_) << info.errorText_;
    source_->criticalSection_ = lock_.native_handle();
    const ObjectHandler& channel = source_->channel_;

    std::vector<Tessacq_Parameter> list{{&channel, TQ_ColorFormat, true, ""},
                                        {&channel, TQ_SeqLength_Fr, true, ""}};
    auto* panel = new SingleGridControlsPanel(Frame(), wxID_ANY);
    panel->Initialize(nullptr, &list, false);
    ASSERT_EQ(panel->m_controls.size(), 2u);
    auto* format = dynamic_cast<TqComboBox*>(panel->m_controls[0]);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetStringSelection(), "RGB24");
    ASSERT_NE(format->FindString("Y8"), wxNOT_FOUND);
    format->SetStringSelection("Y8");
    EXPECT_TRUE(format->ApplyValue());
    EXPECT_EQ(channel.Get<std::string>(TQ_ColorFormat), "Y8");

    TqControlInterface* frames = panel->m_controls[1];
    auto* spin = dynamic_cast<wxSpinCtrl*>(dynamic_cast<wxWindow*>(frames));
    if (auto* slider = dynamic_cast<TqSliderAndSpinPanel*>(frames))
        spin = slider->GetSpinCtrl();
    ASSERT_NE(spin, nullptr);
    spin->SetValue(7);
    EXPECT_TRUE(frames->ApplyValue());
    EXPECT_EQ(channel.Get<int>(TQ_SeqLength_Fr), 7);

    // A value that the driver refuses comes back as the driver has it.
    const Tessacq_Parameter range(&channel, TQ_SeqLength_Fr, true, "");
    ASSERT_LT(range.GetMax(), INT32_MAX);
    {
        spin->SetRange(range.GetMin(), range.GetMax() + 1);
        spin->SetValue(range.GetMax() + 1);
        AnswerDialog(wxID_OK);
        EXPECT_FALSE(frames->ApplyValue());
        EXPECT_EQ(spin->GetValue(), 7);
    }
    Show(Frame());
    Screenshot(panel, "simulated-board-controls");
}

/// A board with two topologies.
class SimulatedPrellTest : public SimulatedMachineTest {
protected:
    SimulatedPrellTest() : SimulatedMachineTest({"prell"}) {}
};

TEST_F(SimulatedPrellTest, BoardPageAppliesATopologyAndOffersTheConnectorsAgain)
{
    auto* wizard = new ChannelCreationWZ(Frame(), wxID_ANY, wxDefaultPosition);
    wizard->SetCompositePages(BoardFamily::Vantor);
    wizard->UpdateCompatibleBoards();
    BoardSelectionPage* page = wizard->m_boardSelectionPage;
    wxWizardEvent entered(wxEVT_WIZARD_PAGE_CHANGED, wizard->GetId(), true, page);
    page->HandleWindowEvent(entered);

    TqComboBox* topology = page->GetTopologyCombo();
    TqComboBox* connector = page->GetConnectorCombo();
    ASSERT_TRUE(topology->IsShown());
    EXPECT_TRUE(topology->IsEnabled());
    ASSERT_EQ(topology->GetCount(), 2u);
    EXPECT_EQ(topology->GetStringSelection(), "UNIFORM");
    EXPECT_EQ(connector->GetCount(), 2u);
    connector->SetStringSelection("Y");
    wxCommandEvent chosenConnector(wxEVT_COMBOBOX, connector->GetId());
    connector->HandleWindowEvent(chosenConnector);
    EXPECT_EQ(wizard->m_creationInfo.connector_, "Y");

    // The topology goes to the board at once, and the connector list starts again at its first.
    topology->SetStringSelection("SINGLE");
    wxCommandEvent chosenTopology(wxEVT_COMBOBOX, topology->GetId());
    topology->HandleWindowEvent(chosenTopology);
    const ObjectHandler& board = SystemConfig::GetInstance()->boardHandlers_.at(0);
    EXPECT_EQ(board.Get<std::string>(TQ_BoardTopology), "SINGLE");
    EXPECT_EQ(connector->GetCount(), 2u);
    EXPECT_EQ(connector->GetStringSelection(), "X");
    EXPECT_EQ(wizard->m_creationInfo.connector_, "X");
    EXPECT_FALSE(wizard->m_finished) << "the topology stays on the board whatever the wizard's end";
    board.SetParam(TQ_BoardTopology, std::string("UNIFORM"));
    wizard->Destroy();
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
