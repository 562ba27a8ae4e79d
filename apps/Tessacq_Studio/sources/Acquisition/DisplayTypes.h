#pragma once

#include <string>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {

/// One of the images of a source.
struct DrawType {
    enum Type : int { Color = 1, Luminance = 2, GreenPlane = 3, RedPlane = 4, BluePlane = 5 };

    /// In the order of the menus.
    static std::vector<Type> GetValues();
    /// Empty for a value without a name.
    static std::string GetText(Type type);
};

/// The images that a view shows together.
struct DisplayType {
    enum Type : int {
        Color = 1,
        Luminance = 2,
        ColorAndLuminance = 3,
        ColorAndPlanes = 4,
        LuminanceAndPlanes = 5,
    };

    static std::vector<Type> GetValues();
    /// Empty for a value without a name.
    static std::string GetText(Type type);
};

} // namespace Zendrel::TessacqStudio::Acquisition
