#pragma once

#include "display/ZDC.h"
#include "display/detail/DepthConverter.h"

namespace Zendrel::Imavio::X11 {

struct PutOptions {
    float zoomX;
    float zoomY;
    int panX; ///< The zoomed pixel that lands at the drawable's origin.
    int panY;
    double weight = 1; ///< At 24 planes, any other weight blends with what the drawable shows.
    HighColorGray highColorGray = HighColorGray::ThroughC24;
};

/// Zooms, converts and sends the part of `source` that falls inside the drawable. Answers 1420 for an
/// unsupported depth and 1400 when the zoomed image has no pixels. The thread's error code is disturbed.
Z_ERRORS PutImage(const ZDC& dc, const Raster& source, const PutOptions& options);

} // namespace Zendrel::Imavio::X11
