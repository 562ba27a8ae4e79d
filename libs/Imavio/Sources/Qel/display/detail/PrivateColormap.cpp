#include "display/detail/PrivateColormap.h"

#include "io/PlotVectors.h"

#include "display/detail/XQueries.h"

#include <algorithm>
#include <array>

#include <X11/Xresource.h>

namespace Zendrel::Imavio::X11 {
namespace {

constexpr int kPalettePlanes = 8;
constexpr unsigned int kCells = 1 << kPalettePlanes;

/// Red, green and blue, of 16 bits each.
using CellColor = std::array<unsigned int, 3>;

CellColor FromBytes(unsigned int red, unsigned int green, unsigned int blue)
{
    return {red << 8, green << 8, blue << 8};
}

unsigned int CubeLevel(unsigned int step, unsigned int lastStep)
{
    return std::min(step * 0x10000 / lastStep, 0xFFFFu);
}

} // namespace

PrivateColormap::PrivateColormap() : context_(XUniqueContext()) {}

unsigned long PrivateColormap::Create(const ZDC& dc) const
{
    Visual* visual = XDefaultVisual(dc.display, XDefaultScreen(dc.display));
    const bool hasWritableCells = visual->c_class == PseudoColor || visual->c_class == GrayScale;
    if (ScreenPlanes(dc) != kPalettePlanes || !hasWritableCells)
        return None;

    const Window root = XDefaultRootWindow(dc.display);
    XPointer kept = nullptr;
    if (XFindContext(dc.display, root, context_, &kept) == 0)
        return reinterpret_cast<Colormap>(kept);
    const Colormap colormap = XCreateColormap(dc.display, root, visual, AllocAll);
    XSaveContext(dc.display, root, context_, reinterpret_cast<XPointer>(colormap));
    return colormap;
}

template <class ColorOf>
void PrivateColormap::Load(const ZDC& dc, bool hasAllColors, ColorOf colorOf) const
{
    const Colormap colormap = Create(dc);
    if (colormap == None)
        return;
    if (!hasAllColors) {
        ZSetError(Z_ERROR_VECTOR_LENGTH);
        return;
    }
    if (!IsWindow(dc))
        return;

    std::array<XColor, kCells> cells{};
    for (unsigned int index = 0; index < kCells; ++index) {
        const auto [red, green, blue] = colorOf(index);
        cells[index].pixel = index;
        cells[index].red = red;
        cells[index].green = green;
        cells[index].blue = blue;
        cells[index].flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(dc.display, colormap, cells.data(), kCells);
    XSetWindowColormap(dc.display, dc.drawable, colormap);
    XInstallColormap(dc.display, colormap);
}

void PrivateColormap::LoadGrayLevels(const ZDC& dc, const ZBW8Vector* lookup) const
{
    Load(dc, !lookup || lookup->GetNumElements() >= kCells, [&](unsigned int index) {
        const unsigned int level = lookup ? (*lookup)[index].Value : index;
        return FromBytes(level, level, level);
    });
}

void PrivateColormap::LoadPalette(const ZDC& dc, const ZC24Vector* palette) const
{
    Load(dc, palette && palette->GetNumElements() >= kCells, [&](unsigned int index) {
        const ZC24 color = (*palette)[index];
        return FromBytes(color.m_un8C0, color.m_un8C1, color.m_un8C2);
    });
}

void PrivateColormap::LoadColorCube(const ZDC& dc) const
{
    Load(dc, true, [](unsigned int index) {
        return CellColor{CubeLevel(index % 8, 7), CubeLevel(index / 8 % 4, 3), CubeLevel(index / 32, 7)};
    });
}

} // namespace Zendrel::Imavio::X11
