// The controls bound to one driver parameter each.
#include "WidgetBench.h"

#include "Acquisition/Widgets/TqCheckBox.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "Acquisition/Widgets/TqStaticText.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"
#include "Tools/GlobalOptions.h"

#include <gtk/gtk.h>

#include <climits>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kOverflow[] = "Overflow detected !";
constexpr char kNotAFloat[] = "The given value is not a float number";
constexpr char kNotAnInteger[] = "The given value is not an integer number";

class ControlsTest : public WidgetBench {
protected:
    template <typename Control>
    Control& Bind(Control& control, TqParamId id, bool connect = true, bool keepEnabled = false)
    {
        control.AddObserver(&listener_);
        control.InitControl(&channel_, "", id, connect, keepEnabled);
        return control;
    }

    TqSliderAndSpinPanel& Slider(int min, int max, int value)
    {
        Define(Script::Integer(TQ_Gain, value).Range(min, max));
        return Bind(*new TqSliderAndSpinPanel(Frame(), wxID_ANY), TQ_Gain);
    }

    static void MoveSlider(TqSliderAndSpinPanel& panel, int position)
    {
        panel.GetSlider()->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, panel.GetSlider()->GetId());
        event.SetEventObject(panel.GetSlider());
        event.SetInt(position);
        panel.GetSlider()->HandleWindowEvent(event);
    }

    static void StepSpin(wxSpinCtrl& spin, int value)
    {
        spin.SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, spin.GetId());
        event.SetEventObject(&spin);
        event.SetPosition(value);
        spin.HandleWindowEvent(event);
    }

    static bool EnabledByUpdateUI(wxWindow& control)
    {
        control.Enable();
        control.UpdateWindowUI();
        return control.IsEnabled();
    }

    /// The least width in which the theme draws the control whole.
    static int ThemeWidth(wxWindow& control)
    {
        int width = 0;
        gtk_widget_get_preferred_width(control.GetHandle(), &width, nullptr);
        return width;
    }

    Listener listener_;
};

TEST_F(ControlsTest, LogarithmicSliderFollowsTheWorkedExample)
{
    auto& panel = Slider(0, 65535, 1000);
    EXPECT_TRUE(panel.m_logarithmic);
    EXPECT_EQ(panel.m_logOffset, 1);
    EXPECT_EQ(std::pair(panel.GetSlider()->GetMin(), panel.GetSlider()->GetMax()), std::pair(0, 482));
    EXPECT_EQ(panel.GetSlider()->GetValue(), 300);

    MoveSlider(panel, 300);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=999"));
    EXPECT_EQ(panel.GetSpinCtrl()->GetValue(), 999);
    MoveSlider(panel, 482);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=65535"));
    MoveSlider(panel, 0);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=0"));
    EXPECT_EQ(listener_.count, 3);
    EXPECT_EQ(listener_.lastOrigin, static_cast<Tools::Broadcaster*>(&panel));
}

TEST_F(ControlsTest, SliderKindAndStepFollowTheRange)
{
    const struct {
        int min, max;
        bool logarithmic;
        int offset, step, first, last;
    } cases[] = {
        {0, 1000, false, 0, 10, 0, 100},
        {0, 100, false, 0, 1, 0, 100},
        {0, 150, false, 0, 1, 0, 150},
        {0, 9999, false, 0, 10, 0, 999},
        {-30000, 10000, false, 0, 100, -300, 100},
        {-1, 100000, true, 2, 1, 0, 501},
        {5, 20000, true, 0, 1, 69, 431},
    };
    for (const auto& c : cases) {
        auto& panel = Slider(c.min, c.max, c.min);
        EXPECT_EQ(std::tuple(panel.m_logarithmic, panel.m_logOffset, panel.m_sliderStep,
                             panel.GetSlider()->GetMin(), panel.GetSlider()->GetMax()),
                  std::tuple(c.logarithmic, c.offset, c.step, c.first, c.last))
            << c.min << " to " << c.max;
        panel.Destroy();
    }
}

TEST_F(ControlsTest, LinearSliderWritesMultiplesOfItsStep)
{
    auto& panel = Slider(0, 1000, 500);
    MoveSlider(panel, 37);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=370"));
    StepSpin(*panel.GetSpinCtrl(), 373);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=373"));
    EXPECT_EQ(panel.GetSlider()->GetValue(), 37);
}

TEST_F(ControlsTest, LogarithmicSliderStaysWithinItsEnds)
{
    auto& panel = Slider(0, INT_MAX, 5);
    EXPECT_EQ(panel.CalculateRealValue(panel.GetSlider()->GetMax()), INT_MAX);
    MoveSlider(panel, panel.GetSlider()->GetMax());
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=2147483647"));

    // Below the minimum there is no logarithm to take.
    auto& shifted = Slider(-1, 100000, 50);
    shifted.UpdateValue(-5);
    EXPECT_EQ(shifted.GetSlider()->GetValue(), 0);
}

TEST_F(ControlsTest, TypedValueIsWrittenByEnterAndTakenBackByEscape)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY, "0", wxDefaultPosition, {120, -1}), TQ_Gain);
    auto& text = Bind(*new TqTextCtrl(Frame(), wxID_ANY), TQ_CamFile);
    ShowInColumn({&spin, &text});
    EXPECT_EQ(spin.GetValue(), 40);
    EXPECT_EQ(spin.GetMax(), 100000);

    Focus(&text);
    Keys({"End", "x", "y", "Escape"});
    ASSERT_TRUE(PumpUntil([&] { return !text.m_modified && text.GetValue() == "/cameras/area.cam"; }));
    Keys({"End", "z"});
    ASSERT_TRUE(PumpUntil([&] { return text.GetValue().EndsWith("z"); }));
    Keys({"Return"});
    ASSERT_TRUE(PumpUntil([&] { return listener_.count == 1; }));
    EXPECT_THAT(TakeWritesOf("CamFile"), ElementsAre("CamFile=/cameras/area.camz"));

    // A caret move counts as an edit too, and leaving writes the unchanged text.
    Focus(&text);
    Keys({"Left"});
    ASSERT_TRUE(PumpUntil([&] { return text.m_modified; }));
    Focus(&spin);
    ASSERT_TRUE(PumpUntil([&] { return listener_.count == 2; }));
    EXPECT_THAT(TakeWritesOf("CamFile"), ElementsAre("CamFile=/cameras/area.camz"));

    Keys({"ctrl+a", "7", "7"});
    ASSERT_TRUE(PumpUntil([&] { return spin.m_modified; }));
    Focus(&text);
    ASSERT_TRUE(PumpUntil([&] { return listener_.count == 3; }));
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=77"));
    EXPECT_THAT(TakeBoxes(), IsEmpty());
}

TEST_F(ControlsTest, TypedRefusalShowsABoxAndAStepRefusalDoesNot)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY, "0", wxDefaultPosition, {120, -1}), TQ_Gain);
    auto& text = Bind(*new TqTextCtrl(Frame(), wxID_ANY), TQ_CamFile);
    ShowInColumn({&spin, &text});
    driver_->Refuse({.function = "TqSetParam", .id = TQ_Gain, .status = TQ_OVERFLOW});

    Focus(&spin);
    AnswerDialog(wxID_OK);
    Keys({"ctrl+a", "5", "0", "0", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return !ShownDialogs().empty(); }));
    EXPECT_THAT(TakeBoxes(), ElementsAre(kOverflow));
    EXPECT_EQ(ShownDialogs().back().title, "Tessacq Studio");
    EXPECT_EQ(spin.GetValue(), 40);

    StepSpin(spin, 41);
    EXPECT_EQ(spin.GetValue(), 40);
    EXPECT_THAT(TakeBoxes(), IsEmpty());
    EXPECT_EQ(listener_.count, 0);

    driver_->Refuse({.function = "TqSetParam", .id = TQ_CamFile, .status = TQ_BAD_PARAMETER});
    text.SetValue("other.cam");
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(text.ApplyValue());
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0], kOverflow);
    EXPECT_NE(boxes[0], "");
    EXPECT_EQ(text.GetValue(), "/cameras/area.cam");
}

// Each numeric field, as a user types into it: the boxes that come, and what it then shows. The spin
// controls take digits alone, so that letters typed over a selection leave them empty.
struct TypedCase {
    const char* field;
    std::vector<std::string> keys;
    std::vector<std::string> boxes;
    const char* shown;
};

class TypedIntoFields : public ControlsTest {
protected:
    /// The three numeric fields, each bound to its own parameter: Gain from 0 to 100000 at 40, an
    /// ExposureDuration from 1000 to 100000000 at 20000, LUT_Contrast from 0 to 2 at 1.
    void SetUp() override
    {
        Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
        Define(Script::Integer(TQ_ExposureDuration, 20000).Range(1000, 100000000));
        spin_ = &Bind(*new TqSpinCtrl(Frame(), wxID_ANY, "0", wxDefaultPosition, {120, -1}), TQ_Gain);
        slider_ = &Bind(*new TqSliderAndSpinPanel(Frame(), wxID_ANY), TQ_ExposureDuration);
        float_ =
            &Bind(*new TqSpinCtrlFloat(Frame(), wxID_ANY, wxDefaultPosition, {120, -1}), TQ_LUT_Contrast);
        ShowInColumn({spin_, slider_, float_});
    }

    /// The text part of the field named as in the cases.
    wxWindow* Text(const std::string& field) const
    {
        if (field == "spin")
            return spin_;
        if (field == "slider")
            return slider_->GetSpinCtrl();
        return float_->GetTextCtrl();
    }
    static wxString Shown(wxWindow* text)
    {
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(text))
            return spin->GetTextValue();
        return static_cast<wxTextCtrl*>(text)->GetValue();
    }

    void Type(const TypedCase& c)
    {
        Focus(Text(c.field));
        for (size_t i = 0; i < c.boxes.size(); ++i)
            AnswerDialog(wxID_OK);
        Keys(c.keys);
        const size_t wanted = c.boxes.size();
        ASSERT_TRUE(PumpUntil([&] {
            return ShownDialogs().size() >= shownBefore_ + wanted && Shown(Text(c.field)) == c.shown;
        })) << c.field
            << " shows " << Shown(Text(c.field));
        shownBefore_ = ShownDialogs().size();
    }

    TqSpinCtrl* spin_ = nullptr;
    TqSliderAndSpinPanel* slider_ = nullptr;
    TqSpinCtrlFloat* float_ = nullptr;
    size_t shownBefore_ = 0;
};

TEST_F(TypedIntoFields, TextThatIsNoNumberIsRefusedAndTheValueStays)
{
    const TypedCase cases[] = {
        {"spin", {"ctrl+a", "a", "b", "c", "Return"}, {kNotAnInteger}, "40"},
        {"spin", {"ctrl+a", "BackSpace", "Return"}, {kNotAnInteger}, "40"},
        {"slider", {"ctrl+a", "a", "b", "c", "Return"}, {kNotAnInteger}, "20000"},
        {"float", {"ctrl+a", "BackSpace", "a", "b", "c", "Return"}, {kNotAFloat}, "1.00"},
        {"float", {"ctrl+a", "minus", "Return"}, {kNotAFloat}, "1.00"},
        {"float", {"ctrl+a", "1", "minus", "2", "Return"}, {kNotAFloat}, "1.00"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + testing::PrintToString(c.keys));
        Type(c);
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_THAT(TakeWrites(), IsEmpty());
    }
    EXPECT_EQ(listener_.count, 0);
    EXPECT_EQ(slider_->GetSlider()->GetValue(), slider_->CalculateLogValue(20000, false));
}

// The box comes up for real here, so that the field loses the focus to it while it still holds the
// refused text, and the toolkit makes a number of that text when the focus goes.
TEST_F(TypedIntoFields, ARefusalBoxThatTakesTheFocusWritesNothing)
{
    // A linear slider, as a board's picture controls have.
    Define(Script::Integer(TQ_Contrast, 216).Range(0, 511));
    slider_->InitControl(&channel_, "", TQ_Contrast, true, false);
    ASSERT_FALSE(slider_->m_logarithmic);
    const struct {
        const char* field;
        std::vector<std::string> keys;
        const char* box;
        const char* shown;
    } cases[] = {
        {"slider", {"ctrl+a", "a", "b", "c", "Return"}, kNotAnInteger, "216"},
        {"slider", {"ctrl+a", "BackSpace", "Tab"}, kNotAnInteger, "216"},
        {"spin", {"ctrl+a", "BackSpace", "Return"}, kNotAnInteger, "40"},
        {"spin", {"ctrl+a", "BackSpace", "Tab"}, kNotAnInteger, "40"},
        {"float", {"ctrl+a", "BackSpace", "a", "b", "c", "Return"}, kNotAFloat, "1.00"},
        {"float", {"ctrl+a", "BackSpace", "Tab"}, kNotAFloat, "1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + testing::PrintToString(c.keys));
        wxWindow* text = Text(c.field);
        Focus(text);
        bool answered = false;
        OperateDialog([&](wxDialog& dialog) {
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() && !text->HasFocus(); }));
            Pump();
            dialog.EndModal(wxID_OK);
            answered = true;
        });
        Keys(c.keys);
        ASSERT_TRUE(PumpUntil([&] { return answered; }));
        Pump();
        EXPECT_THAT(TakeBoxes(), ElementsAre(c.box));
        EXPECT_THAT(TakeWrites(), IsEmpty());
        EXPECT_EQ(Shown(text), c.shown);
    }
    EXPECT_EQ(Peek(TQ_Contrast), 216);
    EXPECT_EQ(Peek(TQ_Gain), 40);
    EXPECT_EQ(slider_->GetSlider()->GetValue(), 216);
    EXPECT_EQ(listener_.count, 0);
}

TEST_F(TypedIntoFields, ARefusedRangeIsNamedAndAnAcceptedValueShowsAsTheDriverHoldsIt)
{
    // The driver refuses what lies outside, as the boards' parameters do, and holds a value of its own.
    driver_->OnSet(TQ_ExposureDuration, [this](TqHandle) { Poke(TQ_ExposureDuration, 40000); });
    driver_->OnSet(TQ_LUT_Contrast, [this](TqHandle) { Poke(TQ_LUT_Contrast, 0.5); });
    driver_->Refuse({.function = "TqSetParam", .id = TQ_Gain, .status = TQ_RANGE_ERROR});
    Type({"spin", {"ctrl+a", "7", "Return"}, {"the refusal"}, "40"});
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], testing::HasSubstr("between 0 and 100000"));
    driver_->ClearRefusals();

    const TypedCase accepted[] = {
        {"slider", {"ctrl+a", "3", "0", "0", "0", "0", "Return"}, {}, "40000"},
        {"float", {"ctrl+a", "1", "period", "5", "Return"}, {}, "0.50"},
    };
    for (const TypedCase& c : accepted) {
        SCOPED_TRACE(c.field);
        Type(c);
        EXPECT_THAT(TakeBoxes(), IsEmpty());
    }
    EXPECT_THAT(TakeWrites(), ElementsAre("ExposureDuration=30000", "LUT_Contrast:0=1.5"));
    EXPECT_EQ(Peek(TQ_ExposureDuration), 40000);
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Contrast), 0.5);
    EXPECT_EQ(slider_->GetSlider()->GetValue(), slider_->CalculateLogValue(40000, false));
    EXPECT_EQ(listener_.count, 2);
}

TEST_F(ControlsTest, SpinControlsGrowForTheDigitsOfTheirRange)
{
    // Made at the usual width while their range was still 0 to 100, as the panels make them.
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY, "0", wxDefaultPosition, {120, -1}), TQ_Gain);
    EXPECT_EQ(spin.GetSize().x, 120) << "a width that is enough stays";

    for (const int max : {100000, 1000000000}) {
        Define(Script::Integer(TQ_Gain, -max).Range(-max, max));
        ASSERT_TRUE(spin.ResetControl());
        EXPECT_EQ(spin.GetValue(), -max);
        EXPECT_GE(spin.GetSize().x, ThemeWidth(spin)) << max;
        EXPECT_GE(spin.GetMinSize().x, ThemeWidth(spin)) << max;
    }
    auto& slider = Slider(-1000000000, 1000000000, 0);
    EXPECT_GE(slider.GetSpinCtrl()->GetSize().x, ThemeWidth(*slider.GetSpinCtrl()));
    ShowInColumn({&spin, &slider});
}

TEST_F(ControlsTest, FloatTextTakesOnlyWholeNumbers)
{
    Define(Script::Float(TQ_Gain, 0.0));
    auto& text = Bind(*new TqTextCtrlFloat(Frame(), wxID_ANY, "", wxDefaultPosition, {120, -1}), TQ_Gain);
    ShowInColumn({&text});
    EXPECT_EQ(text.GetValue(), "0.000000");

    Focus(&text);
    Keys({"ctrl+a", "1", "e", "plus", "minus", "2"});
    ASSERT_TRUE(PumpUntil([&] { return text.GetValue() == "1-2"; }));
    AnswerDialog(wxID_OK);
    Keys({"Return"});
    ASSERT_TRUE(PumpUntil([&] { return !ShownDialogs().empty(); }));
    EXPECT_THAT(TakeBoxes(), ElementsAre(kNotAFloat));
    EXPECT_EQ(text.GetValue(), "0.000000");

    text.SetValue("");
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(text.ApplyValue());
    EXPECT_THAT(TakeBoxes(), ElementsAre(kNotAFloat));

    text.SetValue("1.5");
    EXPECT_TRUE(text.ApplyValue());
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_Gain), 1.5);
    EXPECT_EQ(text.GetValue(), "1.500000");
}

TEST_F(ControlsTest, FloatSpinStepsWithinTheKnownRange)
{
    auto& spin = Bind(*new TqSpinCtrlFloat(Frame(), wxID_ANY), TQ_LUT_Contrast);
    EXPECT_EQ(spin.GetTextCtrl()->GetValue(), "1.00");
    const auto press = [&](const wxEventType& type) {
        wxSpinEvent event(type, WidgetsBase::SpinCtrlFloat::kSpinButtonId);
        event.SetEventObject(spin.GetSpinButton());
        spin.GetSpinButton()->HandleWindowEvent(event);
    };
    spin.SetValue(1.97);
    press(wxEVT_SPIN_UP);
    EXPECT_EQ(spin.GetTextCtrl()->GetValue(), "1.99");
    press(wxEVT_SPIN_UP);
    EXPECT_EQ(spin.GetTextCtrl()->GetValue(), "2.00");
    EXPECT_EQ(driver_->PeekFloat(Channel(), TQ_LUT_Contrast), 2.0);
    EXPECT_EQ(listener_.count, 2);

    driver_->Refuse({.function = "TqSetParam", .id = TQ_LUT_Contrast});
    press(wxEVT_SPIN_DOWN);
    EXPECT_EQ(spin.GetTextCtrl()->GetValue(), "2.00") << "the driver's value is back";
    EXPECT_THAT(TakeBoxes(), IsEmpty());
    driver_->ClearRefusals();

    // Kept enabled, it has no update-UI handler, and its text still applies on Enter.
    source_->SetActive();
    auto& kept = Bind(*new TqSpinCtrlFloat(Frame(), wxID_ANY), TQ_LUT_Brightness, true, true);
    ShowInColumn({&spin, &kept});
    EXPECT_TRUE(EnabledByUpdateUI(kept));
    Focus(kept.GetTextCtrl());
    Keys({"ctrl+a", "0", "period", "5", "Return"});
    ASSERT_TRUE(PumpUntil([&] { return driver_->PeekFloat(Channel(), TQ_LUT_Brightness) == 0.5; }));
}

TEST_F(ControlsTest, ComboBoxOffersTheAllowedValues)
{
    const std::vector<Script::Item> items{{"A", 1}, {"B", 2}, {"C", 3}};
    Define(Script::Enum(TQ_Gain, 3, items).Only({1, 2}));
    auto& combo = Bind(*new TqComboBox(Frame(), wxID_ANY), TQ_Gain);
    EXPECT_EQ(combo.GetCount(), 3u) << "the current value is added";
    EXPECT_EQ(combo.GetStringSelection(), "C");
    EXPECT_TRUE(combo.IsEnabled());

    auto& strict = *new TqComboBox(Frame(), wxID_ANY);
    strict.m_addCurrentValue = false;
    Bind(strict, TQ_Gain);
    EXPECT_EQ(strict.GetCount(), 2u);
    EXPECT_EQ(strict.GetStringSelection(), "A");
    EXPECT_THAT(TakeWritesOf("Gain"), IsEmpty());

    strict.SetSelection(1);
    wxCommandEvent select(wxEVT_COMBOBOX, strict.GetId());
    strict.HandleWindowEvent(select);
    EXPECT_THAT(TakeWritesOf("Gain"), ElementsAre("Gain=B"));

    driver_->Refuse({.function = "TqSetParam", .id = TQ_Gain});
    strict.SetSelection(0);
    strict.HandleWindowEvent(select);
    EXPECT_EQ(strict.GetStringSelection(), "B");
    EXPECT_THAT(TakeBoxes(), IsEmpty());
    EXPECT_EQ(listener_.count, 1);
    driver_->ClearRefusals();

    Define(Script::Enum(TQ_Gain, 1, items).Only({1}));
    combo.ResetControl();
    EXPECT_FALSE(combo.IsEnabled());
    Define(Script::Enum(TQ_Gain, 1, items).ReadOnly());
    combo.ResetControl();
    EXPECT_FALSE(combo.IsEnabled());
    EXPECT_FALSE(EnabledByUpdateUI(combo));

    combo.MakeEmpty();
    EXPECT_EQ(combo.GetCount(), 0u);
    EXPECT_EQ(combo.GetValue(), "");
    EXPECT_FALSE(combo.IsEnabled());
    Define(Script::Enum(TQ_Gain, 1, items));
    EXPECT_TRUE(combo.ResetControl());
    EXPECT_EQ(combo.GetCount(), 3u);
    EXPECT_TRUE(combo.IsEnabled());
}

TEST_F(ControlsTest, CheckBoxWritesTheValuesOfItsBooleanView)
{
    auto& box = Bind(*new TqCheckBox(Frame(), wxID_ANY, ""), TQ_ClusterMode);
    auto& captioned = Bind(*new TqCheckBox(Frame(), wxID_ANY, "Mine"), TQ_ClusterMode);
    EXPECT_EQ(box.GetLabel(), "AUTO");
    EXPECT_EQ(captioned.GetLabel(), "Mine");
    EXPECT_TRUE(box.GetValue());

    box.SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, box.GetId());
    box.HandleWindowEvent(click);
    EXPECT_EQ(Peek(TQ_ClusterMode), 2);
    box.SetValue(true);
    box.HandleWindowEvent(click);
    EXPECT_EQ(Peek(TQ_ClusterMode), 1);

    driver_->Refuse({.function = "TqSetParam", .id = TQ_ClusterMode});
    box.SetValue(false);
    AnswerDialog(wxID_OK);
    box.HandleWindowEvent(click);
    EXPECT_EQ(TakeBoxes().size(), 1u) << "a click shows its refusal";
    EXPECT_TRUE(box.GetValue());
    driver_->ClearRefusals();

    Define(Script::Enum(TQ_ClusterMode, 1).Only({1}));
    box.ResetControl();
    EXPECT_FALSE(EnabledByUpdateUI(box)) << "a single value leaves nothing to choose";
}

TEST_F(ControlsTest, SecondaryParameterFollowsEachChange)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY), TQ_Gain);
    spin.SetSecondaryParam(TQ_LUT_StoreIndex, 1);
    spin.SetValue(50);
    EXPECT_TRUE(spin.ApplyValue());
    EXPECT_THAT(TakeWrites(), ElementsAre("Gain=50", "LUT_StoreIndex=1"));

    driver_->Refuse({.function = "TqSetParam", .id = TQ_LUT_StoreIndex});
    spin.SetValue(60);
    AnswerDialog(wxID_OK);
    EXPECT_FALSE(spin.ApplyValue());
    EXPECT_THAT(TakeWrites(), ElementsAre("Gain=60"));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(listener_.count, 1);

    // A new binding drops the secondary parameter and the pending edit.
    spin.m_modified = true;
    spin.InitControl(&channel_, "", TQ_Gain, true, false);
    EXPECT_FALSE(spin.m_modified);
    spin.ApplyValue();
    EXPECT_THAT(TakeWrites(), ElementsAre("Gain=60"));
}

TEST_F(ControlsTest, ClosingProgramWritesButRecordsNothing)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY), TQ_Gain);
    spin.SetSecondaryParam(TQ_LUT_StoreIndex, 1);
    spin.SetValue(70);
    spin.m_modified = true;
    Tools::GlobalOptions::Exiting = true;
    spin.HandlePendingModification();
    Tools::GlobalOptions::Exiting = false;
    EXPECT_THAT(TakeWrites(), ElementsAre("Gain=70"));
    EXPECT_EQ(listener_.count, 0);
}

TEST_F(ControlsTest, UnboundControlsDoNothing)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100000));
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY), TQ_Gain);
    auto& box = Bind(*new TqCheckBox(Frame(), wxID_ANY, ""), TQ_ClusterMode);
    auto& fresh = *new TqSliderAndSpinPanel(Frame(), wxID_ANY);
    EXPECT_FALSE(fresh.GetCollectionMode());
    spin.ClearControl();
    box.ClearControl();
    for (TqControlInterface* control : std::initializer_list<TqControlInterface*>{&spin, &box, &fresh}) {
        EXPECT_FALSE(control->ApplyValue());
        EXPECT_FALSE(control->ResetValue());
        EXPECT_FALSE(control->ResetControl());
    }
    spin.Disable();
    box.Disable();
    spin.UpdateWindowUI();
    box.UpdateWindowUI();
    EXPECT_THAT(TakeWrites(), IsEmpty());
    EXPECT_EQ(listener_.count, 0);
}

TEST_F(ControlsTest, AvailabilityDecidesTheEnabledState)
{
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100).ReadOnly());
    Define(Script::Text(TQ_CamFile, std::string(25, 'r')).ReadOnly());
    auto& spin = Bind(*new TqSpinCtrl(Frame(), wxID_ANY), TQ_Gain);
    auto& kept = Bind(*new TqSpinCtrl(Frame(), wxID_ANY), TQ_Gain, true, true);
    auto& text = Bind(*new TqTextCtrl(Frame(), wxID_ANY), TQ_CamFile);
    EXPECT_FALSE(EnabledByUpdateUI(spin));
    EXPECT_TRUE(EnabledByUpdateUI(kept));
    EXPECT_TRUE(EnabledByUpdateUI(text));
    EXPECT_FALSE(text.IsEditable());

    // Each binding starts editable, whatever the control showed before.
    text.InitControl(&channel_, "", TQ_BoardTopology, true, false);
    Bind(text, TQ_ImageSizeX);
    Define(Script::Text(TQ_CamFile, "w"));
    text.InitControl(&channel_, "", TQ_CamFile, true, false);
    EXPECT_TRUE(text.IsEditable());

    source_->SetActive();
    Define(Script::Integer(TQ_Gain, 40).Range(0, 100));
    EXPECT_FALSE(EnabledByUpdateUI(spin)) << "not reactive";
}

TEST_F(ControlsTest, StaticTextShowsEachTypeAsText)
{
    Define(Script::Integer(TQ_Gain, 1234567).ReadOnly());
    auto& integer = Bind(*new TqStaticText(Frame(), wxID_ANY, "given"), TQ_Gain, false);
    EXPECT_EQ(integer.GetLabel(), "1234567");
    Define(Script::Float(TQ_Gain, 0.0).ReadOnly());
    integer.ResetControl();
    EXPECT_EQ(integer.GetLabel(), "0.000000");
    Script::Parameter category = Script::Integer(TQ_PARAM_ID(20000), 0);
    category.type = TQ_TYPE_CATEGORY;
    driver_->Define(Channel(), category);
    auto& categoryText = Bind(*new TqStaticText(Frame(), wxID_ANY, "given"), category.id, false);
    EXPECT_EQ(categoryText.GetLabel(), "given");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
