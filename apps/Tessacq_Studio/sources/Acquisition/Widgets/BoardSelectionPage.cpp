#include "Acquisition/Widgets/BoardSelectionPage.h"

#include "Acquisition/SystemConfig.h"
#include "Acquisition/Widgets/ChannelCreationWZ.h"
#include "Acquisition/Widgets/TqComboBox.h"
#include "Tools/Text.h"
#include "WidgetsBase/wcuListView.h"
#include "tessacq_params.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

namespace {

using Tools::ToWx;

constexpr char kNoBoard[] = "There is no suitable frame-grabber in the system.";
constexpr const char* kColumns[] = {"BoardName",   "BoardType",       "DriverIndex",
                                    "PciPosition", "BoardIdentifier", "SerialNumber"};
constexpr int kComboWidth = 150;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(BoardSelectionPage, wxWizardPage);

wxBEGIN_EVENT_TABLE(BoardSelectionPage, wxWizardPage)
    EVT_WIZARD_HELP(wxID_ANY, BoardSelectionPage::OnWzpHelp)
    EVT_LIST_ITEM_SELECTED(BoardSelectionPage::kBoardListId, BoardSelectionPage::OnLcBoardSelection)
    EVT_COMBOBOX(BoardSelectionPage::kTopologyId, BoardSelectionPage::OnCbBoardTopology)
    EVT_COMBOBOX(BoardSelectionPage::kConnectorId, BoardSelectionPage::OnCbBoardConnector)
    EVT_CHECKBOX(BoardSelectionPage::kMosaicId, BoardSelectionPage::OnCkMosaic)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, BoardSelectionPage::OnWzpPageChanging)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, BoardSelectionPage::OnWzpPageChanged)
    EVT_LIST_ITEM_ACTIVATED(BoardSelectionPage::kBoardListId, BoardSelectionPage::OnLcBoardSelection)
wxEND_EVENT_TABLE()

BoardSelectionPage::BoardSelectionPage(ChannelCreationWZ* wizard) : wxWizardPage(wizard), m_wizard(wizard)
{
    CreateControls();
    InitControls();
}

void BoardSelectionPage::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    staticBox_ = new wxStaticBox(this, wxID_ANY, _("Select the frame-grabber and the connector :"));
    auto* box = new wxStaticBoxSizer(staticBox_, wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, 5);

    box->Add(5, 5, 0, wxALL, 5);
    box->Add(
        new wxStaticText(staticBox_, wxID_STATIC,
                         _("The list below shows the frame-grabbers available in the system matching your "
                           "selection.")),
        0, wxALL, 5);
    boardList_ = new WidgetsBase::wcuListView(staticBox_, kBoardListId, wxDefaultPosition, wxSize(500, 200),
                                              wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "listctrl");
    box->Add(boardList_, 1, wxEXPAND | wxALL, 5);

    auto* grid = new wxFlexGridSizer(2, 4, 0, 0);
    box->Add(grid, 0, wxALL, 5);
    topologyLabel_ = new wxStaticText(staticBox_, wxID_STATIC, _("Topology"));
    grid->Add(topologyLabel_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(40, 5, 0, wxALL, 5);
    topologyCombo_ = new TqComboBox(staticBox_, kTopologyId, wxEmptyString, wxDefaultPosition,
                                    wxSize(kComboWidth, -1), 0, nullptr, wxCB_READONLY);
    grid->Add(topologyCombo_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(120, 5, 0, wxALL, 5);
    grid->Add(new wxStaticText(staticBox_, wxID_STATIC, _("Connector")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              5);
    grid->Add(40, 5, 0, wxALL, 5);
    connectorCombo_ = new TqComboBox(staticBox_, kConnectorId, wxEmptyString, wxDefaultPosition,
                                     wxSize(kComboWidth, -1), 0, nullptr, wxCB_READONLY);
    grid->Add(connectorCombo_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mosaicCheckBox_ = new wxCheckBox(staticBox_, kMosaicId, _("Mosaic"));
    grid->Add(mosaicCheckBox_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Only the connectors that the board offers; a value outside them gives way to the first.
    connectorCombo_->m_addCurrentValue = false;
    top->Fit(this);
}

void BoardSelectionPage::InitControls()
{
    for (size_t column = 0; column < std::size(kColumns); ++column)
        boardList_->InsertColumn(static_cast<long>(column), kColumns[column]);
    boardList_->AdjustAllColumnWidthToBestSize(0);
}

void BoardSelectionPage::InsertBoard(long row, const Tessacq_BoardConfig& board)
{
    boardList_->InsertItem(row, ToWx(board.boardName_));
    boardList_->SetItem(row, 1, ToWx(board.boardType_));
    boardList_->SetItem(row, 2, wxString::Format("%d", board.driverIndex_));
    boardList_->SetItem(row, 3, wxString::Format("0x%x", board.pciPosition_));
    boardList_->SetItem(row, 4, ToWx(board.boardIdentifier_));
    boardList_->SetItem(row, 5, wxString::Format("%d", board.serialNumber_));
    boardList_->SetItemData(row, board.driverIndex_);
}

void BoardSelectionPage::OnWzpPageChanged(wxWizardEvent& event)
{
    event.Skip();
    if (!event.GetDirection())
        return;
    boardList_->DeleteAllItems();
    topologyCombo_->Clear();
    connectorCombo_->Clear();
    const SystemConfig& system = *SystemConfig::GetInstance();
    long rows = 0;
    while (const Tessacq_BoardConfig* board = system.GetCompatibleBoardConfig(static_cast<unsigned>(rows))) {
        InsertBoard(rows, *board);
        ++rows;
    }
    if (rows == 0) {
        DisplayCompatibleBoardsList();
        return;
    }
    m_noBoard = false;
    boardList_->AdjustAllColumnWidthToBestSize(0);
    m_selectedRow = 0;
    boardList_->Select(0);
    m_wizard->m_creationInfo.driverIndex_ = static_cast<int>(boardList_->GetItemData(0));
    topologyCombo_->Enable();
    connectorCombo_->Enable();
    mosaicCheckBox_->Enable();
    UpdateControls();
    m_wizard->EnableForward(true);
}

void BoardSelectionPage::DisplayCompatibleBoardsList()
{
    topologyCombo_->Disable();
    connectorCombo_->Disable();
    mosaicCheckBox_->Show(m_wizard->m_mosaicAllowed && m_wizard->m_sourceType == BoardFamily::Pellian);
    mosaicCheckBox_->Disable();
    topologyLabel_->Disable();
    topologyLabel_->Hide();
    topologyCombo_->Hide();
    boardList_->InsertItem(0, kNoBoard);
    boardList_->SetColumnWidth(0, wxLIST_AUTOSIZE);
    m_noBoard = true;
    m_wizard->EnableForward(false);
    Layout();
}

const ObjectHandler* BoardSelectionPage::SelectedBoard() const
{
    const SystemConfig& system = *SystemConfig::GetInstance();
    const Tessacq_BoardConfig* board = system.GetCompatibleBoardConfig(static_cast<unsigned>(m_selectedRow));
    if (!board || board->driverIndex_ < 0 ||
        static_cast<size_t>(board->driverIndex_) >= system.boardHandlers_.size())
        return nullptr;
    return &system.boardHandlers_[static_cast<size_t>(board->driverIndex_)];
}

void BoardSelectionPage::UpdateControls()
{
    topologyCombo_->Clear();
    if (const ObjectHandler* board = SelectedBoard())
        topologyCombo_->InitControl(board, "BoardTopology", TQ_BoardTopology, false, false);
    const bool usable = topologyCombo_->IsEnabled() && topologyCombo_->IsBound();
    topologyLabel_->Enable(usable);
    topologyLabel_->Show(usable);
    topologyCombo_->Show(usable);
    UpdateSourceControl();
    Layout();
}

void BoardSelectionPage::UpdateSourceControl()
{
    connectorCombo_->Clear();
    if (const ObjectHandler* board = SelectedBoard())
        connectorCombo_->InitControl(board, "Connector", TQ_Connector, false, false);
    EnableConnectors();
}

void BoardSelectionPage::EnableConnectors()
{
    if (m_wizard->m_sourceType == BoardFamily::Pellian) {
        mosaicCheckBox_->Show(m_wizard->m_mosaicAllowed);
    } else {
        mosaicCheckBox_->Hide();
        connectorCombo_->Enable();
    }
    CameraSourceCreationInfo& info = m_wizard->m_creationInfo;
    if (mosaicCheckBox_->IsShown() && mosaicCheckBox_->GetValue()) {
        connectorCombo_->Disable();
        info.allConnectors_ = true;
        return;
    }
    connectorCombo_->Enable();
    info.allConnectors_ = false;
    if (!connectorCombo_->IsListEmpty())
        connectorCombo_->SetSelection(0);
    info.connector_ = Tools::FromWx(connectorCombo_->GetStringSelection());
}

void BoardSelectionPage::DisplayBoardTopic(const wxString& /*topic*/) {}

void BoardSelectionPage::OnWzpHelp(wxWizardEvent& event)
{
    event.Skip();
}

void BoardSelectionPage::OnLcBoardSelection(wxListEvent& event)
{
    if (m_noBoard)
        return;
    if (const long row = event.GetIndex(); row != m_selectedRow) {
        m_selectedRow = static_cast<int>(row);
        m_wizard->m_creationInfo.driverIndex_ = static_cast<int>(boardList_->GetItemData(row));
        UpdateControls();
    }
    if (event.GetEventType() == wxEVT_LIST_ITEM_ACTIVATED)
        m_wizard->GoForward();
}

void BoardSelectionPage::OnCbBoardTopology(wxCommandEvent& /*event*/)
{
    if (topologyCombo_->ApplyValue())
        UpdateSourceControl();
    wxString topic = "Topology";
    if (topologyCombo_->IsShown())
        topic += "::" + topologyCombo_->GetStringSelection();
    DisplayBoardTopic(topic);
}

void BoardSelectionPage::OnCbBoardConnector(wxCommandEvent& /*event*/)
{
    m_wizard->m_creationInfo.connector_ = Tools::FromWx(connectorCombo_->GetStringSelection());
    DisplayBoardTopic("Connector");
}

void BoardSelectionPage::OnCkMosaic(wxCommandEvent& /*event*/)
{
    EnableConnectors();
}

void BoardSelectionPage::OnWzpPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection()) {
        m_wizard->EnableForward(true);
        return;
    }
    if (m_noBoard) {
        event.Veto();
        return;
    }
    m_wizard->m_finished = true;
    m_wizard->UpdateCameraFolderInConfig();
}

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
