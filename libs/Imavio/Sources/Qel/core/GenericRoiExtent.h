#pragma once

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
