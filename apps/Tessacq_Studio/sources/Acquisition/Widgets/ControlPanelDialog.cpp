#include "Acquisition/Widgets/ControlPanelDialog.h"

#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceManager.h"
#include "Acquisition/SourceNode.h"
#include "Acquisition/Widgets/LUTPanel.h"
#include "Acquisition/Widgets/SHCPanel.h"
#include "Acquisition/Widgets/SourceControlPanel.h"
#include "Acquisition/Widgets/WBOPanel.h"
#include "Resources/IconCollection.h"
#include "Tools/Exception.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/imaglist.h>
#include <wx/intl.h>

#include <array>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

constexpr char kTitle[] = "Properties";
const wxSize kDialogSize{420, 300};
const wxSize kPageSize{400, 300};

/// In the order of the page kinds, so that a kind's image is kind - 1.
constexpr std::array<const char*, 4> kPageIcons{"camera32x32", "lookuptable", "shadingcorrection",
                                                "whitebalance"};

} // namespace

bool ControlPanelDialog::IsWhiteBalanceDisplayed()
{
    return IsDisplayed() && Existing()->whiteBalancePage_;
}

void ControlPanelDialog::CloseInstance()
{
    if (ControlPanelDialog* dialog = Existing())
        dialog->Reset();
    SingleDialog::CloseInstance();
}

ControlPanelDialog::ControlPanelDialog(wxWindow* parent)
    : ControlPanelDialogBase(parent, wxID_ANY, kTitle, wxDefaultPosition, kDialogSize,
                             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    Bind(wxEVT_LIST_ITEM_SELECTED, &ControlPanelDialog::OnItemSelected, this, kCategoryListId);
    Bind(wxEVT_UPDATE_UI, &ControlPanelDialog::OnUpdateButtons, this, kViewSwitchId);
    Bind(wxEVT_CLOSE_WINDOW, &ControlPanelDialog::OnClose, this);
    Bind(wxEVT_SIZE, &ControlPanelDialog::OnSize, this);

    const wxBitmap& first = Resources::IconCollection::RetrieveIcon(kPageIcons[0]);
    auto* icons = new wxImageList(first.GetWidth(), first.GetHeight(), true);
    for (const char* name : kPageIcons)
        icons->Add(Resources::IconCollection::RetrieveIcon(name));
    categoryList_->AssignImageList(icons, wxIMAGE_LIST_NORMAL);
}

ControlPanelDialog::~ControlPanelDialog() = default;

void ControlPanelDialog::Update(SourceManager* manager)
{
    Freeze();
    Reset();
    sourceManager_ = manager;
    if (sourceManager_) {
        ShowSourceName();
        UpdateAnalysisItems();
        CreateMainPanel();
    }
    Thaw();
}

void ControlPanelDialog::Reset()
{
    categoryList_->DeleteAllItems();
    SetTitle(kTitle);
    RemoveMainPanel();
    sourceManager_ = nullptr;
}

void ControlPanelDialog::ShowSourceName()
{
    if (sourceManager_)
        SetTitle(wxString(kTitle) + " - [" + Tools::ToWx(sourceManager_->GetName()) + "]");
}

void ControlPanelDialog::UpdateAnalysisItems()
{
    const std::vector<SourceItemInfo>& items = sourceManager_->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const long entry =
            categoryList_->InsertItem(static_cast<long>(i), Tools::ToWx(items[i].name_), items[i].type_ - 1);
        categoryList_->SetItemPtrData(entry, reinterpret_cast<wxUIntPtr>(&items[i]));
    }
    if (!items.empty())
        categoryList_->Select(0);
}

const SourceItemInfo* ControlPanelDialog::SelectedItem() const
{
    const long entry = categoryList_->GetFirstSelected();
    if (entry == -1)
        return nullptr;
    return reinterpret_cast<const SourceItemInfo*>(categoryList_->GetItemData(entry));
}

void ControlPanelDialog::CreateMainPanel()
{
    RemoveMainPanel();
    const SourceItemInfo* item = SelectedItem();
    if (!item || !sourceManager_)
        return;
    try {
        BuildPage(*item);
    } catch (const Zendrel::Exception& error) {
        RemoveMainPanel();
        const bool frozen = IsFrozen();
        if (frozen)
            Thaw();
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()), wxOK | wxICON_EXCLAMATION | wxCENTRE);
        if (frozen)
            Freeze();
    }
    FitPage();
}

void ControlPanelDialog::FitPage()
{
    // Pages differ in size: the dialog grows to show all of the new one, and never shrinks under the user.
    // A page made at a fixed size keeps it as its minimum, which may be less than its controls need.
    if (mainPanel_) {
        wxSize page = mainPanel_->GetMinSize();
        page.IncTo(mainPanel_->GetBestSize());
        mainPanel_->SetMinSize(page);
    }
    WidgetsBase::GrowToFit(*this);
}

void ControlPanelDialog::OnSize(wxSizeEvent&)
{
    // The window system grants a grown dialog its size later, and until then the toolkit lays it out at
    // the old one: the page is then cut off rather than squeezed below what its text fields need.
    wxSize size = GetClientSize();
    size.IncTo(GetSizer()->GetMinSize());
    GetSizer()->SetDimension(wxPoint(0, 0), size);
}

void ControlPanelDialog::BuildPage(const SourceItemInfo& item)
{
    CameraSource* source = sourceManager_->GetSource();
    SourceNode* node = sourceManager_->GetSourceNode();
    switch (item.type_) {
    case SourceItemType::Source:
        if (!source || !(source->type_ & SourceType::Camera))
            return;
        sourcePage_ = new SourceControlPanel(this, node);
        InsertMainPanel(sourcePage_);
        sourcePage_->Initialize(source, node);
        break;
    case SourceItemType::ShadingCorrection:
        shadingPage_ = new SHCPanel(this, kSHCPageId, wxDefaultPosition, kPageSize, 0);
        InsertMainPanel(shadingPage_);
        shadingPage_->Initialize(source, node);
        break;
    case SourceItemType::LookupTable:
        lookupTablePage_ = new LUTPanel(this, kLUTPageId, wxDefaultPosition, kPageSize, 0);
        InsertMainPanel(lookupTablePage_);
        lookupTablePage_->Initialize(source, node);
        break;
    case SourceItemType::WhiteBalance:
        whiteBalancePage_ = new WBOPanel(this, kWBOPageId, _("WhiteBalance"), wxDefaultPosition, kPageSize,
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
        InsertMainPanel(whiteBalancePage_);
        whiteBalancePage_->Initialize(source, node);
        break;
    default: break;
    }
}

void ControlPanelDialog::OnItemSelected(wxListEvent&)
{
    Freeze();
    CreateMainPanel();
    NotifyObservers(Tools::UpdateType::Refresh);
    Thaw();
}

void ControlPanelDialog::RemoveMainPanel()
{
    if (sourcePage_)
        sourcePage_->CleanBroadcaster();
    if (lookupTablePage_)
        lookupTablePage_->CleanBroadcaster();
    if (whiteBalancePage_)
        whiteBalancePage_->CleanBroadcaster();
    ControlPanelDialogBase::RemoveMainPanel();
    sourcePage_ = nullptr;
    shadingPage_ = nullptr;
    lookupTablePage_ = nullptr;
    whiteBalancePage_ = nullptr;
}

void ControlPanelDialog::HandleOnAllSettings(wxCommandEvent&)
{
    Freeze();
    try {
        if (sourcePage_)
            sourcePage_->ChangeView();
        if (lookupTablePage_)
            lookupTablePage_->ChangeView();
    } catch (const Zendrel::Exception& error) {
        Thaw();
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()), wxOK | wxICON_EXCLAMATION | wxCENTRE);
        return;
    }
    FitPage();
    Thaw();
}

void ControlPanelDialog::HandleOnHelp(wxCommandEvent&)
{
    if (sourcePage_)
        sourcePage_->DisplayHelp({}, true);
}

void ControlPanelDialog::OnUpdateButtons(wxUpdateUIEvent& event)
{
    event.Enable(sourcePage_ || (lookupTablePage_ && lookupTablePage_->HasExpertView()));
}

void ControlPanelDialog::OnClose(wxCloseEvent& event)
{
    // The observers hear of it while the dialog is still on the screen.
    event.Skip();
    NotifyObservers(Tools::UpdateType::Refresh);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
