// A tree whose nodes hold windows: each node is a row that opens and closes over its windows.
#pragma once

#include <wx/scrolwin.h>

#include <vector>

class wxCollapsiblePane;
class wxCollapsiblePaneEvent;
class wxSizer;

namespace Zendrel::TessacqStudio::WidgetsBase {

/// A node of a TreeMultiCtrl; valid until the tree is emptied.
class TreeMultiItem {
public:
    TreeMultiItem() = default;
    bool IsOk() const { return index_ >= 0; }

private:
    friend class TreeMultiCtrl;
    explicit TreeMultiItem(int index) : index_(index) {}
    int index_ = -1;
};

/// One level of nodes, each with a caption and the windows appended to it, one under the other. It
/// scrolls when the open nodes need more room than it has. GUI thread only.
class TreeMultiCtrl : public wxScrolledWindow {
public:
    TreeMultiCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxBORDER_SIMPLE,
                  const wxString& name = "wxTreeMultiCtrl");

    /// A new node at the end, open. `name` is for the caller's use.
    TreeMultiItem AddRoot(const wxString& caption, const wxString& name = {});
    /// Moves `window`, a child of this tree, under the node, indented by `frontSpacing` pixels.
    void AppendWindow(const TreeMultiItem& item, wxWindow* window, const wxString& name = {},
                      int frontSpacing = 8, int topSpacing = 0);
    /// Destroys every node with its windows.
    void DeleteAllItems();
    void Collapse(const TreeMultiItem& item);
    void Expand(const TreeMultiItem& item);
    /// There is one level of nodes, so `recursive` changes nothing.
    void CollapseNodes(bool recursive = false);
    void ExpandNodes(bool recursive = false);
    bool IsExpanded(const TreeMultiItem& item) const;
    int GetNodeCount() const { return static_cast<int>(nodes_.size()); }
    /// The nodes, in order.
    std::vector<TreeMultiItem> GetRoots() const;
    wxString GetCaption(const TreeMultiItem& item) const;
    /// The windows of a node, in order.
    std::vector<wxWindow*> GetWindows(const TreeMultiItem& item) const;

private:
    struct Node {
        wxCollapsiblePane* pane;
        wxSizer* windows;
        /// The toolkit does not give the pane's label back.
        wxString caption;
    };

    void Relayout();
    void OnPaneChanged(wxCollapsiblePaneEvent& event);

    wxSizer* nodeSizer_;
    std::vector<Node> nodes_;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
