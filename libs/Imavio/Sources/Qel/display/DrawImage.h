// Puts images into a drawable and reports through the thread's error code: 1416 for a ROI without an image,
// 1418 for a pixel type that cannot be shown, 1420 unless the screen has 8, 16, 24 or 32 planes.
//
// A ROI shows its whole image, shifted by the ROI's origin. Lookups and palettes have 256 elements (1613)
// and take effect only at 8 planes, where they become the window's colormap.
#pragma once

#include "core/Image.h"
#include "display/ZDC.h"
#include "io/PlotVectors.h"

void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, const ZBW8Vector* lookup, float zoomX,
                        float zoomY);
void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, const ZC24Vector* palette, float zoomX,
                        float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, const ZBW8Vector* lookup, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, const ZC24Vector* palette, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW16>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZC15>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZC16>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZC24>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZC24A>* roi, ZDC* dc, float zoomX, float zoomY);

// These only report 1418.
void ZDrawImageInWindow(const ZImage<ZBW1>* image, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW1>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZBW32>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZSubPixel64>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZRaw32>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZRaw96>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZFLOAT32>* roi, ZDC* dc, float zoomX, float zoomY);
void ZDrawImageInWindow(const ZROI<ZFLOAT64>* roi, ZDC* dc, float zoomX, float zoomY);

/// Puts pixel (x, y) of the zoomed image at the drawable's origin; 1400 when that image has no pixels.
/// Exists for the six types above that can be shown.
template <class T>
void SendZImage(ZDC* dc, const ZImage<T>* image, int x, int y, float zoomX, float zoomY);

// X11 cannot draw into an image: these only report 32766.
ZDC* ZOpenImageDC(ZImage<ZBW8>* image);
ZDC* ZOpenImageDC(ZImage<ZC24>* image);
void ZCloseImageDC(ZImage<ZBW8>* image, ZDC* dc);
void ZCloseImageDC(ZImage<ZC24>* image, ZDC* dc);
