#pragma once

#include <wx/string.h>

namespace Zendrel::TessacqStudio::WidgetsBase {

/// The axes of a plot.
struct PlotInfo {
    /// Whether an axis can have grid lines: its maximum lies above both 0 and its minimum.
    static bool HasGrid(double min, double max);
    /// The exponent of the largest power of ten that exceeds neither the range nor the maximum; 0 for
    /// an axis without a grid.
    static int AdjustGridExponent(double min, double max);
    void AdjustGridExponents();

    wxString xTitle; ///< the titles are not drawn
    wxString yTitle;
    int yScaleFactor = 1; ///< multiplies every sample
    bool autoXRange = false;
    bool autoYRange = false;
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    int xGridExponent = 1;
    int yGridExponent = 1;
};

} // namespace Zendrel::TessacqStudio::WidgetsBase
