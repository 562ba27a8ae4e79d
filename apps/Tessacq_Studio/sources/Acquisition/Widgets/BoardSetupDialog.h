// The dialog that lists the installed boards, shows their identity and renames them.
#pragma once

#include "Acquisition/Tessacq_Parameter.h"
#include "WidgetsBase/SingleDialog.h"
#include "WidgetsBase/WindowHelpers.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxListEvent;
class wxMenu;
class wxSizer;

namespace Zendrel::TessacqStudio::WidgetsBase {
class wcuListView;
}

namespace Zendrel::TessacqStudio::Acquisition::Widgets {

class SingleGridControlsPanel;

/// "Board Information": the boards by name and type, and the identity of the selected one. Editing a
/// name in the list writes it to the board. One instance, modeless; closing it only hides it.
/// GUI thread only.
class BoardSetupDialog : public wxDialog,
                         public WidgetsBase::WindowResources,
                         public WidgetsBase::SingleDialog<BoardSetupDialog> {
public:
    static constexpr char kClassName[] = "BoardSetupDialog";
    static constexpr wxWindowID kDialogId = 10000;
    static constexpr wxWindowID kBoardListId = 10001;
    static constexpr wxWindowID kGridId = 10002;
    static constexpr wxWindowID kRenameId = 6030;
    /// What the board's name field holds.
    static constexpr size_t kMaxNameBytes = 16;

    BoardSetupDialog() = default;
    ~BoardSetupDialog() override;

    WidgetsBase::wcuListView* GetBoardList() const { return boardList_; }
    SingleGridControlsPanel* GetGrid() const { return grid_; }
    wxMenu* GetContextMenu() const { return contextMenu_.get(); }

private:
    friend class WidgetsBase::SingleDialog<BoardSetupDialog>;

    explicit BoardSetupDialog(wxWindow* parent);
    bool Create(wxWindow* parent);
    void CreateControls();
    void InitControls();
    int DriverIndexOf(long row) const;

    void OnSelectBoard(wxListEvent& event);
    void OnBeginLabelEdit(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnContextMenu(wxListEvent& event);
    void OnRename(wxCommandEvent& event);

    wxSizer* topSizer_ = nullptr;
    WidgetsBase::wcuListView* boardList_ = nullptr;
    wxSizer* informationSizer_ = nullptr;
    SingleGridControlsPanel* grid_ = nullptr;
    std::vector<int> rejectList_;
    std::vector<Tessacq_Parameter> parameters_;
    std::unique_ptr<wxMenu> contextMenu_;

    wxDECLARE_DYNAMIC_CLASS(BoardSetupDialog);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Zendrel::TessacqStudio::Acquisition::Widgets
