#include "AppDevelopment/Widgets/BitmapWindow.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace Zendrel::TessacqStudio::AppDevelopment::Widgets {

wxIMPLEMENT_CLASS(wcuBitmapWindow, wxWindow);

wxBEGIN_EVENT_TABLE(wcuBitmapWindow, wxWindow)
    EVT_PAINT(wcuBitmapWindow::OnPaint)
wxEND_EVENT_TABLE()

wcuBitmapWindow::wcuBitmapWindow(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style | wxSUNKEN_BORDER, name)
{
    if (bitmap.IsOk())
        bitmap_ = std::make_unique<wxBitmap>(bitmap);
}

void wcuBitmapWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!bitmap_)
        return;
    const wxSize client = GetClientSize();
    wxMemoryDC memory(*bitmap_);
    for (int x = 0; x < client.x; x += bitmap_->GetWidth())
        for (int y = 0; y < client.y; y += bitmap_->GetHeight())
            dc.Blit(x, y, bitmap_->GetWidth(), bitmap_->GetHeight(), &memory, 0, 0);
}

} // namespace Zendrel::TessacqStudio::AppDevelopment::Widgets
