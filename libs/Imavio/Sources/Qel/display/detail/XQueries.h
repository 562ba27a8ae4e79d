// Questions to the X server about a drawable, which may be a window or a pixmap.
#pragma once

#include "display/ZDC.h"

#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Zendrel::Imavio::X11 {

struct XImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImageHandle = std::unique_ptr<XImage, XImageDeleter>;

struct DrawableSize {
    int width;
    int height;
};

/// The depth of the default screen.
int ScreenPlanes(const ZDC& dc);
/// How many bits the server stores for each pixel of that depth: mostly 32 for 24 planes.
int ServerBitsPerPixel(const ZDC& dc);
DrawableSize SizeOfDrawable(const ZDC& dc);
bool IsWindow(const ZDC& dc);
/// Null unless all of the rectangle can be read: inside the drawable and, for a window, on the screen.
XImageHandle ReadBack(const ZDC& dc, int x, int y, int width, int height);

} // namespace Zendrel::Imavio::X11
