// The panels that show lists of parameters, and the factory that builds their controls.
#include "WidgetBench.h"

#include "Acquisition/Widgets/MultiGridControlsPanel.h"
#include "Acquisition/Widgets/QuickParamsPanel.h"
#include "Acquisition/Widgets/RGBYPanel.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Acquisition/Widgets/TqCheckBox.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqSpinCtrlFloat.h"
#include "Acquisition/Widgets/TqStaticText.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"

#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr TqParamId kSpareId = TQ_PARAM_ID(20000);

std::string KindOf(TqControlInterface* control)
{
    if (dynamic_cast<TqStaticText*>(control))
        return "static";
    if (dynamic_cast<TqCheckBox*>(control))
        return "check";
    if (dynamic_cast<TqComboBox*>(control))
        return "combo";
    if (dynamic_cast<TqSliderAndSpinPanel*>(control))
        return "slider";
    if (dynamic_cast<TqSpinCtrl*>(control))
        return "spin";
    if (dynamic_cast<TqTextCtrlFloat*>(control))
        return "float text";
    if (dynamic_cast<TqTextCtrl*>(control))
        return "text";
    if (dynamic_cast<TqSpinCtrlFloat*>(control))
        return "float spin";
    return "?";
}

class PanelsTest : public WidgetBench {
protected:
    std::vector<Tessacq_Parameter> Parameters(std::initializer_list<TqParamId> ids)
    {
        std::vector<Tessacq_Parameter> list;
        for (TqParamId id : ids)
            list.emplace_back(&channel_, id, true, "");
        return list;
    }

    static std::vector<std::string> Kinds(const ParamPanelBase& panel)
    {
        std::vector<std::string> kinds;
        for (TqControlInterface* control : panel.m_controls)
            kinds.push_back(KindOf(control));
        return kinds;
    }

    static std::vector<TqParamId> Ids(const ParamPanelBase& panel)
    {
        std::vector<TqParamId> ids;
        for (TqControlInterface* control : panel.m_controls)
            ids.push_back(control->m_paramId);
        return ids;
    }

    Listener observer_;
    std::vector<std::unique_ptr<std::vector<Tessacq_Parameter>>> lists_;
};

TEST_F(PanelsTest, FactoryChoosesTheFirstControlThatFits)
{
    const struct {
        Script::Parameter parameter;
        const char* kind;
    } cases[] = {
        {Script::Enum(TQ_ClusterMode, 1).ReadOnly(), "static"},
        {Script::Text(TQ_BoardName, std::string(20, 'n')).ReadOnly(), "static"},
        {Script::Text(TQ_BoardIdentifier, std::string(21, 'n')).ReadOnly(), "text"},
        {Script::Enum(TQ_HorizontalMirror, 1), "check"},
        {Script::Enum(TQ_TrigMode, 1), "combo"},
        {Script::Integer(TQ_ImageSizeX, 5).Range(-1, 100000), "slider"},
        {Script::Integer(TQ_ImageSizeY, 5).Range(-2, 10001), "spin"},
        {Script::Text(TQ_CamFile, "a.cam"), "text"},
        {Script::Float(TQ_LUT_Contrast, 1.0), "float spin"},
        {Script::Float(TQ_Gain, 1.0), "float text"},
    };
    std::vector<TqParamId> ids;
    std::vector<std::string> kinds;
    for (const auto& c : cases) {
        driver_->Define(Channel(), c.parameter);
        ids.push_back(c.parameter.id);
        kinds.push_back(c.kind);
    }
    Script::Parameter category = Script::Integer(kSpareId, 0);
    category.type = TQ_TYPE_CATEGORY;
    driver_->Define(Channel(), category);
    std::vector<Tessacq_Parameter> list = Parameters({});
    for (TqParamId id : ids)
        list.emplace_back(&channel_, id, true, "");
    list.emplace_back(&channel_, kSpareId, true, "");

    auto* panel = new SingleGridControlsPanel(Frame(), wxID_ANY);
    panel->Initialize(&observer_, &list, false);
    EXPECT_THAT(Kinds(*panel), ElementsAreArray(kinds)) << "the category gets nothing";
    EXPECT_THAT(Ids(*panel), ElementsAreArray(ids));
    ShowInColumn({panel});
    Screenshot(Frame(), "single-grid-panel");

    auto* combo = dynamic_cast<TqComboBox*>(panel->m_controls[4]);
    combo->SetStringSelection("HARD");
    wxCommandEvent select(wxEVT_COMBOBOX, combo->GetId());
    combo->HandleWindowEvent(select);
    EXPECT_EQ(observer_.lastOrigin, static_cast<Tools::Broadcaster*>(combo));
}

TEST_F(PanelsTest, ChangeRefreshesEveryOtherControl)
{
    Define(Script::Integer(TQ_ImageSizeX, 100).Range(1, 65535));
    std::vector<Tessacq_Parameter> list = Parameters({TQ_ImageSizeX, TQ_ImageSizeY, TQ_TrigMode});
    auto* panel = new SingleGridControlsPanel(Frame(), wxID_ANY);
    panel->Initialize(&observer_, &list, false);
    auto& width = *dynamic_cast<TqSliderAndSpinPanel*>(panel->m_controls[0]);
    auto& height = *dynamic_cast<TqSliderAndSpinPanel*>(panel->m_controls[1]);

    Poke(TQ_ImageSizeX, 200);
    Poke(TQ_ImageSizeY, 300);
    panel->Update(&width);
    EXPECT_EQ(width.GetSpinCtrl()->GetValue(), 100);
    EXPECT_EQ(height.GetSpinCtrl()->GetValue(), 300);
    panel->Update(nullptr);
    EXPECT_EQ(width.GetSpinCtrl()->GetValue(), 200);

    // Once a second, only the named parameters are read again.
    Poke(TQ_ImageSizeX, 210);
    Poke(TQ_ImageSizeY, 310);
    panel->OnTimer();
    EXPECT_EQ(width.GetSpinCtrl()->GetValue(), 200);
    panel->m_timerParamIds = {TQ_ImageSizeY};
    panel->OnTimer();
    EXPECT_EQ(width.GetSpinCtrl()->GetValue(), 200);
    EXPECT_EQ(height.GetSpinCtrl()->GetValue(), 310);

    // A second build starts the rows again.
    panel->InitControls();
    EXPECT_EQ(panel->m_controls.size(), 3u);
    panel->ClearControls();
    EXPECT_FALSE(panel->m_controls[0]->IsBound());
    // A closing window lives on until idle time: its ticks find nothing to read.
    panel->OnTimer();
    panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(observer_.count, 0);
}

TEST_F(PanelsTest, PanelWithoutObserverKeepsItsControlsEnabled)
{
    Define(Script::Integer(TQ_ImageSizeX, 100).Range(1, 65535).ReadOnly().Named("Big"));
    Define(Script::Integer(TQ_ImageSizeY, 100).Range(1, 65535));
    source_->SetActive();
    std::vector<Tessacq_Parameter> list = Parameters({TQ_ImageSizeY});
    auto* panel = new SingleGridControlsPanel(Frame(), wxID_ANY);
    panel->Initialize(nullptr, &list, true);
    auto* control = dynamic_cast<wxWindow*>(panel->m_controls[0]);
    control->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(control->IsEnabled()) << "although the channel is active";
    panel->m_controls[0]->ApplyValue();
    EXPECT_EQ(observer_.count, 0);
}

TEST_F(PanelsTest, AParameterNameIsGreyedWithItsControl)
{
    // A check box, which has no caption of its own in a grid or a box of the side bar, and a value that
    // may change while the channel runs.
    Define(Script::Enum(TQ_HorizontalMirror, 1));
    Define(Script::Float(TQ_LUT_Contrast, 1.0).In(0, TQ_LEVEL_ADJUST | TQ_LEVEL_REACTIVE));
    std::vector<Tessacq_Parameter> list = Parameters({TQ_HorizontalMirror, TQ_LUT_Contrast});
    auto* grid = new SingleGridControlsPanel(Frame(), wxID_ANY);
    auto* quick = new QuickParamsPanel(Frame(), wxID_ANY);
    for (ParamPanelBase* panel : std::initializer_list<ParamPanelBase*>{grid, quick})
        panel->Initialize(&observer_, &list, false);
    ShowInColumn({grid, quick});
    using Row = std::pair<bool, bool>;
    for (auto [panel, name] : {std::pair<wxPanel*, const char*>{grid, "grid"}, {quick, "quick"}}) {
        SCOPED_TRACE(name);
        auto* base = dynamic_cast<ParamPanelBase*>(panel);
        // For each row, whether its name and its control can be used, after one update of the windows.
        const auto usable = [&] {
            panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            std::vector<Row> rows;
            for (size_t row = 0; row < list.size(); ++row)
                rows.emplace_back(Find<wxStaticText>(panel, list[row].GetName())->IsEnabled(),
                                  dynamic_cast<wxWindow*>(base->m_controls.at(row))->IsEnabled());
            return rows;
        };
        EXPECT_THAT(usable(), ElementsAre(Row(true, true), Row(true, true)));
        source_->SetActive();
        EXPECT_THAT(usable(), ElementsAre(Row(false, false), Row(true, true)));
        Screenshot(Frame(), std::string(name) + "-panel-live");
        source_->SetIdle();
        EXPECT_THAT(usable(), ElementsAre(Row(true, true), Row(true, true)));
    }
}

TEST_F(PanelsTest, SeveralColumnPanelPutsEachLevelInItsGrid)
{
    const auto build = [&](std::initializer_list<TqParamId> ids) {
        auto list = std::make_unique<std::vector<Tessacq_Parameter>>(Parameters(ids));
        auto* panel = new MultiGridControlsPanel(Frame(), wxID_ANY);
        panel->Initialize(&observer_, list.get(), false);
        lists_.push_back(std::move(list));
        return panel;
    };
    const auto shape = [](MultiGridControlsPanel* panel) {
        return std::tuple(panel->GetSelectGrid() != nullptr, panel->GetSeparator() != nullptr,
                          panel->GetAdjustGrid() != nullptr, panel->m_controls.size());
    };
    EXPECT_EQ(shape(build({})), std::tuple(false, false, false, 0u));
    EXPECT_EQ(shape(build({TQ_ImageSizeX, TQ_ImageSizeY})), std::tuple(false, false, true, 2u));
    EXPECT_EQ(shape(build({TQ_TrigMode, TQ_ColorFormat})), std::tuple(true, false, false, 2u));
    MultiGridControlsPanel* both = build({TQ_TrigMode, TQ_ColorFormat, TQ_ImageSizeX});
    EXPECT_EQ(shape(both), std::tuple(true, true, true, 3u));
    EXPECT_EQ(both->GetSelectGrid()->GetItemCount(), 6u);
    EXPECT_EQ(both->GetAdjustGrid()->GetItemCount(), 3u);

    Poke(TQ_ImageSizeX, 77);
    both->InitControls();
    EXPECT_EQ(both->m_controls.size(), 3u) << "built once";
    EXPECT_EQ(dynamic_cast<TqSliderAndSpinPanel*>(both->m_controls[2])->GetSpinCtrl()->GetValue(), 77);

    // A refusal while the rows are built keeps the rows before it.
    driver_->Refuse({.function = "TqGetParamInfo", .id = TQ_ColorFormat});
    driver_->Refuse({.function = "TqGetParam", .id = TQ_ColorFormat});
    EXPECT_NO_THROW(build({TQ_TrigMode, TQ_ColorFormat, TQ_ImageSizeX}));
    driver_->ClearRefusals();

    const wxWindowList children = Frame()->GetChildren();
    for (wxWindow* child : children) {
        if (child != both)
            child->Destroy();
    }
    ShowInColumn({both});
    Screenshot(Frame(), "multi-grid-panel");
}

TEST_F(PanelsTest, ColourPanelBindsOneElementForEachColumn)
{
    std::vector<Tessacq_Parameter> list = Parameters({TQ_LUT_Contrast, TQ_LUT_Negative});
    auto* withLuminance = new RGBYPanel(Frame(), wxID_ANY, true);
    withLuminance->Initialize(&observer_, &list, false);
    EXPECT_THAT(Ids(*withLuminance),
                ElementsAre(TQ_LUT_Contrast, TQ_LUT_Contrast + 1, TQ_LUT_Contrast + 2, TQ_LUT_Contrast + 3,
                            TQ_LUT_Negative, TQ_LUT_Negative + 1, TQ_LUT_Negative + 2, TQ_LUT_Negative + 3));
    EXPECT_EQ(dynamic_cast<wxCheckBox*>(withLuminance->m_controls[7])->GetLabel(), "Y");

    auto* plain = new RGBYPanel(Frame(), wxID_ANY, false);
    plain->Initialize(&observer_, &list, false);
    EXPECT_EQ(plain->m_controls.size(), 6u);
    std::vector<wxString> captions;
    for (wxWindow* child : plain->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            captions.push_back(text->GetLabel());
    }
    EXPECT_THAT(captions, ElementsAre("Red", "Green", "Blue"));

    Poke(TQ_LUT_Contrast + 2, 1.5);
    withLuminance->Update(nullptr);
    EXPECT_EQ(dynamic_cast<TqSpinCtrlFloat*>(withLuminance->m_controls[2])->GetTextCtrl()->GetValue(),
              "1.50");
    EXPECT_EQ(dynamic_cast<TqSpinCtrlFloat*>(withLuminance->m_controls[0])->GetTextCtrl()->GetValue(),
              "1.00");
    ShowInColumn({withLuminance, plain});
    Screenshot(Frame(), "colour-panel");
}

TEST_F(PanelsTest, QuickPanelGivesEachParameterATitledBox)
{
    std::vector<Tessacq_Parameter> list = Parameters({TQ_ExposureDuration, TQ_SeqLength_Fr});
    auto* panel = new QuickParamsPanel(Frame(), wxID_ANY);
    panel->Initialize(&observer_, &list, false);
    std::vector<wxString> titles;
    for (wxWindow* child : panel->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            titles.push_back(Find<wxStaticText>(box)->GetLabel());
    }
    EXPECT_THAT(titles, ElementsAre("ExposureDuration", "SeqLength_Fr"));
    EXPECT_THAT(Kinds(*panel), ElementsAre("slider", "slider"));
    ShowInColumn({panel});
    Screenshot(Frame(), "quick-panel");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
