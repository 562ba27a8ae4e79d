// The drawing operations of images and ROIs on an X drawable.
#include "core/Image.h"
#include "display/DrawImage.h"
#include "display/XDrawAdapter.h"

using Zendrel::XDrawAdapter;

namespace {

template <class Table>
void DrawThroughTable(const ZROIBase& object, ZDC* dc, Table* table, float zoomX, float zoomY,
                      const char* imageTrace, const char* roiTrace)
{
    if (object.GetType() != Z_PIXEL_TYPE_BW8) {
        ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, object.IsAnROI() ? "ZROI::Draw" : "ZImage::Draw");
        return;
    }
    if (object.Void())
        return;
    if (zoomY == 0)
        zoomY = zoomX;
    ZOk();
    if (object.IsAnROI())
        ZDrawImageInWindow(static_cast<const ZROI<ZBW8>*>(&object), dc, table, zoomX, zoomY);
    else
        ZDrawImageInWindow(static_cast<const ZImage<ZBW8>*>(&object), dc, table, zoomX, zoomY);
    ZTraceError(object.IsAnROI() ? roiTrace : imageTrace);
}

} // namespace

void ZGenericROI::DrawFrame(ZDC* dc, Z_FRAME_POSITION position, int handles, float zoomX, float zoomY,
                            float panX, float panY) const
{
    XDrawAdapter adapter(dc);
    DrawFrame(&adapter, position, handles, zoomX, zoomY, panX, panY);
}

void ZROIBase::Draw(ZDC* dc, float zoomX, float zoomY) const
{
    XDrawAdapter adapter(dc);
    if (IsAnROI())
        Draw(&adapter, zoomX, zoomY, 0, 0);
    else
        Draw(&adapter, zoomX, zoomY, static_cast<float>(dc->xOffset), static_cast<float>(dc->yOffset));
}

void ZROIBase::Draw(ZDC* dc, ZBW8Vector* grayLookup, float zoomX, float zoomY) const
{
    DrawThroughTable(*this, dc, grayLookup, zoomX, zoomY, "ZImageBW8::Draw ( Gray Scale)",
                     "ZROIBW8::Draw ( Gray Scale)");
}

void ZROIBase::Draw(ZDC* dc, ZC24Vector* palette, float zoomX, float zoomY) const
{
    DrawThroughTable(*this, dc, palette, zoomX, zoomY, "ZImageBW8::Draw ( Color Scale)",
                     "ZROIBW8::Draw ( Color Scale)");
}

void ZROIBase::DrawMask(ZDC* dc, float zoomX, float zoomY, float panX, float panY) const
{
    XDrawAdapter adapter(dc);
    DrawMask(&adapter, zoomX, zoomY, panX, panY);
}
