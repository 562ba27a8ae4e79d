#pragma once

#include <wx/string.h>

#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// One way to operate a camera, described by one camera file.
struct CameraConfig {
    wxString configName_;
    wxString camFilePath_;
};

using ArrayOfCameraConfig = std::vector<CameraConfig>;

/// A camera model and its configurations, which are ordered by path in any case.
struct Camera {
    void ResetValues() { *this = {}; }
    const wxString& GetManufacturer() const { return manufacturer_; }
    const wxString& GetModel() const { return model_; }

    void AddCamConfig(const wxString& name, const wxString& path);
    void AddCamConfig(const CameraConfig* config);
    /// Null past the end.
    const CameraConfig* GetCameraConfig(unsigned n) const;

    wxString manufacturer_;
    wxString model_;
    ArrayOfCameraConfig configs_;
    /// The BoardFamily for which the camera was listed.
    int dataLink_ = 0;
};

using ArrayOfCamera = std::vector<Camera>;

} // namespace Zendrel::TessacqStudio::Acquisition
