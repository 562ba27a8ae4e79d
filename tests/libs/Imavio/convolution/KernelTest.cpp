#include "Reference.h"

#include <gmock/gmock.h>

#include <numeric>
#include <random>

using namespace Testing;
using testing::Each;
using testing::ElementsAre;

namespace {

/// Whole coefficients whose sum is not 0. Answers them normalised.
std::vector<double> FillKernel(ZKernel& kernel, int lowest)
{
    std::minstd_rand random(kernel.GetSizeX());
    const std::span coefficients(kernel.GetDataPtr(), kernel.GetSizeX() * kernel.GetSizeY());
    std::ranges::generate(coefficients, [&] { return lowest + static_cast<int>(random() % 9); });
    coefficients[0] += 0.5f;
    const double factor = kernel.GetGain() / std::reduce(coefficients.begin(), coefficients.end());
    std::vector<double> weights;
    for (const float coefficient : coefficients)
        weights.push_back(factor * coefficient);
    return weights;
}

void ExpectInBothForms(ZROI<ZBW16>& source, const ZKernel& kernel, const std::vector<ZBW16>& expected)
{
    ForEachSimdTarget([&] {
        GuardedRoi<ZBW16> result(source.GetWidth(), source.GetHeight());
        ImgConvolKernel(&source, &result, &kernel);
        EXPECT_EQ(PixelsOf(result), expected);
        ImgCopy(&source, &result);
        ImgConvolKernel(&result, &result, &kernel);
        EXPECT_EQ(PixelsOf(result), expected);
    });
}

TEST(Kernel, GrowsButNeverShrinksAndChecksPositions)
{
    float value = 0;
    ZKernel kernel;
    EXPECT_EQ(kernel.GetKernelData(0, 0, value), 1704);
    EXPECT_EQ(kernel.SetKernel(KERNEL_TYPE(15)), 1011);
    EXPECT_EQ(kernel.GetGain(), 0);
    EXPECT_EQ(kernel.SetKernelData(1, 2, 3, 4, 5, 6, 7, 8, 9.5), 0);
    EXPECT_EQ(kernel.GetKernelData(2, 1, value), 0);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(kernel.SetKernelData(3, 0, 1), 1011);
    EXPECT_EQ(kernel.SetKernelData(0, -1, 1), 1012);
    EXPECT_EQ(kernel.SetSizeY(-1), 1703);

    kernel.SetSizeX(5);
    EXPECT_THAT(std::vector(kernel.GetDataPtr(), kernel.GetDataPtr() + 15), Each(0));
    kernel.SetKernel(KERNEL_SOBEL_X);
    EXPECT_EQ(kernel.GetAllocatedSize(), 15u);
    EXPECT_EQ(kernel.GetRectifier(), 2);

    // A square of more coefficients takes an array of exactly its size; a smaller request keeps it.
    kernel.SetKernelData(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                         24, 25);
    EXPECT_EQ(kernel.GetAllocatedSize(), 25u);
    EXPECT_EQ(kernel.SetAllocatedSize(4), 0);
    EXPECT_EQ(kernel.GetAllocatedSize(), 25u);
    EXPECT_EQ(kernel.GetKernelData(4, 4, value), 0);
    EXPECT_EQ(value, 25);
    EXPECT_EQ(kernel.SetAllocatedSize(30), 0);
    EXPECT_THAT(std::vector(kernel.GetDataPtr(), kernel.GetDataPtr() + 30), Each(0));

    EXPECT_EQ(kernel.GetKernelData(5, 0, value), 1011);
    kernel.GetSizeX();
    EXPECT_EQ(ZGetError(), 0);
}

TEST(Convolution, EachPathHasItsOwnArithmetic)
{
    ZImage<ZBW16> source(3, 3);
    ZImage<ZBW16> result(3, 3);
    Fill(source, 1000);
    ZKernel kernel(KERNEL_UNIFORM);
    ConvolKernel3x3(&source, &result, &kernel);
    EXPECT_THAT(PixelsOf(result), Each(999));
    ImgConvolKernel(&source, &result, &kernel);
    EXPECT_THAT(PixelsOf(result), Each(984));
    kernel.SetRectifier(0);
    ImgConvolKernel(&source, &result, &kernel);
    EXPECT_THAT(PixelsOf(result), ElementsAre(444, 666, 444, 666, 1000, 666, 444, 666, 444));
}

TEST(Convolution, SaturatesAcrossAFullStep)
{
    ZImage<ZBW16> step(64, 2);
    Generate(step, [](int x, int) { return x < 10 ? 0 : 65535; });
    ZKernel sobel(KERNEL_SOBEL_X);
    sobel.SetRectifier(3);
    ExpectInBothForms(step, sobel, Expected(step, [](int x, int) { return x == 9 || x == 10 ? 65535 : 0; }));
}

TEST(Convolution, FixedPointIsExactForAnyGain)
{
    // The gains reach the one-pass, the two-pass and the wide form of the sum.
    for (const short side : {3, 5, 7}) {
        for (const short rectifier : {1, 2, 3}) {
            for (const auto& [gain, lowest] : {std::pair(1.0f, 0), {-0.7f, -4}, {40.0f, -3}, {1e6f, -4}}) {
                ZKernel kernel(side, side, gain, 300, rectifier, 0);
                const bool isCoarse = side == 3 && rectifier == 2;
                const int bits = isCoarse ? 8 : 15;
                const int sign = rectifier == 1 ? -1 : 1;
                std::vector<std::int64_t> weights;
                for (const double weight : FillKernel(kernel, lowest))
                    weights.push_back(static_cast<std::int64_t>(sign * weight * (1 << bits)));

                for (const auto& [width, height] : {std::pair(1, 1), {2, 5}, {37, 8}}) {
                    SCOPED_TRACE(testing::Message()
                                 << side << ' ' << rectifier << ' ' << gain << ' ' << width);
                    ExactImage<ZBW16> source(width, height);
                    FillRandom(source, side);
                    if (gain > 1)
                        Generate(source, [&](int x, int y) { return source.GetPixel(x, y) % 500; });
                    ExpectInBothForms(source, kernel, Expected(source, [&](int x, int y) {
                                          const auto value =
                                              (WeightedSum(source, x, y, weights, side) >> bits) +
                                              (isCoarse ? 0 : sign * 300);
                                          return rectifier == 3 ? std::abs(value) : value;
                                      }));
                }
            }
        }
    }
}

TEST(Convolution, SeparableKernelsGiveTheFullSums)
{
    // Each kernel is a column times a row, which the engine sums in two passes. Sums that are powers of
    // two keep the fixed-point weights such a product. The last one sums to 0, so its weights need the
    // split into high parts and low bytes.
    struct Product {
        std::vector<int> column;
        std::vector<int> row;
        float gain;
        int sum;
    };
    const Product products[] = {
        {{-1, 4, -1}, {1, 2, 1}, 1.0f, 8},
        {{1, -2, 6, -2, 1}, {1, 4, 6, 4, 1}, 1.0f, 64},
        {{1, 0, -3, 8, -3, 0, 1}, {1, 6, 15, 20, 15, 6, 1}, 0.125f, 256},
        {{-1, 0, 1}, {1, 2, 1}, 1.0f, 0},
    };
    for (const Product& product : products) {
        const auto side = static_cast<short>(product.row.size());
        for (const short rectifier : {1, 2, 3}) {
            ZKernel kernel(side, side, product.gain, 300, rectifier, 0);
            const bool isCoarse = side == 3 && rectifier == 2;
            const int bits = isCoarse ? 8 : 15;
            const int sign = rectifier == 1 ? -1 : 1;
            const double factor = product.sum ? product.gain / product.sum : product.gain;
            std::vector<std::int64_t> weights;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const int coefficient = product.column[y] * product.row[x];
                    kernel.SetKernelData(x, y, static_cast<float>(coefficient));
                    weights.push_back(static_cast<std::int64_t>(sign * factor * coefficient * (1 << bits)));
                }
            }
            // Widths on both sides of a vector, with black and white among the noise.
            for (const auto& [width, height] : {std::pair(1, 1), {15, 2}, {16, 7}, {33, 9}, {70, 3}}) {
                SCOPED_TRACE(testing::Message() << side << ' ' << rectifier << ' ' << width << 'x' << height);
                ExactImage<ZBW16> source(width, height);
                FillRandom(source, width);
                Generate(source, [&](int x, int y) {
                    const int level = source.GetPixel(x, y).Value;
                    return (x + y) % 5 == 0 ? (level & 1) * 65535 : level;
                });
                ExpectInBothForms(source, kernel, Expected(source, [&](int x, int y) {
                                      const auto value = (WeightedSum(source, x, y, weights, side) >> bits) +
                                                         (isCoarse ? 0 : sign * 300);
                                      return rectifier == 3 ? std::abs(value) : value;
                                  }));
            }
        }
    }
}

TEST(Convolution, FloatingPointTakesAnySizeAndTheOutsideValue)
{
    const struct {
        short sizeX;
        short sizeY;
        short rectifier;
    } cases[] = {{3, 3, 0}, {2, 2, 2}, {4, 1, 1}, {9, 3, 3}, {1, 6, 7}};
    for (const auto& [sizeX, sizeY, rectifier] : cases) {
        ZKernel kernel(sizeX, sizeY, 1, 50, rectifier, 500);
        std::vector<long double> weights;
        for (const double weight : FillKernel(kernel, -4))
            weights.push_back(static_cast<float>(weight));
        for (const auto& [width, height] : kSizes) {
            ExactImage<ZBW16> source(width, height);
            FillRandom(source, sizeX);
            ExpectInBothForms(source, kernel, Expected(source, [&](int x, int y) {
                                  const auto sum =
                                      static_cast<int>(WeightedSum(source, x, y, weights, sizeX, 500));
                                  return 50 + (rectifier == 1   ? std::max(-sum, 0)
                                               : rectifier == 2 ? std::max(sum, 0)
                                               : rectifier == 3 ? std::abs(sum)
                                                                : sum);
                              }));
        }
    }
}

TEST(Convolution, SymmetricFormsReadOnlyOneEighthOfTheKernel)
{
    ZImage<ZBW16> source(40, 9);
    ZImage<ZBW16> general(40, 9);
    ZImage<ZBW16> symmetric(40, 9);
    FillRandom(source, 3);
    for (const short side : {3, 5, 7}) {
        ZKernel full(side, side, 1, 0, 3, 0);
        ZKernel eighth(side, side, 1, 0, 3, 0);
        for (int y = 0, half = side / 2; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float value = 20 - (x - half) * (x - half) - (y - half) * (y - half);
                full.SetKernelData(x, y, value);
                eighth.SetKernelData(x, y, y <= x && x <= half ? value : -99);
            }
        }
        ImgConvolKernel(&source, &general, &full);
        EXPECT_EQ(ImgConvolSymmetricKernel(&source, &symmetric, &eighth), 0);
        EXPECT_EQ(PixelsOf(symmetric), PixelsOf(general)) << side;
    }
}

TEST(Convolution, RefusesBadKernelsAndOperands)
{
    ZImage<ZBW16> source(1, 1);
    ZImage<ZBW16> wider(2, 1);
    ExactImage<ZBW16> result(1, 1, {7});
    const ZKernel empty;
    const ZKernel plain(5, 5, 1, 0, 2, 0);
    const ZKernel unrectified(3, 3, 1, 0, 0, 0);
    const ZKernel misrectified(3, 3, 1, 0, 4, 0);
    const ZKernel large(9, 9, 1, 0, 2, 0);
    const std::tuple<std::function<void()>, int, const char*> cases[] = {
        {[&] { ImgConvolKernel(&wider, &result, &plain); }, 1403, "ImgConvolKernel BW16"},
        {[&] { ImgConvolKernel(&source, nullptr, &plain); }, 1400, "ImgConvolKernel BW16"},
        {[&] { ImgConvolKernel(&source, &result, &empty); }, 1700, "ImgConvolKernel BW16"},
        {[&] { ImgConvolKernel(&source, &result, &misrectified); }, 1702, "ConvolKernel3x3 BW16"},
        {[&] { ImgConvolSymmetricKernel(&source, &result, &unrectified); }, 1702,
         "ImgConvolSymmetricKernel BW16"},
        {[&] { ImgConvolSymmetricKernel(&source, &result, &large); }, 1703, "ImgConvolSymmetricKernel BW16"},
        {[&] { ConvolKernelS7xS7(&source, &result, &plain); }, 1703, "ConvolKernelS7xS7 (BW16)"},
        {[&] { ConvolKernel3x3(&source, &result, &unrectified); }, 32767, "ConvolKernel3x3 BW16"},
    };
    for (const auto& [call, error, trace] : cases) {
        EXPECT_THAT(TracesOf(call), testing::StartsWith(std::string("Function: ") + trace + '\n'));
        EXPECT_EQ(ZGetError(), error) << trace;
        EXPECT_EQ(result.GetPixel(0, 0), 7);
    }
}

} // namespace
