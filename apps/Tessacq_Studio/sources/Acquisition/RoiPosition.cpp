#include "Acquisition/RoiPosition.h"

#include "Acquisition/SurfaceInfo.h"

namespace Zendrel::TessacqStudio::Acquisition {

void RoiPosition::ConvertForDisplay(const SurfaceInfo& info)
{
    orgX_ -= info.windowOrgX_;
    orgY_ -= info.windowOrgY_;
    if (info.decimationX_ > 1) {
        orgX_ /= info.decimationX_;
        sizeX_ /= info.decimationX_;
    }
    Mirror(info);
}

void RoiPosition::ConvertForSource(const SurfaceInfo& info)
{
    Mirror(info);
    if (info.decimationX_ > 1) {
        orgX_ *= info.decimationX_;
        sizeX_ *= info.decimationX_;
    }
    orgX_ += info.windowOrgX_;
    orgY_ += info.windowOrgY_;
}

void RoiPosition::Mirror(const SurfaceInfo& info)
{
    if (info.flipX_)
        orgX_ = info.width_ - (orgX_ + sizeX_);
    if (info.flipY_)
        orgY_ = info.height_ - (orgY_ + sizeY_);
}

} // namespace Zendrel::TessacqStudio::Acquisition
