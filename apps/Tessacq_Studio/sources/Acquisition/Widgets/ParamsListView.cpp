#include "Acquisition/Widgets/ParamsListView.h"

#include "Acquisition/Tessacq_Parameter.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqSliderAndSpinPanel.h"
#include "Acquisition/Widgets/TqSpinCtrl.h"
#include "Acquisition/Widgets/TqTextCtrl.h"
#include "Acquisition/Widgets/TqTextCtrlFloat.h"
#include "Resources/IconCollection.h"
#include "Tools/Text.h"
#include "WidgetsBase/WindowHelpers.h"
#include "WidgetsBase/wcuListView.h"

#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

/// By level - 1.
constexpr const char* kLevelIcons[] = {"select", "adjust", "expert", "private"};
constexpr int kListMinWidthPx = 320;
constexpr int kListMinHeightPx = 160;

} // namespace

ParamsListView::ParamsListView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style)
    : wxPanel(parent, id, pos, size, style)
{
    invalidValueFont_ = new wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    invalidValueFont_->SetWeight(wxFONTWEIGHT_BOLD);
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    SetSizer(mainSizer_);
    SetAutoLayout(true);
    readOnlyColour_ = wxTheColourDatabase->Find("GREY");
    if (!readOnlyColour_.IsOk())
        readOnlyColour_ = *wxBLACK;
    CreateControls();
}

ParamsListView::~ParamsListView()
{
    delete invalidValueFont_;
}

void ParamsListView::CreateControls()
{
    const wxBitmap& first = Resources::IconCollection::RetrieveIcon(kLevelIcons[0]);
    auto* icons = new wxImageList(first.GetWidth(), first.GetHeight(), true);
    for (const char* name : kLevelIcons)
        icons->Add(Resources::IconCollection::RetrieveIcon(name));

    list_ = new WidgetsBase::wcuListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "listctrl");
    list_->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    // Room for a few rows of both columns; the page gives the panel the rest.
    WidgetsBase::SetSizeAtLeast(*list_, {kListMinWidthPx, kListMinHeightPx});
    mainSizer_->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    editingSizer_ = new wxBoxSizer(wxVERTICAL);
    mainSizer_->Add(editingSizer_, 0, wxEXPAND | wxALL, 5);
    comboEditor_ = new TqComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY);
    textEditor_ = new TqTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    spinEditor_ = new TqSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                 100, 0, "wxSpinCtrl");
    sliderEditor_ =
        new TqSliderAndSpinPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    floatEditor_ = new TqTextCtrlFloat(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    for (wxWindow* editor : std::initializer_list<wxWindow*>{comboEditor_, textEditor_, spinEditor_,
                                                             sliderEditor_, floatEditor_})
        editingSizer_->Add(editor, 0, wxEXPAND | wxALL, 5);
    ShowHideControls(nullptr);
}

void ParamsListView::Initialize(Tools::Observer* observer, std::vector<Tessacq_Parameter>* params)
{
    if (params)
        m_params = params;
    if (observer) {
        for (TqControlInterface* editor : std::initializer_list<TqControlInterface*>{
                 comboEditor_, textEditor_, spinEditor_, sliderEditor_, floatEditor_}) {
            if (m_observer)
                editor->RemoveObserver(m_observer);
            editor->AddObserver(observer);
        }
        m_observer = observer;
    }
    InitControls();
}

void ParamsListView::InitControls()
{
    list_->ClearAll();
    list_->InsertColumn(0, "Name");
    list_->InsertColumn(1, "Value");
    InsertRows();
    list_->Unbind(wxEVT_LIST_ITEM_SELECTED, &ParamsListView::OnItemSelected, this, list_->GetId());
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &ParamsListView::OnItemSelected, this, list_->GetId());
    mainSizer_->Layout();
    mainSizer_->Fit(this);
    mainSizer_->SetSizeHints(this);
}

void ParamsListView::InsertRows()
{
    if (!m_params)
        return;
    for (size_t i = 0; i < m_params->size(); ++i) {
        Tessacq_Parameter& parameter = (*m_params)[i];
        const long row = list_->InsertItem(static_cast<long>(i), Tools::ToWx(parameter.GetName()),
                                           static_cast<int>(parameter.GetLevel()) - 1);
        list_->SetItem(row, 1, Tools::ToWx(parameter.GetValueString()));
        list_->SetItemData(row, parameter.paramId_);
        AdjustItemColour(parameter, row);
    }
}

void ParamsListView::RelistParameters()
{
    const auto idAt = [this](long row) {
        return row >= 0 ? std::optional(list_->GetItemData(row)) : std::nullopt;
    };
    const std::optional<wxUIntPtr> selected = idAt(list_->GetFirstSelected());
    const std::optional<wxUIntPtr> top = idAt(list_->GetTopItem());
    list_->DeleteAllItems();
    InsertRows();

    if (const long row = RowOfParameter(selected); row >= 0) {
        // Chosen again, the row would bind its editor afresh and drop what the user is typing.
        list_->Unbind(wxEVT_LIST_ITEM_SELECTED, &ParamsListView::OnItemSelected, this, list_->GetId());
        list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->Bind(wxEVT_LIST_ITEM_SELECTED, &ParamsListView::OnItemSelected, this, list_->GetId());
    } else if (currentEditor_) {
        currentEditor_->ClearControl();
        currentEditor_ = nullptr;
        ShowHideControls(nullptr);
    }
    ScrollToTop(RowOfParameter(top));
    AdjustListView();
}

long ParamsListView::RowOfParameter(std::optional<wxUIntPtr> id) const
{
    if (!id)
        return -1;
    for (long row = 0; row < list_->GetItemCount(); ++row)
        if (list_->GetItemData(row) == *id)
            return row;
    return -1;
}

void ParamsListView::ScrollToTop(long row)
{
    wxRect wanted;
    wxRect first;
    if (row > 0 && list_->GetItemRect(row, wanted) && list_->GetItemRect(list_->GetTopItem(), first))
        list_->ScrollList(0, wanted.y - first.y);
}

void ParamsListView::AdjustItemColour(Tessacq_Parameter& parameter, long row)
{
    if (!parameter.valueValid_) {
        list_->SetItemTextColour(row, *wxRED);
        list_->SetItemFont(row, *invalidValueFont_);
        return;
    }
    list_->SetItemTextColour(row, parameter.IsGetOnly() ? readOnlyColour_ : *wxBLACK);
    list_->SetItemFont(row, list_->GetFont());
}

void ParamsListView::Update(Tools::Broadcaster* origin)
{
    if (m_params) {
        for (size_t i = 0; i < m_params->size() && static_cast<int>(i) < list_->GetItemCount(); ++i) {
            Tessacq_Parameter& parameter = (*m_params)[i];
            parameter.UpdateValues();
            list_->SetItem(static_cast<long>(i), 1, Tools::ToWx(parameter.GetValueString()));
            AdjustItemColour(parameter, static_cast<long>(i));
        }
    }
    if (currentEditor_ && static_cast<Tools::Broadcaster*>(currentEditor_) != origin)
        currentEditor_->ResetControl();
}

void ParamsListView::HandlePendingModification()
{
    if (currentEditor_)
        currentEditor_->HandlePendingModification();
}

void ParamsListView::AdjustListView()
{
    list_->AdjustAllColumnWidthToBestSize(0);
}

std::pair<wxWindow*, TqControlInterface*> ParamsListView::EditorFor(Tessacq_Parameter& parameter)
{
    switch (parameter.paramInfo_.Type) {
    case TQ_TYPE_ENUM: return {comboEditor_, comboEditor_};
    case TQ_TYPE_STRING: return {textEditor_, textEditor_};
    case TQ_TYPE_FLOAT: return {floatEditor_, floatEditor_};
    case TQ_TYPE_INTEGER:
        if (parameter.UseSlider())
            return {sliderEditor_, sliderEditor_};
        return {spinEditor_, spinEditor_};
    default: return {nullptr, nullptr};
    }
}

void ParamsListView::OnItemSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (!m_params || row < 0 || static_cast<size_t>(row) >= m_params->size())
        return;
    Tessacq_Parameter& parameter = (*m_params)[static_cast<size_t>(row)];
    parameter.UpdateValues();
    const auto [window, editor] = EditorFor(parameter);
    if (!editor)
        return; // the previous editor stays, bound as it was
    editor->DisplayHelp(parameter);
    if (currentEditor_ && currentEditor_ != editor)
        currentEditor_->ClearControl();
    ShowHideControls(window);
    currentEditor_ = editor;
    editor->InitControl(parameter.objectHandler_, Tools::ToWx(parameter.GetName()), parameter.paramId_, true,
                        false);
    // Bound, the editor may have grown for the digits of its range, and a slider then gives way to it.
    mainSizer_->Layout();
    window->Layout();
}

void ParamsListView::ShowHideControls(wxWindow* shown)
{
    for (wxWindow* editor : std::initializer_list<wxWindow*>{comboEditor_, textEditor_, spinEditor_,
                                                             sliderEditor_, floatEditor_})
        editingSizer_->Show(editor, editor == shown);
    editingSizer_->Layout();
    mainSizer_->Layout();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
