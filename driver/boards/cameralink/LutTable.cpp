#include "boards/cameralink/LutTable.h"

#include <algorithm>
#include <cmath>

namespace Driver {
namespace {

bool IsWithin(double value, double lowest, double highest)
{
    return value >= lowest && value <= highest;
}

} // namespace

LutTable::LutTable(int inputBits, int outputBits)
    : entries_(size_t{1} << inputBits, kUnset), maxOutput_((1 << outputBits) - 1)
{
}

int32_t LutTable::Get(int index) const
{
    return static_cast<size_t>(index) < entries_.size() ? entries_[index] : kUnset;
}

TqStatus LutTable::Fill(bool negative, const std::function<double(double)>& curve)
{
    const auto maxInput = static_cast<double>(entries_.size() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const auto rounded = static_cast<int32_t>(std::lround(curve(static_cast<double>(i) / maxInput)));
        const int32_t value = std::min(rounded, maxOutput_);
        entries_[i] = negative ? maxOutput_ - value : value;
    }
    return TQ_OK;
}

TqStatus LutTable::BuildResponseControl(bool negative, double contrast, double brightness, double visibility)
{
    if (!IsWithin(contrast, 0, 2) || !IsWithin(brightness, -1, 1) || !IsWithin(visibility, 0, 1))
        return TQ_INVALID_VALUE;
    return Fill(negative, [&](double x) {
        const double y = std::clamp(0.5 + contrast * (x - 0.5) + brightness, 0.0, 1.0);
        return (y + visibility * (x - y)) * maxOutput_;
    });
}

TqStatus LutTable::BuildEmphasis(bool negative, double emphasis)
{
    if (!IsWithin(emphasis, -1, 1))
        return TQ_INVALID_VALUE;
    // The curve is scaled to the number of output values, so its very top needs the clamp of Fill.
    const double exponent = std::pow(10, -emphasis);
    return Fill(negative, [&](double x) { return (maxOutput_ + 1) * std::pow(x, exponent); });
}

TqStatus LutTable::BuildThreshold(double slicingLevel, double slicingBand, double lightResponse,
                                  double bandResponse, double darkResponse)
{
    for (const double value : {slicingLevel, slicingBand, lightResponse, bandResponse, darkResponse}) {
        if (!IsWithin(value, 0, 1))
            return TQ_INVALID_VALUE;
    }
    return Fill(false, [&](double x) {
        if (x < slicingLevel - slicingBand / 2)
            return darkResponse * maxOutput_;
        return (x > slicingLevel + slicingBand / 2 ? lightResponse : bandResponse) * maxOutput_;
    });
}

} // namespace Driver
