#include "display/detail/XQueries.h"

namespace Zendrel::Imavio::X11 {
namespace {

/// While it lives, a request that the server refuses fails quietly; by default it would end the process.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display)
    {
        // Errors of earlier requests belong to the application's handler.
        XSync(display, False);
        previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    XErrorHandler previous_;
};

} // namespace

int ScreenPlanes(const ZDC& dc)
{
    return XDisplayPlanes(dc.display, XDefaultScreen(dc.display));
}

int ServerBitsPerPixel(const ZDC& dc)
{
    int bitsPerPixel = ScreenPlanes(dc);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(dc.display, &count);
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == ScreenPlanes(dc))
            bitsPerPixel = formats[i].bits_per_pixel;
    }
    XFree(formats);
    return bitsPerPixel;
}

DrawableSize SizeOfDrawable(const ZDC& dc)
{
    Window root;
    int x, y;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(dc.display, dc.drawable, &root, &x, &y, &width, &height, &border, &depth))
        return {0, 0};
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool IsWindow(const ZDC& dc)
{
    const ErrorTrap trap(dc.display);
    XWindowAttributes attributes;
    return XGetWindowAttributes(dc.display, dc.drawable, &attributes) != 0;
}

XImageHandle ReadBack(const ZDC& dc, int x, int y, int width, int height)
{
    const ErrorTrap trap(dc.display);
    return XImageHandle(XGetImage(dc.display, dc.drawable, x, y, width, height, AllPlanes, ZPixmap));
}

} // namespace Zendrel::Imavio::X11
