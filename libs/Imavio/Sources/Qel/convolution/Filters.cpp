#include "convolution/Filters.h"

#include "convolution/detail/IntegerFilter.h"
#include "core/Errors.h"
#include "operators/detail/Operands.h"

using namespace Zendrel::Imavio;

namespace {

constexpr IntegerKernel Smoothing(std::array<int, 9> weights, int factor, int shift)
{
    IntegerKernel kernel{.side = 3, .shift = shift};
    for (std::size_t i = 0; i < weights.size(); ++i)
        kernel.weights[i] = weights[i] * factor;
    return kernel;
}

constexpr IntegerKernel Magnitude(std::array<int, 9> weights)
{
    IntegerKernel kernel = Smoothing(weights, 1, 0);
    kernel.absolute = true;
    return kernel;
}

// 14/128 stands for a ninth and 85/256 for a third. Stored results depend on the difference.
constexpr IntegerKernel kUniform = Smoothing({1, 1, 1, 1, 1, 1, 1, 1, 1}, 14, 7);
constexpr IntegerKernel kUniformX = Smoothing({0, 0, 0, 1, 1, 1, 0, 0, 0}, 85, 8);
constexpr IntegerKernel kUniformY = Smoothing({0, 1, 0, 0, 1, 0, 0, 1, 0}, 85, 8);
constexpr IntegerKernel kGaussian = Smoothing({1, 2, 1, 2, 4, 2, 1, 2, 1}, 1, 4);
constexpr IntegerKernel kGaussianX = Smoothing({0, 0, 0, 1, 2, 1, 0, 0, 0}, 1, 2);
constexpr IntegerKernel kGaussianY = Smoothing({0, 1, 0, 0, 2, 0, 0, 1, 0}, 1, 2);
constexpr IntegerKernel kLowpass2 = Smoothing({1, 1, 1, 1, 0, 1, 1, 1, 1}, 1, 3);
constexpr IntegerKernel kHighpass1 = Magnitude({0, -1, 0, -1, 5, -1, 0, -1, 0});
constexpr IntegerKernel kHighpass2 = Smoothing({-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0);
constexpr IntegerKernel kLaplacian4 = Magnitude({0, 1, 0, 1, -4, 1, 0, 1, 0});
constexpr IntegerKernel kLaplacian8 = Magnitude({1, 1, 1, 1, -8, 1, 1, 1, 1});
constexpr IntegerKernel kLaplacianX = Magnitude({0, 0, 0, 1, -2, 1, 0, 0, 0});
constexpr IntegerKernel kLaplacianY = Magnitude({0, 1, 0, 0, -2, 0, 0, 1, 0});
constexpr IntegerKernel kPrewittX = Magnitude({-1, 0, 1, -1, 0, 1, -1, 0, 1});
constexpr IntegerKernel kPrewittY = Magnitude({-1, -1, -1, 0, 0, 0, 1, 1, 1});
constexpr IntegerKernel kSobelX = Magnitude({-1, 0, 1, -2, 0, 2, -1, 0, 1});
constexpr IntegerKernel kSobelY = Magnitude({-1, -2, -1, 0, 0, 0, 1, 2, 1});
constexpr IntegerKernel kGradientX = Magnitude({0, 0, 0, -1, 0, 1, 0, 0, 0});
constexpr IntegerKernel kGradientY = Magnitude({0, -1, 0, 0, 0, 0, 0, 1, 0});
constexpr IntegerKernel kRobertsFalling = Magnitude({0, 0, 0, 0, 1, 0, 0, 0, -1});
constexpr IntegerKernel kRobertsRising = Magnitude({0, 0, 0, 0, 0, 1, 0, -1, 0});

/// `border` applies only to a separate destination; in place the edge is always repeated.
void Filter(ZROI<ZBW16>* source, ZROI<ZBW16>* destination, std::initializer_list<IntegerKernel> kernels,
            Border border, const char* trace)
{
    if (!destination)
        destination = source;
    if (RunChecks({HasPixels(source), HasPixels(destination), SameSize(destination, source)}) == Z_OK)
        ApplyIntegerKernels(source, destination, kernels, destination == source ? Border::Repeated : border);
    ZTraceError(trace);
}

} // namespace

void ImgConvolUniform3x3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kUniform}, Border::Repeated, "ImgConvolUniform3x3 (BW16)");
}

void ImgConvolLowpass1(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kUniform}, Border::Repeated, "ImgConvolLowpass1 (BW16)");
}

void ImgConvolGaussian3x3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kGaussian}, Border::Repeated, "ImgConvolGaussian3x3 (BW16)");
}

void ImgConvolLowpass3(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kGaussian}, Border::Repeated, "ImgConvolLowpass3 (BW16)");
}

void ImgConvolLowpass2(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kLowpass2}, Border::Zero, "ImgConvolLowpass2 (BW16)");
}

void ImgConvolHighpass1(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kHighpass1}, Border::Zero, "ImgConvolHighpass1 (BW16)");
}

void ImgConvolHighpass2(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kHighpass2}, Border::Zero, "ImgConvolHighpass2 (BW16)");
}

void ImgConvolLaplacian4(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kLaplacian4}, Border::Zero, "ImgConvolLaplacian4 (BW16)");
}

void ImgConvolLaplacian8(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kLaplacian8}, Border::Zero, "ImgConvolLaplacian8 (BW16)");
}

void ImgConvolPrewittX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kPrewittX}, Border::Repeated, "ImgConvolPrewittX (BW16)");
}

void ImgConvolPrewittY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kPrewittY}, Border::Zero, "ImgConvolPrewittY (BW16)");
}

void ImgConvolPrewitt(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kPrewittX, kPrewittY}, Border::Zero, "ImgConvolPrewitt (BW16)");
}

void ImgConvolSobelX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kSobelX}, Border::Zero, "ImgConvolSobelX (BW16)");
}

void ImgConvolSobelY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kSobelY}, Border::Zero, "ImgConvolSobelY (BW16)");
}

void ImgConvolSobel(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kSobelX, kSobelY}, Border::Zero, "ImgConvolSobel (BW16)");
}

void ImgConvolUniformX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kUniformX}, Border::Repeated, "ImgConvolUniformX (BW16)");
}

void ImgConvolUniformY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kUniformY}, Border::Repeated, "ConvolUniformY (BW16)");
}

void ImgConvolGaussianX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kGaussianX}, Border::Repeated, "ImgConvolGaussianX (BW16)");
}

void ImgConvolGaussianY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kGaussianY}, Border::Repeated, "ImgConvolGaussianY (BW16)");
}

void ImgConvolLaplacianX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kLaplacianX}, Border::Repeated, "ImgConvolLaplacianX (BW16)");
}

void ImgConvolLaplacianY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kLaplacianY}, Border::Repeated, "ImgConvolLaplacianY (BW16)");
}

void ImgConvolGradientX(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    Filter(source, destination, {kGradientX}, Border::Repeated, "ImgConvolGradientX (BW16)");
}

void ImgConvolGradientY(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    constexpr char kTrace[] = "ConvolGradientY (BW16)";
    // A refused separate destination is traced under both of the filter's texts, the full name first.
    const bool apart = destination && destination != source;
    if (apart && RunChecks({HasPixels(source)}) == Z_OK &&
        RunChecks({HasPixels(destination), SameSize(destination, source)}) != Z_OK) {
        ZTraceError("ImgConvolGradientY (BW16)");
        ZTraceError(kTrace);
        return;
    }
    Filter(source, destination, {kGradientY}, Border::Repeated, kTrace);
}

void ImgConvolGradient(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    constexpr char kTrace[] = "ImgConvolGradient (BW16)";
    if (CheckOperands(kTrace, {HasPixels(source), SameSize(destination ? destination : source, source)}))
        Filter(source, destination, {kGradientX, kGradientY}, Border::Repeated, kTrace);
}

void ImgConvolRoberts(ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    constexpr char kTrace[] = "ImgConvolRoberts (BW16)";
    if (!destination)
        destination = source;
    if (!CheckOperands(kTrace, {HasPixels(source), HasPixels(destination)}))
        return;
    if (source->GetWidth() < destination->GetWidth() || source->GetHeight() < destination->GetHeight())
        ZSetError(Z_ERROR_NOT_SAME_SIZE);
    else
        ApplyIntegerKernels(source, destination, {kRobertsFalling, kRobertsRising}, Border::Repeated);
    ZTraceError(kTrace);
}
