#pragma once

#include "WidgetsBase/WindowHelpers.h"

#include <wx/listctrl.h>
#include <wx/wizard.h>

class wxCheckBox;
class wxStaticBox;
class wxStaticText;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wcuListView;
}

namespace Zendrel::TessacqStudio::Acquisition {
class ObjectHandler;
struct Tessacq_BoardConfig;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class ChannelCreationWZ;
class TqComboBox;

/// The last page of the source wizard: the installed boards that suit the source type, the topology
/// and connector of the one chosen, or all its connectors at once. Finish is refused while no board
/// suits. A topology is written to the board as soon as it is chosen.
class BoardSelectionPage : public wxWizardPage, public WidgetsBase::WindowResources {
public:
    static constexpr wxWindowID kBoardListId = 10020;
    static constexpr wxWindowID kTopologyId = 10021;
    static constexpr wxWindowID kConnectorId = 10022;
    static constexpr wxWindowID kMosaicId = 10023;

    BoardSelectionPage() = default;
    explicit BoardSelectionPage(ChannelCreationWZ* wizard);

    wxWizardPage* GetPrev() const override { return m_prev; }
    wxWizardPage* GetNext() const override { return nullptr; }

    WidgetsBase::wcuListView* GetBoardList() const { return boardList_; }
    TqComboBox* GetTopologyCombo() const { return topologyCombo_; }
    TqComboBox* GetConnectorCombo() const { return connectorCombo_; }
    wxCheckBox* GetMosaicCheckBox() const { return mosaicCheckBox_; }

    /// Set by the wizard.
    wxWizardPage* m_prev = nullptr;
    /// The row whose board is in use.
    int m_selectedRow = 0;
    /// The list shows that no board suits.
    bool m_noBoard = false;

private:
    void CreateControls();
    void InitControls();
    void InsertBoard(long row, const Tessacq_BoardConfig& board);
    void DisplayCompatibleBoardsList();
    /// The board of the row in use; null when there is none.
    const ObjectHandler* SelectedBoard() const;
    void UpdateControls();
    void UpdateSourceControl();
    void EnableConnectors();
    void DisplayBoardTopic(const wxString& topic);

    void OnWzpHelp(wxWizardEvent& event);
    void OnLcBoardSelection(wxListEvent& event);
    void OnCbBoardTopology(wxCommandEvent& event);
    void OnCbBoardConnector(wxCommandEvent& event);
    void OnCkMosaic(wxCommandEvent& event);
    void OnWzpPageChanging(wxWizardEvent& event);
    void OnWzpPageChanged(wxWizardEvent& event);

    wxStaticBox* staticBox_ = nullptr;
    WidgetsBase::wcuListView* boardList_ = nullptr;
    wxStaticText* topologyLabel_ = nullptr;
    TqComboBox* topologyCombo_ = nullptr;
    TqComboBox* connectorCombo_ = nullptr;
    wxCheckBox* mosaicCheckBox_ = nullptr;
    ChannelCreationWZ* m_wizard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(BoardSelectionPage);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
