#include "display/DrawImage.h"

#include "display/detail/PrivateColormap.h"
#include "display/detail/PutImage.h"

namespace {

using namespace Zendrel::Imavio::X11;

const PrivateColormap& DisplayColormap()
{
    static const PrivateColormap colormap;
    return colormap;
}

void SetGraylevelColormap(const ZDC* dc, const ZBW8Vector* lookup = nullptr)
{
    DisplayColormap().LoadGrayLevels(*dc, lookup);
}

void SetRGBColormap(const ZDC* dc, const ZC24Vector* palette)
{
    DisplayColormap().LoadPalette(*dc, palette);
}

void Send(const ZDC& dc, const ZGenericROI& image, int x, int y, float zoomX, float zoomY)
{
    ZSetError(PutImage(dc, Raster::Of(image), {.zoomX = zoomX, .zoomY = zoomY, .panX = x, .panY = y}));
    ZTraceError("SendImage(HDC, ZImage<Pixel> *, INT32, INT32, UINT32, UINT32)");
}

/// False, with 1416 set, when the ROI has no image.
bool SendTopParent(const ZGenericROI* roi, const ZDC* dc, float zoomX, float zoomY)
{
    const ZGenericROI* image = roi->GetTopParent();
    if (!image) {
        ZSetError(Z_ERROR_ROI_HAS_NO_IMAGE);
        return false;
    }
    Send(*dc, *image, roi->GetTotalOrgX() + dc->xOffset, roi->GetTotalOrgY() + dc->yOffset, zoomX, zoomY);
    return true;
}

} // namespace

template <class T>
void SendZImage(ZDC* dc, const ZImage<T>* image, int x, int y, float zoomX, float zoomY)
{
    Send(*dc, *image, x, y, zoomX, zoomY);
}

template void SendZImage(ZDC*, const ZImage<ZBW8>*, int, int, float, float);
template void SendZImage(ZDC*, const ZImage<ZBW16>*, int, int, float, float);
template void SendZImage(ZDC*, const ZImage<ZC15>*, int, int, float, float);
template void SendZImage(ZDC*, const ZImage<ZC16>*, int, int, float, float);
template void SendZImage(ZDC*, const ZImage<ZC24>*, int, int, float, float);
template void SendZImage(ZDC*, const ZImage<ZC24A>*, int, int, float, float);

void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, float zoomX, float zoomY)
{
    SendZImage(dc, image, dc->xOffset, dc->yOffset, zoomX, zoomY);
    SetGraylevelColormap(dc);
}

void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, const ZBW8Vector* lookup, float zoomX,
                        float zoomY)
{
    SendZImage(dc, image, dc->xOffset, dc->yOffset, zoomX, zoomY);
    SetGraylevelColormap(dc, lookup);
}

void ZDrawImageInWindow(const ZImage<ZBW8>* image, ZDC* dc, const ZC24Vector* palette, float zoomX,
                        float zoomY)
{
    SendZImage(dc, image, dc->xOffset, dc->yOffset, zoomX, zoomY);
    SetRGBColormap(dc, palette);
}

void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, const ZBW8Vector* lookup, float zoomX, float zoomY)
{
    if (SendTopParent(roi, dc, zoomX, zoomY))
        SetGraylevelColormap(dc, lookup);
    ZTraceError("ZDrawImageInWindow( ZROIBW8*, HDC, ZBW8Vector*, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, const ZC24Vector* palette, float zoomX, float zoomY)
{
    if (SendTopParent(roi, dc, zoomX, zoomY))
        SetRGBColormap(dc, palette);
    ZTraceError("ZDrawImageInWindow( ZROIBW8*, HDC, ZC24Vector*, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZBW8>* roi, ZDC* dc, float zoomX, float zoomY)
{
    if (SendTopParent(roi, dc, zoomX, zoomY))
        SetGraylevelColormap(dc);
    ZTraceError("ZDrawImageInWindow( BW8*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZBW16>* roi, ZDC* dc, float zoomX, float zoomY)
{
    if (SendTopParent(roi, dc, zoomX, zoomY))
        SetGraylevelColormap(dc);
    ZTraceError("ZDrawImageInWindow( BW16*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZC15>* roi, ZDC* dc, float zoomX, float zoomY)
{
    SendTopParent(roi, dc, zoomX, zoomY);
    ZTraceError("ZDrawImageInWindow( C15*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZC16>* roi, ZDC* dc, float zoomX, float zoomY)
{
    SendTopParent(roi, dc, zoomX, zoomY);
    ZTraceError("ZDrawImageInWindow( C16*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZC24>* roi, ZDC* dc, float zoomX, float zoomY)
{
    SendTopParent(roi, dc, zoomX, zoomY);
    ZTraceError("ZDrawImageInWindow( C24*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZC24A>* roi, ZDC* dc, float zoomX, float zoomY)
{
    SendTopParent(roi, dc, zoomX, zoomY);
    ZTraceError("ZDrawImageInWindow( C24A*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZImage<ZBW1>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow( ZImageBW1*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZBW1>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow( ZROIBW1*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZBW32>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow(ZROIBW32*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZSubPixel64>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE,
                "ZDrawImageInWindow( ZROISubPixel64*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZRaw32>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow( ZROIRaw32*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZRaw96>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow( ZROIRaw96*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZFLOAT32>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow(ZROIFLOAT32*, HDC, FLOAT32, FLOAT32)");
}

void ZDrawImageInWindow(const ZROI<ZFLOAT64>*, ZDC*, float, float)
{
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZDrawImageInWindow(ZROIFLOAT64*, HDC, FLOAT32, FLOAT32)");
}

ZDC* ZOpenImageDC(ZImage<ZBW8>*)
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZOpenImageDC");
    return nullptr;
}

ZDC* ZOpenImageDC(ZImage<ZC24>*)
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZOpenImageDC");
    return nullptr;
}

void ZCloseImageDC(ZImage<ZBW8>*, ZDC*)
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZCloseImageDC");
}

void ZCloseImageDC(ZImage<ZC24>*, ZDC*)
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZCloseImageDC");
}
