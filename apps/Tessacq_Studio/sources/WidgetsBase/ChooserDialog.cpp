#include "WidgetsBase/ChooserDialog.h"

#include <wx/weakref.h>

#include <gtk/gtk.h>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

/// How often a dialog that goes looks whether its chooser's work has run.
constexpr guint kPollMs = 20;

int departures = 0;

struct Departure {
    wxWeakRef<wxDialog> dialog;
    /// Compared with the data of pending work, never followed: the dialog owns it.
    const GtkWidget* chooser;
};

gboolean DestroyOnceDone(gpointer data)
{
    const auto& departure = *static_cast<Departure*>(data);
    if (!departure.dialog)
        return G_SOURCE_REMOVE;
    if (g_main_context_find_source_by_user_data(nullptr, const_cast<GtkWidget*>(departure.chooser)))
        return G_SOURCE_CONTINUE;
    departure.dialog->Destroy();
    return G_SOURCE_REMOVE;
}

void Forget(gpointer data)
{
    delete static_cast<Departure*>(data);
    --departures;
}

} // namespace

GtkWidget* FindChooser(GtkWidget* widget)
{
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = FindChooser(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

void DestroyWhenDone::operator()(wxDialog* dialog) const
{
    const GtkWidget* chooser = FindChooser(dialog->GetHandle());
    if (!chooser) {
        dialog->Destroy();
        return;
    }
    dialog->Hide();
    ++departures;
    g_timeout_add_full(G_PRIORITY_DEFAULT, kPollMs, &DestroyOnceDone, new Departure{dialog, chooser},
                       &Forget);
}

bool ChoosersAreGoing()
{
    return departures != 0;
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
