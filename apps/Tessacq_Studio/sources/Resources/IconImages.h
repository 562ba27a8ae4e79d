// The pictures in icons/, compiled into the program.
#pragma once

#include <span>

namespace Zendrel::TessacqStudio::Resources {

struct IconImage {
    const char* name;
    const char* const* xpm;
};

/// The icons of the collection, in the order of their indexes.
std::span<const IconImage> IconImages();

/// The icon of the studio's own windows.
extern const char* const* const ApplicationIcon_xpm;

} // namespace Zendrel::TessacqStudio::Resources
