#pragma once

#include "convolution/detail/IntegerFilter.h"

#include <span>

namespace Zendrel::Imavio {

/// What the coefficients are multiplied by: the gain, over their sum unless that is next to 0.
float NormalizationFactor(std::span<const float> coefficients, float gain);

/// The normalised coefficients of a square kernel, truncated to `fractionBits`.
IntegerKernel ToFixedPoint(const float* coefficients, int side, float gain, int fractionBits);

} // namespace Zendrel::Imavio
