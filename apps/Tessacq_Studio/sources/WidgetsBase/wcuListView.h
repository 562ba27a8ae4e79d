#pragma once

#include <wx/listctrl.h>

#include <vector>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A list with a simple border that can fit its columns and tell which editable cell was clicked.
class wcuListView : public wxListView {
public:
    static constexpr int kNoColumn = -1;

    wcuListView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT | wxLC_SINGLE_SEL,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);

    void AddEditableCol(int column);
    /// The editable column under the last left click, or kNoColumn.
    int GetEditingColumn() const { return editingColumn_; }
    /// Makes the edit rectangle the cell of the event's item in the editing column; false without one.
    bool EditColumn(const wxListEvent& event);
    const wxRect& GetEditRectangle() const { return editRectangle_; }

    /// Makes room for the header and every cell, plus `margin`. Answers the new width.
    int AdjustColumnWidthToBestSize(int column, int margin);
    /// Fits every column, and stretches the last one over the room that is left.
    void AdjustAllColumnWidthToBestSize(int margin);

    /// Takes selection and focus from the first selected item.
    void ClearSelection();

private:
    void OnLeftDown(wxMouseEvent& event);
    int ColumnAt(int x) const;

    std::vector<int> editableColumns_;
    int editingColumn_ = kNoColumn;
    wxRect editRectangle_;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
