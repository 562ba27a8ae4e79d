#include "WidgetsBase/wcuListView.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

/// Kept free at the right for a scroll bar.
constexpr int kScrollBarRoom = 22;

} // namespace

wcuListView::wcuListView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxValidator& validator, const wxString& name)
    : wxListView(parent, id, pos, size, (style & ~wxBORDER_MASK) | wxBORDER_SIMPLE, validator, name)
{
}

void wcuListView::AddEditableCol(int column)
{
    if (editableColumns_.empty())
        Bind(wxEVT_LEFT_DOWN, &wcuListView::OnLeftDown, this);
    editableColumns_.push_back(column);
}

bool wcuListView::EditColumn(const wxListEvent& event)
{
    if (editingColumn_ == kNoColumn)
        return false;

    GetItemRect(event.GetIndex(), editRectangle_, wxLIST_RECT_BOUNDS);
    editRectangle_.x = 0;
    for (int column = 0; column < std::min(editingColumn_, GetColumnCount()); ++column)
        editRectangle_.x += GetColumnWidth(column);
    editRectangle_.width = editingColumn_ < GetColumnCount() ? GetColumnWidth(editingColumn_) : 0;
    return true;
}

int wcuListView::AdjustColumnWidthToBestSize(int column, int margin)
{
    SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    const int headerWidth = GetColumnWidth(column);
    SetColumnWidth(column, wxLIST_AUTOSIZE);
    const int contentWidth = GetColumnWidth(column);

    SetColumnWidth(column, margin + std::max(headerWidth, contentWidth));
    return GetColumnWidth(column);
}

void wcuListView::AdjustAllColumnWidthToBestSize(int margin)
{
    const int last = GetColumnCount() - 1;
    if (last < 0)
        return;

    int othersWidth = 0;
    for (int column = 0; column < last; ++column)
        othersWidth += AdjustColumnWidthToBestSize(column, margin);
    const int lastWidth = AdjustColumnWidthToBestSize(last, 0);
    SetColumnWidth(last, std::max(lastWidth, GetSize().x - othersWidth - kScrollBarRoom));
}

void wcuListView::ClearSelection()
{
    if (const long item = GetFirstSelected(); item != wxNOT_FOUND)
        SetItemState(item, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void wcuListView::OnLeftDown(wxMouseEvent& event)
{
    const int column = ColumnAt(event.GetX());
    editingColumn_ = std::ranges::count(editableColumns_, column) > 0 ? column : kNoColumn;
    event.Skip();
}

/// The line between two columns belongs to the left one.
int wcuListView::ColumnAt(int x) const
{
    for (int column = 0, left = 0; column < GetColumnCount(); left += GetColumnWidth(column++)) {
        if (x >= left && x <= left + GetColumnWidth(column))
            return column;
    }
    return kNoColumn;
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
