#include "convolution/detail/Normalization.h"

#include "core/Math.h"

#include <cmath>

namespace Zendrel::Imavio {

float NormalizationFactor(std::span<const float> coefficients, float gain)
{
    constexpr double kNegligibleShare = 0.00001;
    double sum = 0;
    double magnitudes = 0;
    for (const float coefficient : coefficients) {
        sum += coefficient;
        magnitudes += std::abs(coefficient);
    }
    return std::abs(sum) > kNegligibleShare * magnitudes ? gain / static_cast<float>(sum) : gain;
}

IntegerKernel ToFixedPoint(const float* coefficients, int side, float gain, int fractionBits)
{
    const std::size_t count = side * side;
    const double factor = std::ldexp(double{NormalizationFactor({coefficients, count}, gain)}, fractionBits);
    IntegerKernel kernel{.side = side, .shift = fractionBits};
    for (std::size_t i = 0; i < count; ++i)
        kernel.weights[i] = Math::Saturate<std::int64_t>(factor * coefficients[i]);
    return kernel;
}

} // namespace Zendrel::Imavio
