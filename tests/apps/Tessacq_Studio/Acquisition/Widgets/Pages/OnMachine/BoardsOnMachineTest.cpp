#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/BoardSetupDialog.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "WidgetsBase/wcuListView.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "support/BuildPaths.h"
#include "support/sim/SimulatedSystem.h"
#include "support/studio/GuiTest.h"
#include "support/studio/ScriptedDriver.h"

#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/checkbox.h>

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using Widgets::BoardSetupDialog;
using Widgets::InputOuputControlDLG;

/// Boards under the real driver, which the studio loads by name: a Wardel unless a test says otherwise.
class BoardsOnMachineTest : public Testing::GuiTest {
protected:
    explicit BoardsOnMachineTest(const std::vector<std::string>& boards = {"wardel"}) : machine_(boards)
    {
        SystemConfig::GetInstance()->MakeConfig();
    }
    ~BoardsOnMachineTest() override
    {
        BoardSetupDialog::CloseInstance();
        InputOuputControlDLG::CloseInstance();
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        SystemConfig::DeleteInstance();
    }

    void SetInputLine(uint32_t line, bool high)
    {
        auto& board = machine_.Machine().ModelAt<Sim::VideoBridge::VideoBridgeBoard>(0);
        const Sim::Board::Access access(board);
        board.SetInputLine(line, high);
    }

    std::string BoardName() const
    {
        return SystemConfig::GetInstance()->boardHandlers_.at(0).Get<std::string>(TQ_NameBoard);
    }

    Testing::SimulatedSystem machine_;
    Testing::DriverLibrary driver_{Testing::BuildDirectory() / "lib/libTessacq.so"};
};

TEST_F(BoardsOnMachineTest, AnInputChangeShowsOnRefreshOrByItself)
{
    InputOuputControlDLG* dialog = InputOuputControlDLG::GetInstance(Frame());
    dialog->Show();
    ASSERT_EQ(dialog->GetInputPanel()->GetConnectorLists().size(), 1u);
    WidgetsBase::wcuListView* lines = dialog->GetInputPanel()->GetConnectorLists()[0];
    ASSERT_EQ(lines->GetItemCount(), 4);
    EXPECT_EQ(lines->GetItemText(1, 1), "IN2");
    EXPECT_EQ(lines->GetItemText(1, 3), "LOW");

    SetInputLine(1, true);
    EXPECT_EQ(lines->GetItemText(1, 3), "LOW");
    Click(Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId));
    EXPECT_EQ(lines->GetItemText(1, 3), "HIGH");
    EXPECT_EQ(lines->GetItemText(2, 3), "LOW");

    auto* refresh = Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId);
    Click(Find<wxCheckBox>(dialog, InputOuputControlDLG::kAutomaticId));
    SetInputLine(3, true);
    EXPECT_TRUE(PumpUntil([&] { return lines->GetItemText(3, 3) == "HIGH"; }));
    EXPECT_FALSE(refresh->IsEnabled());
    dialog->GetInputPanel()->GetTree()->ExpandNodes();
    Show(dialog);
    Screenshot(dialog, "io-dialog-on-wardel");
}

TEST_F(BoardsOnMachineTest, ABoardTakesANameOfSixteenCharacters)
{
    BoardSetupDialog* dialog = BoardSetupDialog::GetInstance(Frame());
    ASSERT_EQ(dialog->GetBoardList()->GetItemCount(), 1);
    EXPECT_EQ(dialog->GetBoardList()->GetItemText(0, 1), "PELLIAN_WARDEL");

    const auto endEdit = [&](const wxString& name) {
        wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, BoardSetupDialog::kBoardListId);
        event.SetEventObject(dialog->GetBoardList());
        event.m_itemIndex = 0;
        event.m_item.SetText(name);
        dialog->GetBoardList()->ProcessWindowEvent(event);
        return event.IsAllowed();
    };
    EXPECT_TRUE(endEdit("Gate of the East"));
    EXPECT_EQ(BoardName(), "Gate of the East");
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(endEdit("Gate of the Easts"));
    EXPECT_EQ(ShownDialogs().back().text, "The name of a board is limited to 16 ASCII characters.");
    EXPECT_EQ(BoardName(), "Gate of the East");
    Show(dialog);
    Screenshot(dialog, "board-dialog-on-wardel");
}

class NoBoardTest : public BoardsOnMachineTest {
protected:
    NoBoardTest() : BoardsOnMachineTest({}) {}
};

TEST_F(NoBoardTest, TheDialogsStayEmpty)
{
    BoardSetupDialog* boards = BoardSetupDialog::GetInstance(Frame());
    EXPECT_EQ(boards->GetBoardList()->GetItemCount(), 0);
    EXPECT_EQ(boards->GetBoardList()->GetFirstSelected(), -1);

    InputOuputControlDLG* io = InputOuputControlDLG::GetInstance(Frame());
    io->Show();
    EXPECT_TRUE(io->GetInputPanel()->GetConnectorLists().empty());
    EXPECT_TRUE(io->GetOutputPanel()->GetConnectorLists().empty());
    Click(Find<wxButton>(io, InputOuputControlDLG::kRefreshId));
    EXPECT_FALSE(Find<wxWindow>(io->GetOutputPanel(), Widgets::InputOutputPanel::kConfigId)->IsEnabled());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
