#include "Acquisition/Camera.h"

#include <algorithm>

namespace Zendrel::TessacqStudio::Acquisition {

void Camera::AddCamConfig(const wxString& name, const wxString& path)
{
    const auto place = std::ranges::find_if(
        configs_, [&](const CameraConfig& config) { return config.camFilePath_.CmpNoCase(path) >= 0; });
    configs_.insert(place, {name, path});
}

void Camera::AddCamConfig(const CameraConfig* config)
{
    AddCamConfig(config->configName_, config->camFilePath_);
}

const CameraConfig* Camera::GetCameraConfig(unsigned n) const
{
    return n < configs_.size() ? &configs_[n] : nullptr;
}

} // namespace Zendrel::TessacqStudio::Acquisition
