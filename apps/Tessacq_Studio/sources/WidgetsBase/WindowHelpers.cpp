#include "WidgetsBase/WindowHelpers.h"

#include "Resources/IconCollection.h"
#include "Tools/Text.h"

#include <wx/sizer.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zendrel::TessacqStudio::WidgetsBase {

wxBitmap IconResources::GetBitmapResource(const wxString& name)
{
    return Resources::IconCollection::RetrieveIcon(Tools::FromWx(name), Resources::IconState::Normal);
}

void BlockEvents(wxWindow& window)
{
    window.SetExtraStyle(window.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
}

void FitAndCentre(wxWindow& window)
{
    if (wxSizer* sizer = window.GetSizer())
        sizer->SetSizeHints(&window);
    window.Centre(wxBOTH);
}

void GrowToFit(wxWindow& window)
{
    wxSize size = window.GetSize();
    window.GetSizer()->SetSizeHints(&window); // fits the window, too
    size.IncTo(window.GetSize());
    window.SetSize(size);
    window.GetSizer()->Layout();
}

void SetSizeAtLeast(wxWindow& control, const wxSize& size)
{
    wxSize needed = control.GetBestSize();
    needed.IncTo(size);
    control.SetInitialSize(needed);
}

int TextFieldWidth(const wxWindow& field, const wxString& text)
{
    // The toolkit's own estimate counts offsets that are only right once the field is on the screen.
    GtkStyleContext* style = gtk_widget_get_style_context(field.GetHandle());
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder padding{};
    GtkBorder border{};
    gtk_style_context_get_padding(style, state, &padding);
    gtk_style_context_get_border(style, state, &border);
    return field.GetTextExtent(text).x + padding.left + padding.right + border.left + border.right;
}

void AllocateBeforeFirstShow(wxWindow& topLevel)
{
    // The toolkit holds a first show back until the window manager has told it the size of the borders,
    // and lays the window out meanwhile in 2 x 1 pixels. The window then ends up at the size and place
    // it was created with.
    GtkWidget* widget = topLevel.GetHandle();
    if (gtk_widget_get_realized(widget))
        return;
    const wxSize size = topLevel.GetSize();
    GtkAllocation allocation{0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &allocation);
}

int TruncateToInt(double value)
{
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
