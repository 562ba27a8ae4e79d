#include "Acquisition/Widgets/InputOutputPanel.h"

#include "Acquisition/Widgets/TqComboBox.h"
#include "Acquisition/Widgets/TqIOInfo.h"
#include "Tools/Text.h"
#include "WidgetsBase/wcuListView.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;
using WidgetsBase::TreeMultiItem;
using WidgetsBase::wcuListView;

const wxSize kTreeMinSize{400, 160};
/// Two rows of a connector list: the least to which a tree shrinks on a short screen.
constexpr int kTreeLeastHeightPx = 80;
constexpr int kNarrowControlPx = 100;
constexpr int kWideControlPx = 170;
constexpr int kListWidthPx = 330;
constexpr int kListBaseHeightPx = 50;
constexpr int kListRowHeightPx = 15;
constexpr int kListFrontSpacingPx = 8;
constexpr int kColumnMarginPx = 10;
constexpr int kListPaddingPx = 12;

enum Column : int { kIndexColumn, kPinNameColumn, kFunctionColumn, kStateColumn };

/// The parameters of one line, by control, as element names and ids.
struct LineParameter {
    const char* nameFormat;
    TqParamId baseId;
};

struct SideParameters {
    LineParameter config;
    LineParameter style;
    LineParameter state;
};

constexpr SideParameters kInputParameters{
    {"InputConfig:%d", TQ_InputConfig}, {"InputStyle:%d", TQ_InputStyle}, {"InputState:%d", TQ_InputState}};
constexpr SideParameters kOutputParameters{{"OutputConfig:%d", TQ_OutputConfig},
                                           {"OutputStyle:%d", TQ_OutputStyle},
                                           {"OutputState:%d", TQ_OutputState}};
constexpr LineParameter kSetSignal{"SetSignal:%d", TQ_SetSignal};
constexpr LineParameter kResetSignal{"ResetSignal:%d", TQ_ResetSignal};

void BindToLine(TqComboBox* control, const ObjectHandler* handler, const LineParameter& parameter, int line)
{
    control->InitControl(handler, wxString::Format(parameter.nameFormat, line), parameter.baseId + line, true,
                         true);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(InputOutputPanel, wxPanel);

InputOutputPanel::InputOutputPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
{
    Create(parent, id, pos, size, style);
}

bool InputOutputPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                              long style)
{
    WidgetsBase::BlockEvents(*this);
    if (!wxPanel::Create(parent, id, pos, size, style))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre();
    info_ = nullptr;
    noEditableLine = true;
    return true;
}

void InputOutputPanel::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    tree_ = new WidgetsBase::TreeMultiCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE,
                                           "wxTreeMultiCtrl");
    tree_->SetMinSize(kTreeMinSize);
    tree_->SetBackgroundColour(*wxWHITE);
    sizer->Add(tree_, 1, wxEXPAND | wxALL, kBorder);

    firstRow_ = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(firstRow_, 0, wxEXPAND | wxALL, kBorder);
    AddGroup(firstRow_, _("Config"), configCtrl_, kConfigId, kNarrowControlPx, wxALIGN_RIGHT, 1);
    firstRow_->AddSpacer(kBorder);
    AddGroup(firstRow_, _("Style"), styleCtrl_, kStyleId, kNarrowControlPx, wxALIGN_RIGHT, 1);
    firstRow_->AddSpacer(kBorder);
    stateGroup_ =
        AddGroup(firstRow_, _("State"), stateCtrl_, kStateId, kNarrowControlPx, wxALIGN_CENTER_HORIZONTAL, 0);

    secondRow_ = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(secondRow_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    AddGroup(secondRow_, _("SetSignal"), setSignalCtrl_, kSetSignalId, kWideControlPx,
             wxALIGN_CENTER_HORIZONTAL, 0);
    secondRow_->AddSpacer(2 * kBorder);
    AddGroup(secondRow_, _("ResetSignal"), resetSignalCtrl_, kResetSignalId, kWideControlPx,
             wxALIGN_CENTER_HORIZONTAL, 0);
}

wxStaticBoxSizer* InputOutputPanel::AddGroup(wxSizer* row, const wxString& label, TqComboBox*& control,
                                             wxWindowID id, int widthPx, int flags, int proportion)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, label);
    control = new TqComboBox(group->GetStaticBox(), id, {}, wxDefaultPosition, wxSize(widthPx, -1), 0,
                             nullptr, wxCB_READONLY);
    group->Add(control, proportion, flags | wxALL, kBorder);
    row->Add(group, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return group;
}

std::vector<TqComboBox*> InputOutputPanel::Controls() const
{
    return {configCtrl_, styleCtrl_, stateCtrl_, setSignalCtrl_, resetSignalCtrl_};
}

void InputOutputPanel::InitControls(TqIOInfo* info, Tools::Observer* observer)
{
    ReleaseModel();
    info_ = info;
    configCtrl_->m_useFilter = info_ && info_->IsCameraLinkEventSignalingAvailable();
    EnableControls(false);
    if (observer) {
        for (TqComboBox* control : Controls())
            control->AddObserver(observer);
    }
    if (info_) {
        for (const auto& connector : info_->GetConnectors()) {
            const TreeMultiItem node = tree_->AddRoot(Tools::ToWx(connector->name) + " connector", "");
            InsertConnectorListCtrl(node, *connector);
        }
    }
    tree_->CollapseNodes(false);

    const bool input = !info_ || info_->isInput;
    firstRow_->Show(stateGroup_, !input);
    secondRow_->ShowItems(!input);
    GetSizer()->Show(secondRow_, !input);
    if (input) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Layout();
}

void InputOutputPanel::ShrinkTree(int byPx)
{
    const wxSize least = tree_->GetMinSize();
    tree_->SetMinSize(wxSize(least.x, std::max(kTreeLeastHeightPx, least.y - byPx)));
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
}

void InputOutputPanel::ReleaseModel()
{
    // The lists hold the model's connectors, and the controls its parameters.
    tree_->DeleteAllItems();
    tree_->Refresh();
    connectorLists_.clear();
    for (TqComboBox* control : Controls())
        control->ClearControl();
    info_ = nullptr;
}

void InputOutputPanel::InsertConnectorListCtrl(const TreeMultiItem& node, TqConnectorInfo& connector)
{
    const int height = kListBaseHeightPx + kListRowHeightPx * static_cast<int>(connector.size());
    auto* list = new wcuListView(tree_, wxID_ANY, wxDefaultPosition, wxSize(kListWidthPx, height),
                                 wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "listctrl");
    list->InsertColumn(kIndexColumn, "Index");
    list->InsertColumn(kPinNameColumn, "PinName");
    list->InsertColumn(kFunctionColumn, "Function");
    list->InsertColumn(kStateColumn, "State");
    for (size_t row = 0; row < connector.size(); ++row) {
        const long item = list->InsertItem(static_cast<long>(row), wxString::Format("%d", connector[row]));
        SetItemValues(list, item, connector);
        list->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(&connector));
    }
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &InputOutputPanel::OnItemSelected, this, list->GetId());
    list->AdjustAllColumnWidthToBestSize(kColumnMarginPx);
    // The height above is a minimum: the theme's rows may be taller, and the header is about one row.
    wxRect row;
    if (list->GetItemCount() > 0 && list->GetItemRect(0, row)) {
        const int rowsPx = row.height * (list->GetItemCount() + 1) + kListPaddingPx;
        list->SetMinSize(wxSize(kListWidthPx, std::max(height, rowsPx)));
    }
    tree_->AppendWindow(node, list, "", kListFrontSpacingPx, 0);
    connectorLists_.push_back(list);
}

bool InputOutputPanel::IsLineOfItsSide(const TqConnectorInfo& connector, int line) const
{
    return info_->isInput ? connector.IsInput(line) : connector.IsOutput(line);
}

void InputOutputPanel::SetItemValues(wcuListView* list, long row, const TqConnectorInfo& connector)
{
    const int line = connector[row];
    list->SetItem(row, kPinNameColumn, Tools::ToWx(connector.GetPinName(line)));
    list->SetItem(row, kFunctionColumn, Tools::ToWx(connector.GetFunction(line)));
    const bool shown = connector.isInput ? connector.IsInput(line) : connector.IsOutput(line);
    list->SetItem(row, kStateColumn, shown ? Tools::ToWx(connector.GetState(line)) : wxString());
}

void InputOutputPanel::RemoveSelection(wxWindowID listId)
{
    for (wcuListView* list : connectorLists_) {
        if (list->GetId() != listId)
            list->ClearSelection();
    }
}

void InputOutputPanel::OnItemSelected(wxListEvent& event)
{
    RemoveSelection(event.GetId());
    auto* list = dynamic_cast<wcuListView*>(event.GetEventObject());
    if (!list || !info_)
        return;
    const long row = event.GetIndex();
    auto* connector = reinterpret_cast<TqConnectorInfo*>(list->GetItemData(row));
    const int line = (*connector)[row];
    if (connector->IsReadOnly(line)) {
        ClearControls();
        return;
    }
    noEditableLine = false;
    const SideParameters& side = info_->isInput ? kInputParameters : kOutputParameters;
    BindToLine(configCtrl_, info_, side.config, line);
    BindToLine(styleCtrl_, info_, side.style, line);
    BindToLine(stateCtrl_, info_, side.state, line);
    if (!info_->isInput) {
        BindToLine(setSignalCtrl_, info_, kSetSignal, line);
        BindToLine(resetSignalCtrl_, info_, kResetSignal, line);
    }
    EnableControls(IsLineOfItsSide(*connector, line));
}

void InputOutputPanel::EnableControls(bool enable)
{
    const bool on = enable && !noEditableLine;
    for (TqComboBox* control : Controls()) {
        if (on) {
            control->Enable(!control->m_disabled);
        } else {
            control->Enable(false);
            control->MakeEmpty();
        }
    }
}

void InputOutputPanel::ClearControls()
{
    for (TqComboBox* control : Controls())
        control->Enable(false);
    configCtrl_->MakeEmpty();
    noEditableLine = true;
}

void InputOutputPanel::Update(Tools::Broadcaster* source)
{
    if (connectorLists_.empty()) {
        EnableControls(false);
        return;
    }
    wcuListView* selectedList = nullptr;
    for (wcuListView* list : connectorLists_) {
        if (list->GetFirstSelected() != -1)
            selectedList = list;
        for (long row = 0; row < list->GetItemCount(); ++row)
            SetItemValues(list, row, *reinterpret_cast<TqConnectorInfo*>(list->GetItemData(row)));
    }
    if (!selectedList) {
        EnableControls(false);
        return;
    }
    const long row = selectedList->GetFirstSelected();
    const auto& connector = *reinterpret_cast<TqConnectorInfo*>(selectedList->GetItemData(row));
    if (!IsLineOfItsSide(connector, connector[row])) {
        EnableControls(false);
        return;
    }
    EnableControls(true);
    ResetControls(source);
}

void InputOutputPanel::ResetControls(Tools::Broadcaster* source)
{
    if (noEditableLine)
        return;
    for (TqComboBox* control : Controls())
        ResetOneControl(source, control);
}

void InputOutputPanel::ResetOneControl(Tools::Broadcaster* source, TqControlInterface* control)
{
    auto* window = dynamic_cast<wxWindow*>(control);
    if (static_cast<Tools::Broadcaster*>(control) == source)
        return;
    if (!source && window && window == wxWindow::FindFocus())
        return;
    control->ResetControl();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
