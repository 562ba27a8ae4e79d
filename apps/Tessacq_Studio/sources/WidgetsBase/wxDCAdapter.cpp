#include "WidgetsBase/wxDCAdapter.h"

#include "Tools/Text.h"

#include <wx/graphics.h>

#include <algorithm>
#include <utility>

// Last, because Xlib's macros collide with ordinary names.
#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace Zendrel::TessacqStudio::WidgetsBase {
namespace {

/// Saves a wxDC's cairo context and moves its origin to the corner of the client area, until it goes.
class ClientContext {
public:
    explicit ClientContext(wxDC& dc)
        : cairo_(static_cast<cairo_t*>(dc.GetGraphicsContext()->GetNativeContext()))
    {
        cairo_save(cairo_);
        cairo_translate(cairo_, dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0));
    }
    ~ClientContext() { cairo_restore(cairo_); }
    ClientContext(const ClientContext&) = delete;
    ClientContext& operator=(const ClientContext&) = delete;

    cairo_t* Get() const { return cairo_; }

private:
    cairo_t* const cairo_;
};

void PaintSourceUnblended(cairo_t* cairo)
{
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
}

} // namespace

/// A pixmap that both Xlib and cairo can draw on. It uses the toolkit's own connection, which keeps the
/// requests of the two in order.
class wxDCAdapter::OffScreen {
public:
    explicit OffScreen(const wxSize& size)
        : display_(gdk_x11_get_default_xdisplay()),
          screen_(DefaultScreenOfDisplay(display_)),
          size_(std::max(size.x, 1), std::max(size.y, 1)),
          pixmap_(XCreatePixmap(display_, RootWindowOfScreen(screen_), size_.x, size_.y,
                                DefaultDepthOfScreen(screen_))),
          gc_(XCreateGC(display_, pixmap_, 0, nullptr)),
          surface_(
              cairo_xlib_surface_create(display_, pixmap_, DefaultVisualOfScreen(screen_), size_.x, size_.y))
    {
    }

    ~OffScreen()
    {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
        XFreeGC(display_, gc_);
        XFreePixmap(display_, pixmap_);
    }

    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

    ZDC Describe(const wxPoint& viewStart) const
    {
        return {display_, pixmap_, viewStart.x, viewStart.y, gc_};
    }

    void SetForeground(const wxColour& colour)
    {
        constexpr unsigned short kEightToSixteenBits = 0x101;
        XColor wanted{};
        wanted.red = colour.Red() * kEightToSixteenBits;
        wanted.green = colour.Green() * kEightToSixteenBits;
        wanted.blue = colour.Blue() * kEightToSixteenBits;
        const bool found = XAllocColor(display_, DefaultColormapOfScreen(screen_), &wanted);
        XSetForeground(display_, gc_, found ? wanted.pixel : BlackPixelOfScreen(screen_));
    }

    void CopyFrom(wxDC& dc)
    {
        const ClientContext client(dc);
        cairo_matrix_t clientToTarget;
        cairo_get_matrix(client.Get(), &clientToTarget);

        cairo_t* cairo = cairo_create(surface_);
        cairo_set_source_surface(cairo, cairo_get_group_target(client.Get()), 0, 0);
        cairo_pattern_set_matrix(cairo_get_source(cairo), &clientToTarget);
        PaintSourceUnblended(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(surface_);
    }

    void CopyTo(wxDC& dc)
    {
        cairo_surface_mark_dirty(surface_);
        const ClientContext client(dc);
        cairo_rectangle(client.Get(), 0, 0, size_.x, size_.y);
        cairo_clip(client.Get());
        cairo_set_source_surface(client.Get(), surface_, 0, 0);
        PaintSourceUnblended(client.Get());
    }

private:
    Display* const display_;
    Screen* const screen_;
    const wxSize size_;
    const Pixmap pixmap_;
    const GC gc_;
    cairo_surface_t* const surface_;
};

void UseX11Backend()
{
    gdk_set_allowed_backends("x11");
}

wxDCAdapter::wxDCAdapter(wxDC* dc, wxScrolledWindow* window)
    : dc_(dc),
      offScreen_(std::make_unique<OffScreen>(window->GetClientSize())),
      zdc_(offScreen_->Describe(window->GetViewStart()))
{
    UpdatePen();
}

wxDCAdapter::~wxDCAdapter()
{
    GetDC();
}

ZDC* wxDCAdapter::GetZDC()
{
    if (dc_ && !std::exchange(offScreenIsNewer_, true))
        offScreen_->CopyFrom(*dc_);
    return &zdc_;
}

wxDC* wxDCAdapter::GetDC()
{
    if (std::exchange(offScreenIsNewer_, false))
        offScreen_->CopyTo(*dc_);
    return dc_;
}

void wxDCAdapter::SetPen(const wxPen& pen)
{
    if (dc_)
        dc_->SetPen(pen);
    UpdatePen();
}

void wxDCAdapter::UpdatePen()
{
    offScreen_->SetForeground(dc_ && dc_->GetPen().IsOk() ? dc_->GetPen().GetColour() : *wxBLACK);
}

void wxDCAdapter::SetFont(const wxFont& font)
{
    if (dc_)
        dc_->SetFont(font);
}

void wxDCAdapter::SetTextForeground(const wxColour& colour)
{
    if (dc_)
        dc_->SetTextForeground(colour);
}

void wxDCAdapter::DrawText(const std::string& text, unsigned int x, unsigned int y)
{
    if (wxDC* dc = GetDC())
        dc->DrawText(Tools::ToWx(text), static_cast<wxCoord>(x), static_cast<wxCoord>(y));
}

void wxDCAdapter::GetTextExtent(const std::string& text, unsigned int& width, unsigned int& height) const
{
    const wxSize extent = dc_ ? dc_->GetTextExtent(Tools::ToWx(text)) : wxSize(0, 0);
    width = static_cast<unsigned int>(extent.x);
    height = static_cast<unsigned int>(extent.y);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
