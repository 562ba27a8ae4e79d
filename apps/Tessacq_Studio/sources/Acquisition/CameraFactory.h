#pragma once

#include "Acquisition/Camera.h"

#include <string>
#include <utility>

namespace Zendrel::TessacqStudio::Acquisition {

/// Builds the catalogue of cameras from the description at the head of each camera file:
///
///     ; Camera Manufacturer: <manufacturer>
///     ; <any tag>: <model>
///     ; <any tag>: <configuration>
///     ; <any tag>: <the boards that the file is meant for>
class CameraFactory {
public:
    /// The cameras of all *.cam files under `folder` that suit the BoardFamily, ordered by manufacturer
    /// and model in any case. Hidden files and those without a whole description are left out.
    static ArrayOfCamera FindAllCameras(const wxString& folder, int family);

private:
    static bool RetrieveCameraInformation(Camera& camera, const wxString& path, int family);
    static void AddCameraToArray(ArrayOfCamera& cameras, const Camera& camera);
};

/// Splits "; Tag: value" into the tag in lower case and the value; both are "<unknown>" without a colon.
std::pair<std::string, std::string> ParseCamFileTag(const std::string& line);

/// False only when `value` names the other industrial family and not this one.
bool IsCompatibleCamFile(int family, const std::string& value);

/// `text` without the characters of `set` at either end.
std::string Strip(const std::string& text, const char* set);

} // namespace Zendrel::TessacqStudio::Acquisition
