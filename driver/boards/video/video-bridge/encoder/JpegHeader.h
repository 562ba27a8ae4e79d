#pragma once

#include "EncoderSettings.h"

#include <cstdint>
#include <vector>

namespace Talvo {

/// Everything in front of the entropy-coded data of a baseline 4:2:0 picture. `scale` is 1 (finest) to 32.
std::vector<uint8_t> MakeJpegHeader(const EncoderSettings& settings, uint32_t scale);

/// What the encoder assembles its headers from: the first 80 bytes, which hold the quantisation table,
/// for each of the scales 1 to 31, and then the rest, which all scales share.
std::vector<uint8_t> MakeJpegHeaderSet(const EncoderSettings& settings);

} // namespace Talvo
