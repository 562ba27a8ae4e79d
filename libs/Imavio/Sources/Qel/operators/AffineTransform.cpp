#include "operators/AffineTransform.h"

#include "core/Angles.h"
#include "operators/Copy.h"
#include "operators/detail/AffineSampler.h"
#include "operators/detail/ByComponent.h"

#include <cmath>

using namespace Zendrel::Imavio;

void ImgLinearTransform(const ZROI<ZBW8>* source, float a, float b, float c, float d, float e, float f,
                        ZROI<ZBW8>* destination, int interpolation)
{
    constexpr char kTrace[] = "ImgLinearTransform";
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination)}))
        return;
    const float determinant = a * e - b * d;
    if (determinant == 0) {
        ZRaiseError(Z_ERROR_NULL_CONSTANT, kTrace);
        return;
    }
    if (interpolation != IMG_INTERPOLATION_NEAREST && interpolation != IMG_INTERPOLATION_4_BITS &&
        interpolation != IMG_INTERPOLATION_8_BITS) {
        ZRaiseError(Z_ERROR_PARAMETERS_OUT_OF_RANGE, kTrace);
        return;
    }

    const auto invert = [&](double perColumn, double perRow) {
        perColumn /= determinant;
        perRow /= determinant;
        return InverseAxis(perColumn, perRow, -(perRow * f + perColumn * c));
    };
    SampleAffine(Rows(source), Rows(destination), invert(e, -b), invert(-d, a), interpolation);
}

void ImgLinearTransform(const ZROI<ZC24>* source, float a, float b, float c, float d, float e, float f,
                        ZROI<ZC24>* destination, int interpolation)
{
    ByComponent(source, destination, "ImgLinearTransform ( C24)",
                [&](auto* from, auto* to) { ImgLinearTransform(from, a, b, c, d, e, f, to, interpolation); });
}

short ImgScaleRotate(const ZROI<ZBW8>* source, float sourceX, float sourceY, float destinationX,
                     float destinationY, float scaleX, float scaleY, float angle, ZROI<ZBW8>* destination,
                     int interpolation)
{
    const double radians = ZToRadians(angle);
    const auto a = static_cast<float>(scaleX * std::cos(radians));
    const auto b = static_cast<float>(scaleY * std::sin(radians));
    const auto d = static_cast<float>(-scaleX * std::sin(radians));
    const auto e = static_cast<float>(scaleY * std::cos(radians));
    const auto c = static_cast<float>(destinationX - (double{a} * sourceX + double{b} * sourceY));
    const auto f = static_cast<float>(destinationY - (double{d} * sourceX + double{e} * sourceY));
    ImgLinearTransform(source, a, b, c, d, e, f, destination, interpolation);
    return static_cast<short>(ZTraceError("ImgScaleRotate"));
}

void ImgScaleRotate(const ZROI<ZC24>* source, float sourceX, float sourceY, float destinationX,
                    float destinationY, float scaleX, float scaleY, float angle, ZROI<ZC24>* destination,
                    int interpolation)
{
    ByComponent(source, destination, "ImgScaleRotate ( C24)", [&](auto* from, auto* to) {
        ImgScaleRotate(from, sourceX, sourceY, destinationX, destinationY, scaleX, scaleY, angle, to,
                       interpolation);
    });
}

short ImgScaleRotate(ZROI<ZBW8>* image, float sourceX, float sourceY, float destinationX, float destinationY,
                     float scaleX, float scaleY, float angle, int interpolation)
{
    ZImage<ZBW8> copy;
    if (RunChecks({HasPixels(image)}) == Z_OK) {
        copy.SetSize(image);
        ImgCopy(image, &copy);
    }
    if (const Z_ERRORS error = ZTraceError("ImgScaleRotate"))
        return static_cast<short>(error);
    return ImgScaleRotate(&copy, sourceX, sourceY, destinationX, destinationY, scaleX, scaleY, angle, image,
                          interpolation);
}
