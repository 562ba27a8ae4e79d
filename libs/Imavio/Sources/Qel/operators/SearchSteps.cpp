#include "operators/SearchSteps.h"

#include "core/Math.h"

#include <cmath>

namespace {

float MeanDistanceFromCentre(float width, float height)
{
    const float diagonal = std::sqrt(width * width + height * height);
    return diagonal / 6 + width * width * std::log((height + diagonal) / width) / (12 * height) +
           height * height * std::log((width + diagonal) / height) / (12 * width);
}

void Divide(float range, float pixelStep, bool exact, unsigned int& count, float& step)
{
    count = static_cast<unsigned int>(Zendrel::Imavio::Math::Round(range / pixelStep)) + 1;
    step = exact && count != 1 ? range / static_cast<float>(count - 1) : pixelStep;
}

} // namespace

void ZSkewScaleSteps(int width, int height, float angleRange, unsigned int& angleCount, float& angleStep,
                     float scaleRange, unsigned int& scaleCount, float& scaleStep, int exact)
{
    const float pixelStep = 1 / MeanDistanceFromCentre(static_cast<float>(width), static_cast<float>(height));
    Divide(angleRange, pixelStep, exact, angleCount, angleStep);
    Divide(scaleRange, pixelStep, exact, scaleCount, scaleStep);
}
