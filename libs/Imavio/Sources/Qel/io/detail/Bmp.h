#pragma once

#include <array>
#include <cstdint>

namespace Zendrel::Imavio::Files {

struct LoadFileContext;
struct SaveFileContext;

// Both throw Imavio::Exception.

/// Reads a file whose first bytes are in the context. A palette is ignored: indices count as gray levels.
void ReadBmpFile(short& fileType, LoadFileContext& context);
/// Writes the layout that holds the source's pixels as they are.
void WriteBmpFile(SaveFileContext& context);

namespace Bmp {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

// Values of the compression field.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

/// Red, green, blue.
using Masks = std::array<std::uint32_t, 3>;
constexpr Masks kC15Masks = {0x7C00, 0x03E0, 0x001F};
constexpr Masks kC16Masks = {0xF800, 0x07E0, 0x001F};

constexpr std::size_t PaddedRowBytes(std::size_t rowBytes)
{
    return (rowBytes + 3) / 4 * 4;
}

} // namespace Bmp
} // namespace Zendrel::Imavio::Files
