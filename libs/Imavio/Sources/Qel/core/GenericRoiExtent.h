#pragma once

#if __cplusplus < 202002L
#error "The image library needs C++20: compile with -std=c++20 or a later standard"
#endif

namespace Zendrel::Imavio {

/// The rectangle of a region of interest, in pixels.
struct GenericRoiExtent {
    bool operator==(const GenericRoiExtent&) const = default;

    int OrgX = 0;
    int OrgY = 0;
    int Width = 0;
    int Height = 0;
};

} // namespace Zendrel::Imavio
