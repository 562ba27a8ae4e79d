#include "Acquisition/CameraFactory.h"

#include "Acquisition/SystemConfig.h"
#include "Tools/Text.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

constexpr char kDescriptionMarker[] = "; Camera Manufacturer:";
constexpr char kWhiteSpace[] = " \t\r\n";

/// A last line without a line end does not count.
bool ReadLine(std::istream& file, std::string& line)
{
    return std::getline(file, line).good();
}

wxString CleanCamfileLine(const std::string& line)
{
    const size_t colon = line.find(':');
    return colon == std::string::npos ? wxString() : Tools::ToWx(Strip(line.substr(colon + 1), kWhiteSpace));
}

wxArrayString ListCameraFiles(const wxString& folder)
{
    const wxLogNull silence;
    wxArrayString paths;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &paths, "*.cam", wxDIR_FILES | wxDIR_DIRS);
    // The first file of a camera spells its name, which should not depend on the file system.
    paths.Sort();
    return paths;
}

int Compare(const Camera& a, const Camera& b)
{
    const int order = a.manufacturer_.CmpNoCase(b.manufacturer_);
    return order != 0 ? order : a.model_.CmpNoCase(b.model_);
}

} // namespace

std::string Strip(const std::string& text, const char* set)
{
    const size_t first = text.find_first_not_of(set);
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(set) - first + 1);
}

std::pair<std::string, std::string> ParseCamFileTag(const std::string& line)
{
    const std::string text = Strip(line, kWhiteSpace);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {"<unknown>", "<unknown>"};

    // The first character is the comment mark.
    std::string tag = Strip(text.substr(0, colon).erase(0, 1), kWhiteSpace);
    for (char& c : tag)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {tag, Strip(text.substr(colon + 1), kWhiteSpace)};
}

bool IsCompatibleCamFile(int family, const std::string& value)
{
    const bool vantor = value.find("Vantor") != std::string::npos;
    const bool corvex = value.find("Corvex") != std::string::npos;
    switch (family) {
    case BoardFamily::Vantor: return vantor || !corvex;
    case BoardFamily::Corvex: return corvex || !vantor;
    default: return true;
    }
}

ArrayOfCamera CameraFactory::FindAllCameras(const wxString& folder, int family)
{
    ArrayOfCamera cameras;
    if (folder.empty())
        return cameras;
    for (const wxString& path : ListCameraFiles(folder)) {
        if (Camera camera; RetrieveCameraInformation(camera, path, family))
            AddCameraToArray(cameras, camera);
    }
    return cameras;
}

bool CameraFactory::RetrieveCameraInformation(Camera& camera, const wxString& path, int family)
{
    std::ifstream file(path.fn_str());
    std::string manufacturer;
    do {
        if (!ReadLine(file, manufacturer))
            return false;
    } while (manufacturer.find(kDescriptionMarker) == std::string::npos);

    std::string model;
    std::string configuration;
    std::string boards;
    if (!ReadLine(file, model) || !ReadLine(file, configuration) || !ReadLine(file, boards))
        return false;

    camera.manufacturer_ = CleanCamfileLine(manufacturer);
    camera.model_ = CleanCamfileLine(model);
    camera.dataLink_ = family;
    camera.AddCamConfig(CleanCamfileLine(configuration), path);
    return IsCompatibleCamFile(family, ParseCamFileTag(boards).second);
}

void CameraFactory::AddCameraToArray(ArrayOfCamera& cameras, const Camera& camera)
{
    const auto place =
        std::ranges::find_if(cameras, [&](const Camera& listed) { return Compare(listed, camera) >= 0; });
    if (place != cameras.end() && Compare(*place, camera) == 0)
        place->AddCamConfig(camera.GetCameraConfig(0));
    else
        cameras.insert(place, camera);
}

} // namespace Zendrel::TessacqStudio::Acquisition
