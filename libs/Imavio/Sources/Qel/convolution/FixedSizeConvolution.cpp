#include "convolution/FixedSizeConvolution.h"

#include "convolution/detail/IntegerFilter.h"
#include "convolution/detail/Normalization.h"
#include "core/Errors.h"
#include "operators/detail/Operands.h"

#include <algorithm>
#include <cstdlib>

using namespace Zendrel::Imavio;

namespace {

constexpr int kFractionBits = 15;

enum class Symmetry { None, OfTheSquare };

Z_ERRORS CheckKernel(const ZKernel& kernel, int side)
{
    const short rectifier = kernel.GetRectifier();
    if (kernel.GetSizeX() != side || kernel.GetSizeY() != side)
        return Z_ERROR_INVALID_KERNEL_SIZE;
    if (!kernel.GetDataPtr())
        return Z_ERROR_NO_KERNEL_MEMORY;
    if (rectifier == KERNEL_RECTIFIER_NONE)
        return Z_ERROR_INTERNAL;
    return rectifier < KERNEL_RECTIFIER_NONE || rectifier > KERNEL_RECTIFIER_ABSOLUTE ? Z_ERROR_INVALID_KERNEL
                                                                                      : Z_OK;
}

/// The coefficient that stands for all eight mirror images of a position.
int MirroredIndex(int index, int side)
{
    const int half = side / 2;
    const int dx = std::abs(index % side - half);
    const int dy = std::abs(index / side - half);
    return (half - std::max(dx, dy)) * side + half - std::min(dx, dy);
}

IntegerKernel Quantize(const ZKernel& kernel, int side, Symmetry symmetry)
{
    std::array<float, IntegerKernel::kMaxWeights> coefficients{};
    for (int i = 0; i < side * side; ++i)
        coefficients[i] = kernel.GetDataPtr()[symmetry == Symmetry::None ? i : MirroredIndex(i, side)];

    // The negative part of a sum is the positive part of its negation.
    const short sign = kernel.GetRectifier() == KERNEL_RECTIFIER_NEGATIVE_PART ? -1 : 1;
    IntegerKernel result = ToFixedPoint(coefficients.data(), side, sign * kernel.GetGain(), kFractionBits);
    result.offset = sign * std::int64_t{kernel.GetOffset()};
    result.absolute = kernel.GetRectifier() == KERNEL_RECTIFIER_ABSOLUTE;
    return result;
}

void Convolve(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel, int side,
              Symmetry symmetry, const char* trace)
{
    if (!CheckOperands(trace, {HasPixels(source), SameSize(destination, source), HasPixels(destination)}))
        return;
    if (ZSetError(CheckKernel(*kernel, side)) == Z_OK)
        ApplyIntegerKernels(source, destination, {Quantize(*kernel, side, symmetry)}, Border::Repeated);
    ZTraceError(trace);
}

} // namespace

void ConvolKernel3x3(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 3, Symmetry::None, "ConvolKernel3x3 BW16");
}

void ConvolKernel5x5(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 5, Symmetry::None, "ConvolKernel5x5 BW16");
}

void ConvolKernel7x7(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 7, Symmetry::None, "ConvolKernel7x7 BW16");
}

void ConvolKernelS3xS3(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 3, Symmetry::OfTheSquare, "ConvolKernelS3xS3 BW16");
}

void ConvolKernelS5xS5(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 5, Symmetry::OfTheSquare, "ConvolKernelS5xS5 BW16");
}

void ConvolKernelS7xS7(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, const ZKernel* kernel)
{
    Convolve(source, destination, kernel, 7, Symmetry::OfTheSquare, "ConvolKernelS7xS7 (BW16)");
}
