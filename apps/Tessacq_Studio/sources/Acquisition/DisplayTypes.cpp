#include "Acquisition/DisplayTypes.h"

namespace Zendrel::TessacqStudio::Acquisition {

std::vector<DrawType::Type> DrawType::GetValues()
{
    return {Color, Luminance, RedPlane, GreenPlane, BluePlane};
}

std::string DrawType::GetText(Type type)
{
    switch (type) {
    case Color: return "Color";
    case Luminance: return "Luminance";
    case GreenPlane: return "Green Plane";
    case RedPlane: return "Red Plane";
    case BluePlane: return "Blue Plane";
    }
    return {};
}

std::vector<DisplayType::Type> DisplayType::GetValues()
{
    return {Color, Luminance, ColorAndLuminance, ColorAndPlanes, LuminanceAndPlanes};
}

std::string DisplayType::GetText(Type type)
{
    switch (type) {
    case Color: return "Color";
    case Luminance: return "Luminance";
    case ColorAndLuminance: return "Color and Luminance";
    case ColorAndPlanes: return "Color and individual planes";
    case LuminanceAndPlanes: return "Luminance and individual planes";
    }
    return {};
}

} // namespace Zendrel::TessacqStudio::Acquisition
