#pragma once

#include "Acquisition/Widgets/ParamPanelBase.h"

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <optional>

class wxBoxSizer;
class wxFont;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wcuListView;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class TqComboBox;
class TqSliderAndSpinPanel;
class TqSpinCtrl;
class TqTextCtrl;
class TqTextCtrlFloat;

/// Every parameter of a category as a row of name and value, in the list's order, and below the list
/// one editor for the selected row. Grey rows are read-only; red and bold ones hold a value outside
/// what the parameter allows.
class ParamsListView : public wxPanel, public ParamPanelBase {
public:
    ParamsListView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~ParamsListView() override;

    /// Keeps the list when it is not null, and registers the observer, when not null, with the
    /// editors. Then fills the list.
    void Initialize(Tools::Observer* observer, std::vector<Tessacq_Parameter>* params);

    void InitControls() override;
    /// Lists the parameters anew once the owner has changed which they are. The selected parameter keeps
    /// its row and its editor, and the top row stays on top, where they are still listed; an editor whose
    /// parameter went is put away.
    void RelistParameters();
    using ParamPanelBase::Update;
    using wxPanel::Update;
    /// Shows every value again, and the editor's too unless it made the change.
    void Update(Tools::Broadcaster* origin) override;
    void HandlePendingModification() override;

    void AdjustListView();
    void OnItemSelected(wxListEvent& event);
    /// Shows only `shown` among the editors; null hides them all.
    void ShowHideControls(wxWindow* shown);

    WidgetsBase::wcuListView* GetList() const { return list_; }
    TqControlInterface* GetCurrentEditor() const { return currentEditor_; }

private:
    void CreateControls();
    void InsertRows();
    /// The row that shows the parameter `id`, or -1.
    long RowOfParameter(std::optional<wxUIntPtr> id) const;
    /// Scrolls the list so that `row` is the first one shown.
    void ScrollToTop(long row);
    void AdjustItemColour(Tessacq_Parameter& parameter, long row);
    /// The editor of a parameter's type, or none.
    std::pair<wxWindow*, TqControlInterface*> EditorFor(Tessacq_Parameter& parameter);

    wxBoxSizer* mainSizer_ = nullptr;
    wxBoxSizer* editingSizer_ = nullptr;
    WidgetsBase::wcuListView* list_ = nullptr;
    TqComboBox* comboEditor_ = nullptr;
    TqTextCtrl* textEditor_ = nullptr;
    TqSpinCtrl* spinEditor_ = nullptr;
    TqSliderAndSpinPanel* sliderEditor_ = nullptr;
    TqTextCtrlFloat* floatEditor_ = nullptr;
    TqControlInterface* currentEditor_ = nullptr;
    wxColour readOnlyColour_;
    wxFont* invalidValueFont_ = nullptr;
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
