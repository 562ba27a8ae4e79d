// Pictures in which nothing changes. The encoder splices them into its stream when it drops a picture.
#pragma once

#include "EncoderSettings.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Talvo {

/// The lengths in bits of a P picture and of the three kinds of B picture.
using TemplateSizes = std::array<uint16_t, 4>;

/// Six slots at fixed offsets: four pictures, an MPEG-4 picture header and the sequence header.
/// Each starts with its length in bits as a little-endian word.
struct TemplateSet {
    std::array<uint8_t, 5120> bytes{};
    TemplateSizes sizes{};
};

/// True for MPEG-1, MPEG-2, H.263 and MPEG-4.
bool HasPictureTemplates(const EncoderSettings& settings);

/// Nothing when the picture is too large for a slot.
std::optional<TemplateSet> MakePictureTemplates(const EncoderSettings& settings, TimeBase timeBase);

/// The MPEG-4 templates for the first picture of a new second. They carry no sequence header.
std::optional<TemplateSet> MakeSecondMpeg4Templates(const EncoderSettings& settings, TimeBase timeBase);

} // namespace Talvo
