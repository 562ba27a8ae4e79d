#include "DisplayRows.h"

#include "Images.h"
#include "XServer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Last, because Xlib's macros collide with ordinary names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bench {

namespace {

constexpr int kPlanes = 24;
constexpr unsigned long kColourBits = 0xFFFFFF;
// A true-colour visual with these masks shows a ZC24's bytes C2, C1, C0 as the low three bytes of a pixel.
constexpr unsigned long kRedMask = 0xFF0000;
constexpr unsigned long kGreenMask = 0x00FF00;
constexpr unsigned long kBlueMask = 0x0000FF;

std::unique_ptr<XServer> server;

struct XImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImageHandle = std::unique_ptr<XImage, XImageDeleter>;

/// A picture as a studio view holds a camera's surface, a pixmap of its size as the view's off-screen copy
/// of the window, and the same picture in the server's own pixel format for the baseline.
struct DrawFixture {
    DrawFixture(Display* display, int width, int height)
        : display(display),
          picture(width, height, 3),
          pixmap(XCreatePixmap(display, DefaultRootWindow(display), width, height, kPlanes)),
          gc(XCreateGC(display, pixmap, 0, nullptr))
    {
        picture.FillNoise(width);
        image = picture.Image<ZC24>();
        dc = {display, pixmap, 0, 0, gc};

        const int screen = DefaultScreen(display);
        native.reset(XCreateImage(display, DefaultVisual(display, screen), kPlanes, ZPixmap, 0, nullptr,
                                  width, height, 32, 0));
        native->data = static_cast<char*>(std::malloc(std::size_t(native->bytes_per_line) * height));
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* bytes = picture.Row(y);
            for (int x = 0; x < width; ++x, bytes += 3)
                XPutPixel(native.get(), x, y, bytes[2] << 16 | bytes[1] << 8 | bytes[0]);
        }
    }

    ~DrawFixture()
    {
        XFreeGC(display, gc);
        XFreePixmap(display, pixmap);
    }

    DrawFixture(const DrawFixture&) = delete;
    DrawFixture& operator=(const DrawFixture&) = delete;

    // Each side waits for the server, which would otherwise still be busy with it when the next call comes.
    void DrawOurs()
    {
        image->Draw(&dc, 1, 0);
        XSync(display, False);
    }
    void PutTheirs()
    {
        XPutImage(display, pixmap, gc, native.get(), 0, 0, 0, 0, native->width, native->height);
        XSync(display, False);
    }

    /// What the pixmap shows after `draw` has drawn on a black one.
    XImageHandle Result(void (DrawFixture::*draw)())
    {
        XSetForeground(display, gc, 0);
        XFillRectangle(display, pixmap, gc, 0, 0, native->width, native->height);
        (this->*draw)();
        return XImageHandle(
            XGetImage(display, pixmap, 0, 0, native->width, native->height, AllPlanes, ZPixmap));
    }

    std::string Disagreement()
    {
        const XImageHandle ours = Result(&DrawFixture::DrawOurs);
        if (ZFailure())
            return std::string("ours failed: ") + ZGetErrorText();
        const XImageHandle theirs = Result(&DrawFixture::PutTheirs);
        if (!ours || !theirs)
            return "the pixmap cannot be read back";
        for (int y = 0; y < native->height; ++y)
            for (int x = 0; x < native->width; ++x)
                if ((XGetPixel(ours.get(), x, y) ^ XGetPixel(theirs.get(), x, y)) & kColourBits)
                    return "the pixmaps differ at (" + std::to_string(x) + ", " + std::to_string(y) + ')';
        return "";
    }

    Display* const display;
    Plane picture;
    std::unique_ptr<ZImage<ZC24>> image;
    const Pixmap pixmap;
    const GC gc;
    ZDC dc;
    XImageHandle native;
};

std::unique_ptr<DrawFixture> fixture;

/// Why the default screen does not suit the row, or "".
std::string Unsuitable(Display* display)
{
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    if (DefaultDepth(display, DefaultScreen(display)) != kPlanes || visual->c_class != TrueColor ||
        visual->red_mask != kRedMask || visual->green_mask != kGreenMask || visual->blue_mask != kBlueMask)
        return "the default screen is not 24 planes of true colour with red in the third byte";
    return "";
}

} // namespace

bool AddDisplayRows(int width, int height, std::vector<Row>& rows)
{
    server = std::make_unique<XServer>();
    Display* display = server->Display();
    const std::string failure = display ? Unsuitable(display) : server->Failure();
    if (!failure.empty()) {
        std::fprintf(stderr, "display rows left out: %s\n", failure.c_str());
        CloseDisplay();
        return false;
    }

    fixture = std::make_unique<DrawFixture>(display, width, height);
    rows.push_back(Row{
        "display/draw",
        [] { fixture->DrawOurs(); },
        [] { fixture->PutTheirs(); },
        [] { return fixture->Disagreement(); },
    });
    return true;
}

void CloseDisplay()
{
    fixture.reset();
    server.reset();
}

} // namespace bench
