#include "convolution/Convolution.h"

#include "convolution/FixedSizeConvolution.h"
#include "convolution/detail/Normalization.h"
#include "convolution/detail/RowWindow.h"
#include "core/Errors.h"
#include "core/Math.h"
#include "operators/detail/Operands.h"

#include <functional>
#include <numeric>

using namespace Zendrel::Imavio;

namespace {

struct FixedSize {
    using Routine = void (*)(const ZROI<ZBW16>*, ZROI<ZBW16>*, const ZKernel*);

    short side;
    Routine general;
    Routine symmetric;
};

constexpr FixedSize kFixedSizes[] = {
    {3, ConvolKernel3x3, ConvolKernelS3xS3},
    {5, ConvolKernel5x5, ConvolKernelS5xS5},
    {7, ConvolKernel7x7, ConvolKernelS7xS7},
};

const FixedSize* FindFixedSize(const ZKernel& kernel)
{
    const auto* found = std::ranges::find(kFixedSizes, kernel.GetSizeX(), &FixedSize::side);
    return found != std::end(kFixedSizes) && kernel.GetSizeY() == found->side ? found : nullptr;
}

/// An offset of 2^31 or more counts as negative.
ZBW16 RectifyOffsetSaturateKrnl_BW16(std::int64_t value, int rectifier, int offset)
{
    switch (rectifier) {
    case KERNEL_RECTIFIER_NEGATIVE_PART: value = std::max<std::int64_t>(-value, 0); break;
    case KERNEL_RECTIFIER_POSITIVE_PART: value = std::max<std::int64_t>(value, 0); break;
    case KERNEL_RECTIFIER_ABSOLUTE: value = std::abs(value); break;
    }
    return Math::Saturate<std::uint16_t>(value + offset);
}

double ToSample(std::uint32_t level)
{
    return level;
}

void ConvolveInFloatingPoint(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel& kernel)
{
    const Rows to(destination);
    if (to.IsEmpty())
        return;
    const int sizeX = kernel.GetSizeX();
    const int sizeY = kernel.GetSizeY();
    const short rectifier = kernel.GetRectifier();
    const auto offset = static_cast<int>(kernel.GetOffset());
    const std::span coefficients(kernel.GetDataPtr(), sizeX * sizeY);
    const float factor = NormalizationFactor(coefficients, kernel.GetGain());

    RowWindow<double, ToSample> window(source, to.width, to.height, sizeX, std::max(sizeY, 1),
                                       kernel.GetOutsideValue());
    const auto weights = AllocateScratch<float>(coefficients.size());
    const auto sums = AllocateScratch<long double>(to.width);
    if (!window.HasMemory() || !weights || !sums) {
        ZSetError(Z_ERROR_NO_MEMORY);
        return;
    }
    std::ranges::transform(coefficients, weights.get(),
                           [factor](float coefficient) { return factor * coefficient; });

    for (int y = 0; y < to.height; ++y) {
        window.Advance();
        std::fill_n(sums.get(), to.width, 0);
        for (int row = 0; row < sizeY; ++row) {
            const float* rowWeights = weights.get() + row * sizeX;
            const double* samples = window[row];
            for (int x = 0; x < to.width; ++x)
                sums[x] = std::inner_product(rowWeights, rowWeights + sizeX, samples + x, sums[x],
                                             std::plus(), std::multiplies<long double>());
        }
        for (int x = 0; x < to.width; ++x)
            to[y][x] =
                RectifyOffsetSaturateKrnl_BW16(Math::Saturate<std::int32_t>(sums[x]), rectifier, offset);
    }
}

} // namespace

void ConvolKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    constexpr int kFractionBits = 8;
    ApplyIntegerKernels(source, destination,
                        {ToFixedPoint(kernel->GetDataPtr(), 3, kernel->GetGain(), kFractionBits)},
                        Border::Repeated);
}

void ConvolKernel(ZROI<ZBW16>* image, const ZKernel* kernel)
{
    ConvolKernel(image, image, kernel);
}

void ImgConvolKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    constexpr char kTrace[] = "ImgConvolKernel BW16";
    if (!CheckOperands(kTrace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)}))
        return;

    const FixedSize* fixed = FindFixedSize(*kernel);
    const short rectifier = kernel->GetRectifier();
    if (!kernel->GetDataPtr())
        ZSetError(Z_ERROR_NO_KERNEL_MEMORY);
    else if (!fixed || rectifier == KERNEL_RECTIFIER_NONE)
        ConvolveInFloatingPoint(source, destination, *kernel);
    else if (fixed->side == 3 && rectifier == KERNEL_RECTIFIER_POSITIVE_PART)
        ConvolKernel(source, destination, kernel);
    else
        fixed->general(source, destination, kernel);
    ZTraceError(kTrace);
}

short ImgConvolSymmetricKernel(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    if (kernel->GetRectifier() == KERNEL_RECTIFIER_NONE)
        ZSetError(Z_ERROR_INVALID_KERNEL);
    else if (const FixedSize* fixed = FindFixedSize(*kernel))
        fixed->symmetric(source, destination, kernel);
    else
        ZSetError(Z_ERROR_INVALID_KERNEL_SIZE);
    return static_cast<short>(ZTraceError("ImgConvolSymmetricKernel BW16"));
}
