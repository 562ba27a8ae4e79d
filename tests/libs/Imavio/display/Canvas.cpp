#include "Canvas.h"

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Testing {

Canvas::Canvas(int planes, Kind kind, int width, int height)
    : server_(planes, 640, 480), width_(width), height_(height)
{
    dc.display = XOpenDisplay(server_.Name().c_str());
    if (!dc.display)
        throw std::runtime_error("cannot open " + server_.Name());
    const Window root = XDefaultRootWindow(dc.display);
    if (kind == OnPixmap) {
        dc.drawable = XCreatePixmap(dc.display, root, width, height, planes);
    } else {
        dc.drawable = XCreateSimpleWindow(dc.display, root, 0, 0, width, height, 0, 0, 0);
        XMapWindow(dc.display, dc.drawable);
    }
    dc.gc = XCreateGC(dc.display, dc.drawable, 0, nullptr);
    Fill(0);
}

Canvas::~Canvas()
{
    XFreeGC(dc.display, dc.gc);
    XCloseDisplay(dc.display);
}

void Canvas::Fill(unsigned long pixel)
{
    const unsigned long pen = PenPixel();
    XSetForeground(dc.display, dc.gc, pixel);
    XFillRectangle(dc.display, dc.drawable, dc.gc, 0, 0, width_, height_);
    XSetForeground(dc.display, dc.gc, pen);
}

unsigned long Canvas::PixelAt(int x, int y) const
{
    XImage* image = XGetImage(dc.display, dc.drawable, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

int Canvas::Count(unsigned long pixel) const
{
    XImage* image = XGetImage(dc.display, dc.drawable, 0, 0, width_, height_, AllPlanes, ZPixmap);
    int count = 0;
    for (int i = 0; i < width_ * height_; ++i)
        count += XGetPixel(image, i % width_, i / width_) == pixel;
    XDestroyImage(image);
    return count;
}

std::array<int, 3> Canvas::ColorOf(unsigned long pixel) const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(dc.display, dc.drawable, &attributes);
    XColor color{};
    color.pixel = pixel;
    XQueryColor(dc.display, attributes.colormap, &color);
    return {color.red, color.green, color.blue};
}

unsigned long Canvas::PenPixel() const
{
    XGCValues values;
    XGetGCValues(dc.display, dc.gc, GCForeground, &values);
    return values.foreground;
}

void Canvas::SetPen(unsigned long pixel, int lineWidth)
{
    XSetForeground(dc.display, dc.gc, pixel);
    XSetLineAttributes(dc.display, dc.gc, lineWidth, LineSolid, CapButt, JoinMiter);
}

} // namespace Testing
