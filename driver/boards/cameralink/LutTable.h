#pragma once

#include "tessacq.h"

#include <functional>
#include <vector>

namespace Driver {

/// A lookup table, and the curves that fill it. A value outside its range gives TQ_INVALID_VALUE and
/// leaves the table as it was.
class LutTable {
public:
    static constexpr int32_t kUnset = -1;

    /// 2^inputBits unset entries, for values of up to 2^outputBits - 1. Both are from 1 to 16.
    LutTable(int inputBits, int outputBits);

    /// kUnset outside the table.
    int32_t Get(int index) const;

    /// Contrast from 0 to 2 and brightness from -1 to 1; visibility, from 0 to 1, blends the result back
    /// toward the input. (1, 0, 0) is the identity.
    TqStatus BuildResponseControl(bool negative, double contrast, double brightness, double visibility);
    /// A power curve; emphasis runs from -1 to 1, and above 0 brightens the shadows.
    TqStatus BuildEmphasis(bool negative, double emphasis);
    /// Three levels, for below, inside and above a band around the slicing level. All from 0 to 1.
    TqStatus BuildThreshold(double slicingLevel, double slicingBand, double lightResponse,
                            double bandResponse, double darkResponse);

private:
    /// `curve` maps an input from 0 to 1 to an output value.
    TqStatus Fill(bool negative, const std::function<double(double)>& curve);

    std::vector<int32_t> entries_;
    int32_t maxOutput_;
};

} // namespace Driver
