#pragma once

#include <cstdint>
#include <span>

// Rearrangements of one row between its form in an image and its form in a file. Bilevel rows hold eight
// pixels a byte, the first in the most significant bit.
namespace Zendrel::Imavio::Files {

/// Copies three-byte pixels with their first and third bytes exchanged.
void SwapRedAndBlue(std::span<const std::uint8_t> source, std::uint8_t* destination);
/// Copies the first three bytes of every four.
void DropFourthBytes(const std::uint8_t* source, std::span<std::uint8_t> destination);
/// Changes the byte order of every sample.
void ReverseSampleBytes(std::span<std::uint8_t> row, std::size_t sampleBytes);

/// Sets the bit of every gray level at or above the threshold, and clears all other bits.
void PackBilevel(std::span<const std::uint8_t> gray, std::uint8_t threshold, std::uint8_t* bits);
/// Gives 255 for a set bit and 0 for a clear one.
void UnpackBilevel(const std::uint8_t* bits, std::span<std::uint8_t> gray);
/// Copies `width` pixels that start `bitIndex` bits into `source`, so that they start a byte.
void AlignBilevel(const std::uint8_t* source, unsigned bitIndex, std::size_t width,
                  std::uint8_t* destination);
/// Clears the bits of the last byte that belong to no pixel.
void ClearBilevelPadding(std::span<std::uint8_t> bits, std::size_t width);

} // namespace Zendrel::Imavio::Files
