// The expert view: every parameter of a category as a row, and one editor below.
#include "WidgetBench.h"

#include "Acquisition/Widgets/ParamsListView.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"
#include "Tools/Text.h"
#include "WidgetsBase/wcuListView.h"

#include <gtk/gtk.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using testing::ElementsAre;

class ExpertListTest : public WidgetBench {
protected:
    ParamsListView& Build(std::initializer_list<TqParamId> ids)
    {
        for (TqParamId id : ids)
            params_.emplace_back(&channel_, id, true, "");
        for (Tessacq_Parameter& parameter : params_)
            parameter.UpdateValues();
        auto* view = new ParamsListView(Frame(), wxID_ANY);
        view->Initialize(&observer_, &params_);
        return *view;
    }

    static void Select(ParamsListView& view, long row)
    {
        view.GetList()->Select(row);
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, view.GetList()->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(view.GetList());
        view.GetList()->HandleWindowEvent(event);
    }

    /// Each row as "name=value".
    static std::vector<std::string> Rows(ParamsListView& view)
    {
        std::vector<std::string> rows;
        for (long row = 0; row < view.GetList()->GetItemCount(); ++row)
            rows.push_back(Tools::FromWx(view.GetList()->GetItemText(row, 0) + "=" +
                                         view.GetList()->GetItemText(row, 1)));
        return rows;
    }

    static int Image(ParamsListView& view, long row)
    {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        view.GetList()->GetItem(item);
        return item.GetImage();
    }

    /// "red bold", "grey" or "black".
    static std::string Look(ParamsListView& view, long row)
    {
        const wxColour colour = view.GetList()->GetItemTextColour(row);
        const bool bold = view.GetList()->GetItemFont(row).GetWeight() == wxFONTWEIGHT_BOLD;
        const std::string name = colour == *wxRED ? "red" : colour == *wxBLACK ? "black" : "grey";
        return bold ? name + " bold" : name;
    }

    /// The editor on screen, as a window.
    static std::vector<wxWindow*> ShownEditors(ParamsListView& view)
    {
        std::vector<wxWindow*> shown;
        for (wxWindow* child : view.GetChildren()) {
            if (child != view.GetList() && child->IsShown())
                shown.push_back(child);
        }
        return shown;
    }

    /// Where `window` lies in the client area of `view`, one of its ancestors.
    static wxRect PlaceIn(ParamsListView& view, wxWindow* window)
    {
        wxRect place(window->GetPosition(), window->GetSize());
        for (wxWindow* parent = window->GetParent(); parent != &view; parent = parent->GetParent())
            place.Offset(parent->GetPosition());
        return place;
    }

    static int ThemeWidth(wxWindow* control)
    {
        int width = 0;
        gtk_widget_get_preferred_width(control->GetHandle(), &width, nullptr);
        return width;
    }

    std::vector<Tessacq_Parameter> params_;
    Listener observer_;
};

TEST_F(ExpertListTest, EmptyCategoryShowsTheHeadersAlone)
{
    ParamsListView& view = Build({});
    EXPECT_EQ(view.GetList()->GetColumnCount(), 2);
    EXPECT_EQ(view.GetList()->GetItemCount(), 0);
    EXPECT_TRUE(ShownEditors(view).empty());
}

TEST_F(ExpertListTest, RowsShowLevelValueAndState)
{
    Define(
        Script::Integer(TQ_ImageSizeX, 70000).Range(1, 65535).In(TQ_CategoryList_Cluster, TQ_LEVEL_ADJUST));
    ParamsListView& view = Build({TQ_TrigMode, TQ_ImageSizeX, TQ_FrameRate_Hz, TQ_ForceTrig});
    EXPECT_THAT(Rows(view),
                ElementsAre("TrigMode=IMMEDIATE", "ImageSizeX=70000", "FrameRate_Hz=25", "ForceTrig=TRIG"));
    EXPECT_EQ(std::vector({Image(view, 0), Image(view, 1), Image(view, 2), Image(view, 3)}),
              std::vector({0, 1, 2, 2}));
    EXPECT_EQ(view.GetList()->GetItemData(1), TQ_ImageSizeX);
    EXPECT_EQ(std::vector({Look(view, 0), Look(view, 1), Look(view, 2)}),
              std::vector<std::string>({"black", "red bold", "grey"}));

    Select(view, 0);
    view.AdjustListView();
    ShowInColumn({&view});
    Screenshot(Frame(), "expert-list");

    Poke(TQ_ImageSizeX, 640);
    view.Update(nullptr);
    EXPECT_EQ(Look(view, 1), "black");
    EXPECT_THAT(Rows(view)[1], "ImageSizeX=640");
}

TEST_F(ExpertListTest, SelectionBindsTheEditorOfTheType)
{
    Define(Script::Integer(TQ_ImageSizeY, 5).Range(-2, 10001));
    Script::Parameter category = Script::Integer(TQ_PARAM_ID(20000), 0);
    category.type = TQ_TYPE_CATEGORY;
    driver_->Define(Channel(), category);
    ParamsListView& view =
        Build({TQ_TrigMode, TQ_CamFile, TQ_LUT_Contrast, TQ_ImageSizeX, TQ_ImageSizeY, category.id});
    const auto editorOf = [&](long row) {
        Select(view, row);
        return view.GetCurrentEditor();
    };
    EXPECT_NE(dynamic_cast<TqComboBox*>(editorOf(0)), nullptr);
    EXPECT_NE(dynamic_cast<TqTextCtrl*>(editorOf(1)), nullptr);
    EXPECT_NE(dynamic_cast<TqTextCtrlFloat*>(editorOf(2)), nullptr) << "never a float spin here";
    EXPECT_NE(dynamic_cast<TqSliderAndSpinPanel*>(editorOf(3)), nullptr);
    TqControlInterface* spin = editorOf(4);
    EXPECT_NE(dynamic_cast<TqSpinCtrl*>(spin), nullptr);
    EXPECT_THAT(ShownEditors(view), ElementsAre(dynamic_cast<wxWindow*>(spin)));

    // A type without an editor leaves the last one on screen, bound as it was.
    EXPECT_EQ(editorOf(5), spin);
    EXPECT_EQ(spin->m_paramId, TQ_ImageSizeY);
    EXPECT_THAT(ShownEditors(view), ElementsAre(dynamic_cast<wxWindow*>(spin)));
}

TEST_F(ExpertListTest, TheEditorIsLaidOutForTheDigitsOfItsRange)
{
    Define(Script::Integer(TQ_ImageSizeX, 1).Range(1, 1));
    Define(Script::Integer(TQ_ImageSizeY, -1).Range(-1, 65535));
    Define(Script::Integer(TQ_Gain, 0).Range(-2000000000, 2000000000));
    ParamsListView& view = Build({TQ_ImageSizeX, TQ_ImageSizeY, TQ_Gain});
    Select(view, 0);
    ShowInColumn({&view});

    for (const long row : {1, 2}) {
        Select(view, row);
        auto* spin = dynamic_cast<wxSpinCtrl*>(view.GetCurrentEditor());
        if (auto* slider = dynamic_cast<TqSliderAndSpinPanel*>(view.GetCurrentEditor()))
            spin = slider->GetSpinCtrl();
        ASSERT_NE(spin, nullptr) << row;
        EXPECT_GE(spin->GetSize().x, ThemeWidth(spin)) << row;
        EXPECT_TRUE(wxRect(spin->GetParent()->GetClientSize()).Contains(spin->GetRect())) << row;
        EXPECT_TRUE(wxRect(view.GetClientSize()).Contains(PlaceIn(view, spin))) << row;
        Pump();
    }
    Screenshot(Frame(), "expert-list-wide-range");
}

TEST_F(ExpertListTest, ChangeInTheEditorRefreshesTheRowsButNotTheEditor)
{
    ParamsListView& view = Build({TQ_ImageSizeY, TQ_ImageSizeX});
    Select(view, 1);
    auto& slider = *dynamic_cast<TqSliderAndSpinPanel*>(view.GetCurrentEditor());
    ASSERT_TRUE(slider.GetObjectHandler());
    slider.GetSpinCtrl()->SetValue(321);
    Poke(TQ_ImageSizeY, 99);
    EXPECT_TRUE(slider.ApplyValue());
    EXPECT_EQ(observer_.lastOrigin, static_cast<Tools::Broadcaster*>(&slider));

    slider.GetSpinCtrl()->SetValue(500); // typed, not yet applied
    view.Update(&slider);
    EXPECT_THAT(Rows(view), ElementsAre("ImageSizeY=99", "ImageSizeX=321"));
    EXPECT_EQ(slider.GetSpinCtrl()->GetValue(), 500);
    view.Update(nullptr);
    EXPECT_EQ(slider.GetSpinCtrl()->GetValue(), 321);
}

TEST_F(ExpertListTest, ReadOnlyTextDoesNotLockTheNextOne)
{
    Define(Script::Text(TQ_CamFile, "mine.cam"));
    ParamsListView& view = Build({TQ_BoardName, TQ_CamFile});
    Select(view, 0);
    auto& text = *dynamic_cast<TqTextCtrl*>(view.GetCurrentEditor());
    EXPECT_FALSE(text.IsEditable());
    Select(view, 1);
    EXPECT_EQ(view.GetCurrentEditor(), &text);
    EXPECT_TRUE(text.IsEditable());
    EXPECT_EQ(text.GetValue(), "mine.cam");
}

} // namespace
} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
