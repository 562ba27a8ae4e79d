#pragma once

#include <cstdint>

namespace Zendrel::Imavio::Files {

struct LoadFileContext;
struct SaveFileContext;

// Both throw Imavio::Exception.

/// Reads the first image of a file whose header is in the context.
void ReadTiffFile(short& fileType, LoadFileContext& context);
/// Writes a little-endian file with one directory, which comes before the strips.
void WriteTiffFile(SaveFileContext& context);

namespace Tiff {

constexpr std::uint16_t kMagicNumber = 42;
constexpr std::uint32_t kHeaderBytes = 8;
constexpr std::uint32_t kEntryBytes = 12;

enum Tag : std::uint16_t {
    kNewSubfileType = 254,
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometricInterpretation = 262,
    kDocumentName = 269,
    kImageDescription = 270,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfiguration = 284,
    kResolutionUnit = 296,
    kDateTime = 306,
    kArtist = 315,
};

enum FieldType : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

// Values of the tags.
constexpr std::uint32_t kUncompressed = 1;
constexpr std::uint32_t kPackBits = 32773;
constexpr std::uint32_t kBlackIsZero = 1;
constexpr std::uint32_t kRgb = 2;
constexpr std::uint32_t kInterleaved = 1;
constexpr std::uint32_t kNoUnit = 1;
constexpr std::uint32_t kInch = 2;
constexpr std::uint32_t kCentimetre = 3;

} // namespace Tiff
} // namespace Zendrel::Imavio::Files
