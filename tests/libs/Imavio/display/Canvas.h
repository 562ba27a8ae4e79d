#pragma once

#include "Imavio.h"
#include "support/VirtualDisplay.h"

#include <array>

namespace Testing {

/// A window or a pixmap on an X server of its own. It starts out filled with pixel value 0.
class Canvas {
public:
    enum Kind { OnWindow, OnPixmap };

    explicit Canvas(int planes = 24, Kind kind = OnPixmap, int width = 64, int height = 48);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(unsigned long pixel);
    unsigned long PixelAt(int x, int y) const;
    int Count(unsigned long pixel) const;
    /// The 16-bit red, green and blue that the window's colormap gives a pixel value.
    std::array<int, 3> ColorOf(unsigned long pixel) const;

    unsigned long PenPixel() const;
    void SetPen(unsigned long pixel, int lineWidth = 0);

    ZDC dc{};

private:
    VirtualDisplay server_;
    int width_;
    int height_;
};

} // namespace Testing
