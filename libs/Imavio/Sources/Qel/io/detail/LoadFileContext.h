#pragma once

#include "core/ROIBase.h"
#include "core/Units.h"
#include "io/ImageFileTypes.h"
#include "io/detail/ImageFile.h"

#include <array>

namespace Zendrel::Imavio::Files {

/// One read of an image file.
struct LoadFileContext {
    ImageFile file;
    ZGenericROI& target;
    unsigned components;    ///< of the target: 1 or 3; ZC24A counts as one component of 32 bits
    unsigned componentBits; ///< of the target's first component

    // Found in the file.
    std::array<std::uint8_t, 16> header{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float xResolution = 0;
    float yResolution = 0;
    const ZMeasurementUnit* unit = &ZUnitNone;

    // Set by SetImage.
    std::uint8_t* pixels = nullptr;
    std::ptrdiff_t rowPitch = 0;
    std::size_t rowBytes = 0;

    std::span<std::uint8_t> Row(std::uint32_t y) const { return {pixels + y * rowPitch, rowBytes}; }
};

/// Gives the target the file's size and resolution and locates its rows. Throws Imavio::Exception.
void SetImage(LoadFileContext& context);

/// The error that names the gray or bilevel file which a one-component target takes.
Z_ERRORS ExpectedDepthError(const LoadFileContext& context);

} // namespace Zendrel::Imavio::Files
