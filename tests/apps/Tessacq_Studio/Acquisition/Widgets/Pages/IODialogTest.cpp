#include "Bench.h"

#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/InputOutputPanel.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Tools/Exception.h"
#include "WidgetsBase/wcuListView.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

namespace Zendrel::TessacqStudio::Acquisition {
namespace {

using testing::ElementsAre;
using Widgets::InputOuputControlDLG;
using Widgets::InputOutputPanel;
using Widgets::TqComboBox;
using WidgetsBase::wcuListView;

constexpr TqHandle kIOBoard = TQ_BOARD + 1;

class IODialogTest : public Testing::GuiTest, protected Bench {
protected:
    ~IODialogTest() override { InputOuputControlDLG::CloseInstance(); }

    InputOuputControlDLG* Open(int board = 1)
    {
        auto* dialog = InputOuputControlDLG::GetInstance(Frame());
        auto* choice = Find<wxComboBox>(dialog, InputOuputControlDLG::kBoardChoiceId);
        choice->SetSelection(board);
        wxCommandEvent event(wxEVT_COMBOBOX, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(board);
        choice->ProcessWindowEvent(event);
        dialog->Show();
        return dialog;
    }

    static wcuListView* List(InputOutputPanel* panel, size_t n = 0)
    {
        return panel->GetConnectorLists().at(n);
    }
    static TqComboBox* Control(InputOutputPanel* panel, wxWindowID id) { return Find<TqComboBox>(panel, id); }
    static wxString Cell(wcuListView* list, long row, int column) { return list->GetItemText(row, column); }

    static void SelectRow(wcuListView* list, long row)
    {
        list->Select(row);
        Pump();
    }

    void PokeLine(TqParamId base, int line, const Script::Value& value)
    {
        driver_->Poke(kIOBoard, base + line, value);
    }
};

TEST_F(IODialogTest, ListsTheLinesOfEachSideByConnector)
{
    InputOuputControlDLG* dialog = Open();
    InputOutputPanel* inputs = dialog->GetInputPanel();
    InputOutputPanel* outputs = dialog->GetOutputPanel();
    ASSERT_EQ(inputs->GetConnectorLists().size(), 1u);
    EXPECT_EQ(inputs->GetTree()->GetNodeCount(), 1);
    wcuListView* list = List(inputs);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Cell(list, 0, 0), "1");
    EXPECT_EQ(Cell(list, 2, 0), "3");
    EXPECT_EQ(Cell(list, 0, 1), "IN");
    EXPECT_EQ(Cell(list, 0, 2), "FREE");
    EXPECT_EQ(Cell(list, 0, 3), "LOW");
    EXPECT_EQ(Cell(List(outputs), 1, 1), "OUT");

    EXPECT_FALSE(Control(inputs, InputOutputPanel::kStateId)->IsShown());
    EXPECT_FALSE(Control(inputs, InputOutputPanel::kSetSignalId)->IsShown());
    EXPECT_TRUE(Control(outputs, InputOutputPanel::kStateId)->IsShown());
    EXPECT_TRUE(Control(outputs, InputOutputPanel::kResetSignalId)->IsShown());
    for (InputOutputPanel* panel : {inputs, outputs})
        EXPECT_FALSE(Control(panel, InputOutputPanel::kConfigId)->IsEnabled());
    inputs->GetTree()->ExpandNodes();
    outputs->GetTree()->ExpandNodes();
    Show(dialog);
    Screenshot(dialog, "io-dialog");
}

TEST_F(IODialogTest, StatesFollowTheBoardOnRefreshOrByThemselves)
{
    InputOuputControlDLG* dialog = Open();
    wcuListView* list = List(dialog->GetInputPanel());
    PokeLine(TQ_InputState, 2, TQ_InputState_HIGH);
    EXPECT_EQ(Cell(list, 1, 3), "LOW");
    Click(Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId));
    EXPECT_EQ(Cell(list, 1, 3), "HIGH");

    auto* refresh = Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId);
    Click(Find<wxCheckBox>(dialog, InputOuputControlDLG::kAutomaticId));
    PokeLine(TQ_InputState, 2, TQ_InputState_OPEN);
    EXPECT_TRUE(PumpUntil([&] { return Cell(list, 1, 3) == "OPEN"; }));
    EXPECT_TRUE(PumpUntil([&] { return !refresh->IsEnabled(); }));

    dialog->Hide();
    PokeLine(TQ_InputState, 2, TQ_InputState_LOW);
    dialog->OnTimer();
    EXPECT_EQ(Cell(list, 1, 3), "OPEN") << "a hidden dialog reads nothing";
}

TEST_F(IODialogTest, AWritableLineBindsTheControlsAndAChangeRefreshesTheOthers)
{
    InputOuputControlDLG* dialog = Open();
    InputOutputPanel* outputs = dialog->GetOutputPanel();
    SelectRow(List(outputs), 0);
    TqComboBox* config = Control(outputs, InputOutputPanel::kConfigId);
    TqComboBox* state = Control(outputs, InputOutputPanel::kStateId);
    EXPECT_EQ(config->GetParamId(), TQ_OutputConfig + 1);
    EXPECT_EQ(state->GetParamId(), TQ_OutputState + 1);
    EXPECT_EQ(Control(outputs, InputOutputPanel::kStyleId)->GetParamId(), TQ_OutputStyle + 1);
    EXPECT_TRUE(config->IsEnabled());
    EXPECT_EQ(config->GetValue(), "FREE");

    // A change of the configuration makes the line's state change, as on a board.
    driver_->OnSet(TQ_OutputConfig + 1,
                   [this](TqHandle) { PokeLine(TQ_OutputState, 1, TQ_InputState_HIGH); });
    config->SetSelection(1);
    wxCommandEvent event(wxEVT_COMBOBOX, config->GetId());
    event.SetEventObject(config);
    config->ProcessWindowEvent(event);
    EXPECT_THAT(driver_->Writes(kIOBoard), ElementsAre("OutputConfig:1=SOFT"));
    EXPECT_EQ(state->GetValue(), "HIGH");
    EXPECT_EQ(Cell(List(outputs), 0, 3), "HIGH");
}

TEST_F(IODialogTest, AReadOnlyLineDisablesAndEmptiesTheControls)
{
    PokeLine(TQ_InputFunction, 2, TQ_InputFunction_TRIG);
    InputOuputControlDLG* dialog = Open();
    InputOutputPanel* inputs = dialog->GetInputPanel();
    SelectRow(List(inputs), 0);
    TqComboBox* config = Control(inputs, InputOutputPanel::kConfigId);
    EXPECT_TRUE(config->IsEnabled());
    SelectRow(List(inputs), 1);
    EXPECT_FALSE(config->IsEnabled());
    EXPECT_EQ(config->GetCount(), 0u);
    EXPECT_EQ(List(inputs)->GetFirstSelected(), 1);

    Click(Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId));
    EXPECT_FALSE(config->IsEnabled());
}

TEST_F(IODialogTest, AnOutputLineUsedAsInputIsBoundButStaysDisabled)
{
    PokeLine(TQ_OutputFunction, 1, TQ_OutputFunction_INPUT);
    InputOuputControlDLG* dialog = Open();
    InputOutputPanel* outputs = dialog->GetOutputPanel();
    EXPECT_EQ(Cell(List(outputs), 0, 3), "");
    SelectRow(List(outputs), 0);
    TqComboBox* config = Control(outputs, InputOutputPanel::kConfigId);
    EXPECT_EQ(config->GetParamId(), TQ_OutputConfig + 1);
    EXPECT_FALSE(config->IsEnabled());
}

TEST_F(IODialogTest, OneLineAtMostIsSelectedInAPanel)
{
    driver_->Define(kIOBoard, Script::Text(TQ_ConnectorName, "SYSTEM").Elements(4));
    PokeLine(TQ_ConnectorName, 3, "CAMERA");
    InputOuputControlDLG* dialog = Open();
    InputOutputPanel* inputs = dialog->GetInputPanel();
    InputOutputPanel* outputs = dialog->GetOutputPanel();
    ASSERT_EQ(inputs->GetConnectorLists().size(), 2u);
    EXPECT_EQ(inputs->GetTree()->GetCaption(inputs->GetTree()->GetRoots().at(1)), "CAMERA connector");
    EXPECT_FALSE(inputs->GetTree()->IsExpanded(inputs->GetTree()->GetRoots().at(0))) << "nodes start closed";
    EXPECT_EQ(List(inputs, 1)->GetItemCount(), 1);

    SelectRow(List(outputs, 0), 1);
    SelectRow(List(inputs, 0), 0);
    SelectRow(List(inputs, 1), 0);
    EXPECT_EQ(List(inputs, 0)->GetFirstSelected(), -1);
    EXPECT_EQ(Control(inputs, InputOutputPanel::kConfigId)->GetParamId(), TQ_InputConfig + 3);
    EXPECT_EQ(List(outputs, 0)->GetFirstSelected(), 1) << "the other panel keeps its line";
}

TEST_F(IODialogTest, ABoardWithoutLinesShowsEmptyTrees)
{
    InputOuputControlDLG* dialog = Open(0);
    EXPECT_TRUE(dialog->GetInputPanel()->GetConnectorLists().empty());
    EXPECT_EQ(dialog->GetOutputPanel()->GetTree()->GetNodeCount(), 0);
    Click(Find<wxButton>(dialog, InputOuputControlDLG::kRefreshId));
    EXPECT_FALSE(Control(dialog->GetInputPanel(), InputOutputPanel::kConfigId)->IsEnabled());

    // Back to a board with lines, twice: the models are rebuilt each time.
    Open(1);
    SelectRow(List(dialog->GetInputPanel()), 0);
    Open(1);
    EXPECT_FALSE(Control(dialog->GetInputPanel(), InputOutputPanel::kConfigId)->IsBound());
}

TEST_F(IODialogTest, ConfigOffersEveryValueWithoutEventSignalling)
{
    driver_->Define(
        kIOBoard,
        Script::Enum(TQ_InputConfig, 1, {{"FREE", 1}, {"SOFT", 2}, {"TRIG", 3}}).Only({1, 2}).Elements(4));
    InputOuputControlDLG* dialog = Open();
    SelectRow(List(dialog->GetInputPanel()), 0);
    EXPECT_EQ(Control(dialog->GetInputPanel(), InputOutputPanel::kConfigId)->GetCount(), 3u);

    driver_->Define(kIOBoard, Script::Integer(TQ_SetSignal, 0).Elements(4));
    Open();
    SelectRow(List(dialog->GetInputPanel()), 0);
    EXPECT_EQ(Control(dialog->GetInputPanel(), InputOutputPanel::kConfigId)->GetCount(), 2u);
}

TEST_F(IODialogTest, OneInstanceThatNeedsAParentFirst)
{
    EXPECT_EQ(ErrorOf([] { InputOuputControlDLG::GetInstance(nullptr); }),
              "NullParentWindow exception in InputOuputControlDLG::GetInstance()");
    InputOuputControlDLG* dialog = InputOuputControlDLG::GetInstance(Frame());
    EXPECT_EQ(InputOuputControlDLG::GetInstance(nullptr), dialog);
    EXPECT_FALSE(InputOuputControlDLG::IsDisplayed());
    dialog->Show();
    EXPECT_TRUE(InputOuputControlDLG::IsDisplayed());
    InputOuputControlDLG::CloseInstance();
    EXPECT_FALSE(InputOuputControlDLG::IsDisplayed());
    EXPECT_FALSE(dialog->IsShown());
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition
