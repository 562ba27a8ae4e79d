#pragma once

#include "io/detail/LoadFileContext.h"
#include "io/detail/Tiff.h"

#include <optional>

namespace Zendrel::Imavio::Files {

struct TiffDirectoryEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::array<std::uint8_t, 4> value; ///< the values or their offset, in the file's byte order
};

/// What a directory says about the layout of the pixels.
struct TiffDirectory {
    bool littleEndian = true;
    std::uint32_t newSubfileType = 0;
    std::uint32_t samplesPerPixel = 1;
    std::uint32_t bitsPerSample = 1;
    std::uint32_t compression = Tiff::kUncompressed;
    std::uint32_t planarConfiguration = Tiff::kInterleaved;
    std::uint32_t photometricInterpretation = UINT32_MAX;
    std::optional<TiffDirectoryEntry> stripOffsets;
    std::optional<TiffDirectoryEntry> stripByteCounts;
};

/// Reads the first directory. Size and resolution go to the context, the texts to its target.
TiffDirectory ReadTiffDirectory(LoadFileContext& context);

/// The first `count` numbers of an entry; 1103 when it has fewer. An entry of one number repeats it.
std::vector<std::uint32_t> TagValues(const TiffDirectoryEntry& entry, std::uint32_t count, bool littleEndian,
                                     ImageFile& file);

} // namespace Zendrel::Imavio::Files
