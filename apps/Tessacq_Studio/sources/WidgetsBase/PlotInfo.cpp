#include "WidgetsBase/PlotInfo.h"

#include <cmath>

namespace Zendrel::TessacqStudio::WidgetsBase {

bool PlotInfo::HasGrid(double min, double max)
{
    return max > 0 && max > min && std::isfinite(max - min);
}

int PlotInfo::AdjustGridExponent(double min, double max)
{
    if (!HasGrid(min, max))
        return 0;
    int exponent = static_cast<int>(std::floor(std::log10(max)));
    while (std::pow(10.0, exponent) > max - min)
        --exponent;
    return exponent;
}

void PlotInfo::AdjustGridExponents()
{
    xGridExponent = AdjustGridExponent(xMin, xMax);
    yGridExponent = AdjustGridExponent(yMin, yMax);
}

} // namespace Zendrel::TessacqStudio::WidgetsBase
