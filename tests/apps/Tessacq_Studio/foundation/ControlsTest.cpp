#include "WidgetsBase/SliderAndSpinPanel.h"
#include "WidgetsBase/SpinCtrlFloat.h"
#include "WidgetsBase/wcuControls.h"
#include "WidgetsBase/wcuListView.h"
#include "support/studio/GuiTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

using namespace Zendrel::TessacqStudio::WidgetsBase;

/// Notes what it is handed, and keeps the letter x from the control.
struct Owner final : EventHandler {
    void HandleOnChar(wxKeyEvent& event) override
    {
        log += 'k';
        event.Skip(event.GetKeyCode() != 'x');
    }
    void HandleFocus(wxFocusEvent& event) override
    {
        log += event.GetEventType() == wxEVT_SET_FOCUS ? '+' : '-';
    }
    void HandleEnter(wxCommandEvent&) override { log += 'E'; }

    std::string log;
};

struct CountingSpin : SpinCtrlFloat {
    using SpinCtrlFloat::SpinCtrlFloat;
    void HandleOnSpin(wxSpinEvent&) override { ++spinCount; }

    wxString Text() const { return GetTextCtrl()->GetValue(); }

    int spinCount = 0;
};

class Controls : public Testing::GuiTest {
protected:
    void ShowInColumn(std::initializer_list<wxWindow*> controls)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* control : controls)
            column->Add(control, 0, wxALL, 5);
        Frame()->SetSizerAndFit(column);
        Show(Frame());
    }

    static void Focus(wxWindow* control)
    {
        control->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return control->HasFocus(); }));
    }

    /// The plus lies at the right end of the button and the minus at the left.
    static void PressArrow(CountingSpin& spin, bool up)
    {
        const int before = spin.spinCount;
        const wxSize size = spin.GetSpinButton()->GetSize();
        ClickAt(spin.GetSpinButton(), {up ? size.x - 10 : size.x - 50, size.y / 2});
        ASSERT_TRUE(PumpUntil([&] { return spin.spinCount > before; }));
    }

    Owner textOwner_, spinOwner_, sliderOwner_;
};

TEST_F(Controls, ForwardKeysAndFocusToTheirOwners)
{
    auto* plain = new wcuCheckBox(Frame(), wxID_ANY, "first");
    auto* text = new wcuTextCtrl(Frame(), wxID_ANY);
    auto* spin = new wcuSpinCtrl(Frame(), wxID_ANY);
    auto* slider = new wcuSlider(Frame(), wxID_ANY, 0, 0, 9);
    auto* button = new wcuSpinButton(Frame(), wxID_ANY);
    ShowInColumn({plain, text, spin, slider, button, new wcuStaticText(Frame(), wxID_ANY, "last")});
    Focus(plain);
    text->ConnectHandlers(&textOwner_);
    spin->ConnectHandlers(&spinOwner_);
    slider->ConnectHandlers(&sliderOwner_);
    button->ConnectHandlers(&sliderOwner_);

    Focus(text);
    SendInput({"key", "a", "x", "b", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return textOwner_.log.ends_with('E'); }));
    EXPECT_EQ(text->GetValue(), "ab");

    Focus(spin);
    SendInput({"key", "x"});
    ASSERT_TRUE(PumpUntil([&] { return spinOwner_.log.ends_with('k'); }));
    Focus(slider);
    Focus(button);
    Focus(plain);
    EXPECT_THAT(textOwner_.log, testing::MatchesRegex(R"(\+k+E-)"));
    EXPECT_EQ(spinOwner_.log, "+k-");
    EXPECT_EQ(sliderOwner_.log, "++");
}

TEST_F(Controls, FloatSpinShowsValuesWithinItsRange)
{
    auto& spin = *new CountingSpin(Frame(), wxID_ANY);
    EXPECT_EQ(spin.Text(), "1.0");
    EXPECT_EQ(spin.GetSpinButton()->GetMax(), 20);

    spin.SetRange(0, 10, 0.5);
    EXPECT_EQ(spin.GetSpinButton()->GetMin(), 0);
    EXPECT_EQ(spin.GetSpinButton()->GetMax(), 21);
    for (const auto& [value, text, position] :
         {std::tuple{5.123, "5.12", 10}, {10.01, "10.00", 20}, {-3.0, "0.00", 0}, {4.999, "5.00", 10}}) {
        spin.SetValue(value);
        EXPECT_EQ(spin.Text(), text);
        EXPECT_EQ(spin.GetSpinButton()->GetValue(), position) << text;
    }

    // As when the dialog around it opens.
    Frame()->TransferDataToWindow();
    EXPECT_EQ(spin.Text(), "5.00");

    for (const auto& [text, value] : {std::pair{"2.5x", 2.5}, {"x", 0.0}, {"2,5", 2.0}}) {
        spin.GetTextCtrl()->SetValue(text);
        spin.ModifyValue(true);
        EXPECT_EQ(spin.Text(), text);
        EXPECT_EQ(spin.GetValue(), value) << text;
    }
}

TEST_F(Controls, FloatSpinStepsOnceForEachPressAndFiltersKeys)
{
    auto& spin = *new CountingSpin(Frame(), wxID_ANY, wxDefaultPosition, {90, -1});
    ShowInColumn({&spin});
    spin.SetRange(0, 10, 0.5);
    spin.SetValue(9.8);
    PressArrow(spin, true);
    EXPECT_EQ(spin.Text(), "10.00");
    PressArrow(spin, false);
    EXPECT_EQ(spin.Text(), "9.50");

    // 0.3 / 0.1 falls just short of 3, so here a step does not move the button's position.
    spin.SetRange(0, 1, 0.1);
    spin.SetValue(0.2);
    PressArrow(spin, true);
    PressArrow(spin, true);
    EXPECT_EQ(spin.Text(), "0.40");
    Screenshot(&spin, "float-spin");

    Focus(spin.GetTextCtrl());
    SendInput({"type", "e1+,-7"});
    EXPECT_TRUE(PumpUntil([&] { return spin.Text().EndsWith("7"); }));
    EXPECT_EQ(spin.Text(), "1,-7");
}

TEST_F(Controls, SliderAndSpinShareARangeInBothLayouts)
{
    auto* beside = new SliderAndSpinPanel(Frame(), wxID_ANY);
    auto* stacked = new SliderAndSpinPanel;
    stacked->SetOrientation(wxVERTICAL);
    stacked->Create(Frame(), wxID_ANY);
    ShowInColumn({beside, stacked});

    beside->Init(130, 120, 150);
    EXPECT_EQ(beside->GetSlider()->GetValue(), 130);
    EXPECT_EQ(beside->GetSlider()->GetMin(), 120);
    EXPECT_EQ(beside->GetSpinCtrl()->GetValue(), 130);
    EXPECT_EQ(beside->GetSpinCtrl()->GetMax(), 150);
    EXPECT_LT(beside->GetSlider()->GetRect().GetRight(), beside->GetSpinCtrl()->GetRect().x);
    EXPECT_LT(stacked->GetSpinCtrl()->GetRect().GetBottom(), stacked->GetSlider()->GetRect().y);
    Screenshot(Frame(), "slider-and-spin");
}

TEST_F(Controls, ThatTheThemeCannotDrawFailTheTest)
{
    // A spin control held narrower than its digits and arrows need makes GTK complain, which the
    // fixture turns into a failure of the test that is running.
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        auto* panel = new wxPanel(Frame());
        new wxSpinCtrl(panel, wxID_ANY, "0", wxDefaultPosition, {40, -1}, wxSP_ARROW_KEYS, 0, 1000000);
        Show(Frame());
        panel->Destroy();
    }
    ASSERT_GE(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("in GtkSpinButton"));
}

class List : public Controls {
protected:
    List()
    {
        list_->AdjustAllColumnWidthToBestSize(0);
        for (const char* header : {"A rather wide header", "B", "C"})
            list_->AppendColumn(header);
        list_->InsertItem(0, "a");
        list_->SetItem(0, 1, "a rather wide cell");
        ShowInColumn({list_});
    }

    wcuListView* list_ = new wcuListView(Frame(), wxID_ANY, wxDefaultPosition, {600, 200});
};

TEST_F(List, FitsHeadersAndCellsAndStretchesTheLastColumn)
{
    list_->AdjustAllColumnWidthToBestSize(7);
    const int first = list_->GetColumnWidth(0);
    const int second = list_->GetColumnWidth(1);
    EXPECT_GT(first, list_->GetTextExtent("A rather wide header").x);
    EXPECT_GT(second, list_->GetTextExtent("a rather wide cell").x);
    EXPECT_EQ(first + second + list_->GetColumnWidth(2), 600 - 22);
    EXPECT_EQ(list_->AdjustColumnWidthToBestSize(0, 0), first - 7);
}

TEST_F(List, TellsWhichEditableCellWasClicked)
{
    list_->SetColumnWidth(0, 50);
    list_->SetColumnWidth(1, 80);
    list_->AddEditableCol(1);
    wxListEvent item;
    item.m_itemIndex = 0;
    EXPECT_FALSE(list_->EditColumn(item));

    wxRect row;
    list_->GetItemRect(0, row);
    ClickAt(list_, {90, row.y + row.height / 2});
    ASSERT_TRUE(PumpUntil([&] { return list_->GetFirstSelected() == 0; }));
    EXPECT_TRUE(list_->EditColumn(item));
    EXPECT_TRUE(list_->GetEditRectangle() == wxRect(50, row.y, 80, row.height));
    list_->ClearSelection();
    EXPECT_EQ(list_->GetFirstSelected(), -1);

    for (const auto& [x, column] : {std::pair{50, -1}, {51, 1}, {130, 1}, {131, -1}}) {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetX(x);
        list_->ProcessWindowEvent(click);
        EXPECT_EQ(list_->GetEditingColumn(), column) << x;
    }
}

} // namespace
