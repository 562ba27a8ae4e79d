#pragma once

#include "display/ZDC.h"

class ZBW8Vector;
class ZC24Vector;

namespace Zendrel::Imavio::X11 {

/// A colormap of 256 cells, made on first use for each connection and kept until that closes.
///
/// Nothing happens unless the screen has 8 planes. Loading installs the colormap on the drawable, if that
/// is a window. A table of fewer than 256 elements sets error 1613 and loads nothing.
class PrivateColormap {
public:
    PrivateColormap();

    /// Answers the colormap's id, or 0 when the screen cannot have one.
    unsigned long Create(const ZDC& dc) const;

    /// Without a lookup, the plain ramp.
    void LoadGrayLevels(const ZDC& dc, const ZBW8Vector* lookup) const;
    /// A missing palette counts as a short one.
    void LoadPalette(const ZDC& dc, const ZC24Vector* palette) const;
    /// From the lowest bit of a pixel value: three bits of red, two of green, three of blue.
    void LoadColorCube(const ZDC& dc) const;

private:
    template <class ColorOf>
    void Load(const ZDC& dc, bool hasAllColors, ColorOf colorOf) const;

    int context_; // the key under which Xlib keeps the id with each connection
};

} // namespace Zendrel::Imavio::X11
