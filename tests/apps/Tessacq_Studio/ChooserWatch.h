// Watches the chooser of a file or folder dialog that the code under test shows.
#pragma once

#include "WidgetsBase/ChooserDialog.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

#include <functional>
#include <optional>

namespace Testing {

/// Holds a reference on a dialog's chooser, so that it can be looked at after the dialog went, and sees
/// whether GTK still held work for it when it was destroyed.
class ChooserWatch {
public:
    explicit ChooserWatch(wxDialog& dialog)
        : chooser_(
              GTK_WIDGET(g_object_ref(Zendrel::TessacqStudio::WidgetsBase::FindChooser(dialog.GetHandle()))))
    {
        g_signal_connect(chooser_, "destroy", G_CALLBACK(&ChooserWatch::OnDestroy), this);
    }
    ~ChooserWatch()
    {
        if (work_ != 0 && g_main_context_find_source_by_id(nullptr, work_))
            g_source_remove(work_);
        g_signal_handlers_disconnect_by_data(chooser_, this);
        g_object_unref(chooser_);
    }
    ChooserWatch(const ChooserWatch&) = delete;
    ChooserWatch& operator=(const ChooserWatch&) = delete;

    /// Queues work for the chooser as GTK queues its own checks, for a dialog that has none of its own
    /// pending at the time: a timeout with the chooser as its data.
    void QueueWork()
    {
        work_ = g_timeout_add(
            kWorkDelayMs, [](gpointer) { return G_SOURCE_REMOVE; }, chooser_);
    }

    /// Operates a dialog: watches its chooser in `watch`, queues work for it and cancels.
    static std::function<void(wxDialog&)> Cancel(std::optional<ChooserWatch>& watch)
    {
        return [&watch](wxDialog& dialog) {
            watch.emplace(dialog);
            watch->QueueWork();
            dialog.EndModal(wxID_CANCEL);
        };
    }

    bool gone = false;
    /// Whether work for the chooser was still queued when it was destroyed.
    bool leftWork = false;

private:
    static constexpr guint kWorkDelayMs = 100;

    static void OnDestroy(GtkWidget* chooser, ChooserWatch* watch)
    {
        watch->gone = true;
        watch->leftWork = g_main_context_find_source_by_user_data(nullptr, chooser) != nullptr;
    }

    GtkWidget* chooser_;
    guint work_ = 0;
};

} // namespace Testing
