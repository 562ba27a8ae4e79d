#include "Acquisition/Widgets/BoardSetupDialog.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Tessacq_ParameterFactory.h"
#include "Acquisition/Widgets/InputOuputControlDLG.h"
#include "Acquisition/Widgets/SingleGridControlsPanel.h"
#include "Tools/Exception.h"
#include "Tools/Text.h"
#include "WidgetsBase/MessageDialog.h"
#include "WidgetsBase/wcuListView.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <tessacq_params.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {
namespace {

using WidgetsBase::kBorder;

const wxSize kDialogSize{400, 300};
const wxSize kListSize{320, 120};
const wxSize kFirstGridSize{100, 30};
const wxSize kGridSize{100, 220};
constexpr int kColumnMarginPx = 10;
constexpr unsigned kBoardCategory = 16;
constexpr long kMessageStyle = wxOK | wxCENTRE | wxICON_EXCLAMATION;

enum Column : int { kNameColumn, kTypeColumn };

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(BoardSetupDialog, wxDialog);

wxBEGIN_EVENT_TABLE(BoardSetupDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(BoardSetupDialog::kBoardListId, BoardSetupDialog::OnSelectBoard)
    EVT_LIST_BEGIN_LABEL_EDIT(BoardSetupDialog::kBoardListId, BoardSetupDialog::OnBeginLabelEdit)
    EVT_LIST_END_LABEL_EDIT(BoardSetupDialog::kBoardListId, BoardSetupDialog::OnEndLabelEdit)
    EVT_LIST_ITEM_ACTIVATED(BoardSetupDialog::kBoardListId, BoardSetupDialog::OnItemActivated)
    EVT_LIST_ITEM_RIGHT_CLICK(BoardSetupDialog::kBoardListId, BoardSetupDialog::OnContextMenu)
    EVT_MENU(BoardSetupDialog::kRenameId, BoardSetupDialog::OnRename)
wxEND_EVENT_TABLE()

BoardSetupDialog::BoardSetupDialog(wxWindow* parent)
{
    Create(parent);
}

BoardSetupDialog::~BoardSetupDialog() = default;

bool BoardSetupDialog::Create(wxWindow* parent)
{
    WidgetsBase::BlockEvents(*this);
    if (!wxDialog::Create(parent, kDialogId, _("Board Information"), wxDefaultPosition, kDialogSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    CreateControls();
    WidgetsBase::FitAndCentre(*this);
    return true;
}

void BoardSetupDialog::CreateControls()
{
    topSizer_ = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer_);

    auto* boards = new wxStaticBoxSizer(wxVERTICAL, this, _("Boards"));
    topSizer_->Add(boards, 1, wxEXPAND | wxALL, kBorder);
    boardList_ = new WidgetsBase::wcuListView(boards->GetStaticBox(), kBoardListId, wxDefaultPosition,
                                              kListSize, wxLC_REPORT | wxLC_EDIT_LABELS | wxLC_SINGLE_SEL,
                                              wxDefaultValidator, "listctrl");
    boards->Add(boardList_, 1, wxEXPAND | wxALL, kBorder);

    auto* information = new wxStaticBoxSizer(wxVERTICAL, this, _("Information"));
    informationSizer_ = information;
    topSizer_->Add(information, 1, wxEXPAND | wxALL, kBorder);
    grid_ = new SingleGridControlsPanel(information->GetStaticBox(), kGridId, wxDefaultPosition,
                                        kFirstGridSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    information->Add(grid_, 1, wxEXPAND | wxALL, kBorder);

    InitControls();
}

void BoardSetupDialog::InitControls()
{
    rejectList_ = {TQ_BoardName, TQ_NameBoard, TQ_BoardType};
    boardList_->InsertColumn(kNameColumn, "BoardName");
    boardList_->InsertColumn(kTypeColumn, "BoardType");
    const SystemConfig* config = SystemConfig::GetInstance();
    long row = 0;
    for (const Tessacq_BoardConfig& board : config->boardConfigs_) {
        const long item = boardList_->InsertItem(row++, Tools::ToWx(board.boardName_));
        boardList_->SetItem(item, kTypeColumn, Tools::ToWx(board.boardType_));
        boardList_->SetItemData(item, static_cast<long>(TQ_BOARD + board.driverIndex_));
    }
    boardList_->AdjustAllColumnWidthToBestSize(kColumnMarginPx);
    if (boardList_->GetItemCount() > 0)
        boardList_->Select(0);
}

int BoardSetupDialog::DriverIndexOf(long row) const
{
    return static_cast<int>(static_cast<TqHandle>(boardList_->GetItemData(row)) - TQ_BOARD);
}

void BoardSetupDialog::OnSelectBoard(wxListEvent& event)
{
    Freeze();
    if (grid_) {
        informationSizer_->Detach(grid_);
        grid_->Destroy();
        grid_ = nullptr;
    }
    auto* box = static_cast<wxStaticBoxSizer*>(informationSizer_)->GetStaticBox();
    grid_ = new SingleGridControlsPanel(box, kGridId, wxDefaultPosition, kGridSize,
                                        wxTAB_TRAVERSAL | wxNO_BORDER);
    informationSizer_->Add(grid_, 0, wxEXPAND | wxALL, kBorder);

    const int driverIndex = DriverIndexOf(event.GetIndex());
    const ObjectHandler* board = &SystemConfig::GetInstance()->boardHandlers_.at(driverIndex);
    parameters_ = Tessacq_ParameterFactory().RetrieveParametersByCategory(board, kBoardCategory, rejectList_,
                                                                          false, false);
    grid_->Initialize(nullptr, &parameters_, true);

    informationSizer_->Layout();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Thaw();
}

void BoardSetupDialog::OnBeginLabelEdit(wxListEvent& event)
{
    event.Skip();
}

void BoardSetupDialog::OnEndLabelEdit(wxListEvent& event)
{
    // Escape ends the edit as cancelled: nothing is written.
    if (event.IsEditCancelled())
        return;
    const std::string name = Tools::FromWx(event.GetLabel());
    if (name.size() > kMaxNameBytes) {
        WidgetsBase::ShowMessage(nullptr, "The name of a board is limited to 16 ASCII characters.",
                                 kMessageStyle);
        event.Veto();
        return;
    }
    const int driverIndex = DriverIndexOf(event.GetIndex());
    try {
        SystemConfig* config = SystemConfig::GetInstance();
        config->boardHandlers_.at(driverIndex).SetParam(TQ_NameBoard, name);
        config->RefreshBoardName(driverIndex);
        InputOuputControlDLG::ShowBoardNames();
    } catch (const Zendrel::Exception& error) {
        WidgetsBase::ShowMessage(nullptr, Tools::ToWx(error.What()), kMessageStyle);
        event.Veto();
    }
}

void BoardSetupDialog::OnItemActivated(wxListEvent& event)
{
    event.Skip();
}

void BoardSetupDialog::OnContextMenu(wxListEvent& event)
{
    const wxPoint point = ScreenToClient(boardList_->ClientToScreen(event.GetPoint()));
    if (!contextMenu_) {
        contextMenu_ = std::make_unique<wxMenu>();
        contextMenu_->Append(kRenameId, _("&Rename"));
    }
    PopupMenu(contextMenu_.get(), point);
}

void BoardSetupDialog::OnRename(wxCommandEvent&)
{
    const long row = boardList_->GetFirstSelected();
    if (row != -1)
        boardList_->EditLabel(row);
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
