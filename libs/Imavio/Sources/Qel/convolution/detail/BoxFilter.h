#pragma once

#include "core/ROI.h"

namespace Zendrel::Imavio {

/// The mean of a window, by running sums, into a separate ROI of the same size. A half size is cut to one
/// less than the ROI's size. Sets error 1303, and writes nothing, without working memory.
void ZolConvolUniform(const ZROI<ZBW16>* source, ZROI<ZBW16>* destination, unsigned int halfX,
                      unsigned int halfY);

/// Windows of up to this many pixels have 32-bit sums, and divide through a reciprocal of 24 bits.
constexpr std::uint64_t kMaxSmallWindowArea = 65536;
constexpr int kReciprocalBits = 24;

} // namespace Zendrel::Imavio
