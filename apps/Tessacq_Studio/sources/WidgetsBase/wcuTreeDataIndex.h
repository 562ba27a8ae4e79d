#pragma once

#include <wx/treebase.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Ties a tree item to an entry of its owner's list.
class wcuTreeDataIndex : public wxTreeItemData {
public:
    explicit wcuTreeDataIndex(int index) : index_(index) {}

    int GetIndex() const { return index_; }

private:
    int index_;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
