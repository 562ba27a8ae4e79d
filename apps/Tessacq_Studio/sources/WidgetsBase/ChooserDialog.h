// The toolkit's file and folder dialogs, owned so that they go only once GTK is done with them.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <utility>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// Hides a file or folder dialog of the toolkit, and destroys it once the main loop holds no more work
/// for its chooser. GTK's chooser queues work as it is set up: a save dialog looks at its proposed name
/// a moment later. Its destruction does not withdraw that work, and a folder that it still loads keeps
/// it after it was destroyed, so the work would run on a chooser without its widgets, which GTK reports
/// as critical errors. GUI thread only.
struct DestroyWhenDone {
    void operator()(wxDialog* dialog) const;
};

template <class Dialog>
using Chooser = std::unique_ptr<Dialog, DestroyWhenDone>;

template <class Dialog, class... Arguments>
Chooser<Dialog> MakeChooser(Arguments&&... arguments)
{
    return Chooser<Dialog>(new Dialog(std::forward<Arguments>(arguments)...));
}

/// The file chooser among `widget` and its descendants, which holds the state of a file or folder dialog
/// of the toolkit; null when there is none.
GtkWidget* FindChooser(GtkWidget* widget);

/// Whether a dialog that was let go of still waits for its chooser's work.
bool ChoosersAreGoing();

} // namespace Zendrel::TessacqStudio::WidgetsBase
