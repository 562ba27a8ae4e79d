#include "io/detail/Bmp.h"

#include "core/Exception.h"
#include "io/ImageStream.h"
#include "io/detail/LoadFileContext.h"
#include "io/detail/RowFormats.h"

namespace Zendrel::Imavio::Files {
namespace {

using namespace Bmp;

struct BmpHeader {
    std::int32_t width;
    std::int32_t height; ///< negative when the top row comes first
    std::uint32_t planes;
    std::uint32_t bitsPerPixel;
    std::uint32_t compression;
    std::int32_t xPixelsPerMetre;
    std::int32_t yPixelsPerMetre;
};

BmpHeader ReadHeader(ImageFile& file)
{
    constexpr std::int32_t kAssumedPixelsPerMetre = 1000;

    const std::vector<std::uint8_t> bytes = file.ReadBlock(kFileHeaderBytes, kInfoHeaderBytes);
    const auto word = [&](std::size_t offset) { return DecodeNumber(std::span(bytes).subspan(offset, 2)); };
    const auto dword = [&](std::size_t offset) { return DecodeNumber(std::span(bytes).subspan(offset, 4)); };

    if (dword(0) == kCoreHeaderBytes && word(10) != 32) {
        return {.width = static_cast<std::int32_t>(word(4)),
                .height = static_cast<std::int32_t>(word(6)),
                .planes = word(8),
                .bitsPerPixel = word(10),
                .compression = kUncompressed,
                .xPixelsPerMetre = kAssumedPixelsPerMetre,
                .yPixelsPerMetre = kAssumedPixelsPerMetre};
    }
    if (dword(0) == kInfoHeaderBytes) {
        return {.width = static_cast<std::int32_t>(dword(4)),
                .height = static_cast<std::int32_t>(dword(8)),
                .planes = word(12),
                .bitsPerPixel = word(14),
                .compression = dword(16),
                .xPixelsPerMetre = static_cast<std::int32_t>(dword(24)),
                .yPixelsPerMetre = static_cast<std::int32_t>(dword(28))};
    }
    throw Exception(Z_ERROR_UNSUPPORTED_BMP);
}

bool IsSupportedKind(const BmpHeader& header)
{
    const std::uint32_t bits = header.bitsPerPixel;
    return header.planes == 1 && (bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
           (header.compression == kUncompressed || header.compression == kBitFields) && header.width >= 0 &&
           header.height != INT32_MIN;
}

Masks ReadHighColorMasks(const BmpHeader& header, ImageFile& file)
{
    if (header.compression != kBitFields)
        return kC15Masks;
    const std::vector<std::uint8_t> block =
        file.ReadBlock(kFileHeaderBytes + kInfoHeaderBytes, sizeof(Masks));
    const std::span bytes = block;
    return {DecodeNumber(bytes.subspan(0, 4)), DecodeNumber(bytes.subspan(4, 4)),
            DecodeNumber(bytes.subspan(8, 4))};
}

void CheckTargetOfIndexedFile(const BmpHeader& header, const LoadFileContext& context)
{
    if (context.components == 3)
        throw Exception(Z_ERROR_COLOR_IMAGE_EXPECTED);
    if (context.componentBits == header.bitsPerPixel)
        return;
    if (header.bitsPerPixel == 1)
        throw Exception(Z_ERROR_GRAY_IMAGE_EXPECTED);
    throw Exception(context.componentBits == 32 ? Z_ERROR_INTERNAL : ExpectedDepthError(context));
}

void CheckTargetOfColorFile(const BmpHeader& header, LoadFileContext& context)
{
    const std::uint32_t bits = header.bitsPerPixel;
    bool suits = false;
    switch (context.target.GetType()) {
    case Z_PIXEL_TYPE_BW1: throw Exception(Z_ERROR_BILEVEL_IMAGE_EXPECTED);
    case Z_PIXEL_TYPE_C15: suits = bits == 16 && ReadHighColorMasks(header, context.file) == kC15Masks; break;
    case Z_PIXEL_TYPE_C16: suits = bits == 16 && ReadHighColorMasks(header, context.file) == kC16Masks; break;
    case Z_PIXEL_TYPE_C24: suits = bits == 24 || bits == 32; break;
    case Z_PIXEL_TYPE_C24A: suits = bits == 32; break;
    default: throw Exception(Z_ERROR_GRAY_IMAGE_EXPECTED);
    }
    if (!suits)
        throw Exception(Z_ERROR_UNSUPPORTED_BMP);
}

void ReadBmpImage(const BmpHeader& header, LoadFileContext& context)
{
    constexpr std::size_t kDataOffsetPosition = 10;
    context.file.SeekToRead(DecodeNumber(std::span(context.header).subspan(kDataOffsetPosition, 4)));

    const std::size_t fileRowBytes = (std::size_t{context.width} * header.bitsPerPixel + 7) / 8;
    const std::size_t paddingBytes = PaddedRowBytes(fileRowBytes) - fileRowBytes;
    std::vector<std::uint8_t> wideRow(fileRowBytes > context.rowBytes ? fileRowBytes : 0);
    for (std::uint32_t index = 0; index < context.height; ++index) {
        const std::span<std::uint8_t> row =
            context.Row(header.height < 0 ? index : context.height - 1 - index);
        if (wideRow.empty()) {
            context.file.Read(row);
        } else {
            context.file.Read(wideRow);
            DropFourthBytes(wideRow.data(), row);
        }
        // Unchecked, because some writers leave out the padding of the last row.
        std::uint8_t padding[3];
        zfread(padding, 1, paddingBytes, context.file.Stream());
    }
}

} // namespace

void ReadBmpFile(short& fileType, LoadFileContext& context)
{
    fileType = IMAGE_FILE_BMP_GRAY;
    const BmpHeader header = ReadHeader(context.file);
    if (!IsSupportedKind(header))
        throw Exception(Z_ERROR_UNSUPPORTED_BMP);
    if (header.bitsPerPixel <= 8) {
        CheckTargetOfIndexedFile(header, context);
        fileType = header.bitsPerPixel == 1 ? IMAGE_FILE_BMP_BILEVEL : IMAGE_FILE_BMP_GRAY;
    } else {
        CheckTargetOfColorFile(header, context);
        fileType = IMAGE_FILE_BMP_COLOR;
    }

    context.width = header.width;
    context.height = header.height < 0 ? -header.height : header.height;
    context.xResolution = static_cast<float>(header.xPixelsPerMetre);
    context.yResolution = static_cast<float>(header.yPixelsPerMetre);
    context.unit = &ZUnit_m;
    SetImage(context);
    ReadBmpImage(header, context);
}

} // namespace Zendrel::Imavio::Files
