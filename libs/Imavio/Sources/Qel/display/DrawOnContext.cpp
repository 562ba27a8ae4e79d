// The drawing operations of images and ROIs on an X drawable.
#include "core/ROIBase.h"

void ZROIBase::Draw(ZDC* /*dc*/, float /*zoomX*/, float /*zoomY*/) const
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZROI::Draw");
}

void ZROIBase::DrawMask(ZDC* /*dc*/, float /*zoomX*/, float /*zoomY*/, float /*panX*/, float /*panY*/) const
{
    ZRaiseError(Z_ERROR_NOT_IMPLEMENTED, "ZROI::DrawMask");
}
