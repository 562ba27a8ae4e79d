#include "io/detail/Tiff.h"

#include "core/Exception.h"
#include "io/detail/PackBits.h"
#include "io/detail/RowFormats.h"
#include "io/detail/TiffDirectory.h"

#include <algorithm>

namespace Zendrel::Imavio::Files {
namespace {

using namespace Tiff;

/// A lone uncompressed strip needs no byte count: it holds the whole image.
bool StripSizesAreKnown(const TiffDirectory& directory)
{
    return directory.stripOffsets && (directory.stripByteCounts || (directory.compression == kUncompressed &&
                                                                    directory.stripOffsets->count == 1));
}

bool IsSupportedKind(const TiffDirectory& directory)
{
    constexpr std::uint32_t kThumbnailPageOrMask = 0b111;
    if ((directory.newSubfileType & kThumbnailPageOrMask) != 0 ||
        directory.planarConfiguration != kInterleaved)
        return false;
    const std::uint32_t bits = directory.bitsPerSample;
    if (directory.photometricInterpretation == kRgb)
        return directory.samplesPerPixel == 3 && bits == 8 && directory.compression == kUncompressed;
    return directory.photometricInterpretation == kBlackIsZero && directory.samplesPerPixel == 1 &&
           (bits == 1 || bits == 8 || bits == 16 || bits == 32) &&
           (directory.compression == kUncompressed || directory.compression == kPackBits);
}

void CheckTarget(const TiffDirectory& directory, const LoadFileContext& context)
{
    const bool isColorFile = directory.samplesPerPixel == 3;
    if (context.components == 3) {
        if (!isColorFile)
            throw Exception(Z_ERROR_COLOR_IMAGE_EXPECTED);
        if (context.componentBits != 8)
            throw Exception(Z_ERROR_UNSUPPORTED_TIFF);
        return;
    }
    const bool widensBilevel = directory.bitsPerSample == 1 && context.componentBits == 8;
    if (isColorFile || (directory.bitsPerSample != context.componentBits && !widensBilevel))
        throw Exception(ExpectedDepthError(context));
}

IMAGE_FILE_TYPES FileType(const TiffDirectory& directory)
{
    const bool isPacked = directory.compression == kPackBits;
    if (directory.samplesPerPixel == 3)
        return IMAGE_FILE_TIFF_COLOR;
    if (directory.bitsPerSample == 1)
        return isPacked ? IMAGE_FILE_TIFF_BILEVEL_PACKED : IMAGE_FILE_TIFF_BILEVEL;
    return isPacked && directory.bitsPerSample == 8 ? IMAGE_FILE_TIFF_GRAY_PACKED : IMAGE_FILE_TIFF_GRAY;
}

/// Fills the target from the top, strip after strip. Whatever comes after the last row is dropped.
class StripReader {
public:
    StripReader(const TiffDirectory& directory, LoadFileContext& context)
        : directory_(directory),
          context_(context),
          fileRowBytes_(
              (std::size_t{context.width} * directory.samplesPerPixel * directory.bitsPerSample + 7) / 8)
    {
    }

    bool IsComplete() const { return nextRow_ == context_.height; }

    void ReadUncompressed(std::uint32_t position, std::uint32_t byteCount)
    {
        context_.file.SeekToRead(position);
        bytes_.resize(fileRowBytes_);
        for (std::size_t rows = byteCount / fileRowBytes_; rows > 0 && !IsComplete(); --rows) {
            context_.file.Read(bytes_);
            StoreRow(bytes_);
        }
    }

    void ReadPackBits(std::uint32_t position, std::uint32_t byteCount)
    {
        const std::vector<std::uint8_t> strip = context_.file.ReadBlock(position, byteCount);
        for (std::span<const std::uint8_t> code = strip; !code.empty() && !IsComplete();) {
            DecodePackBitsRun(code, bytes_);
            while (bytes_.size() >= fileRowBytes_ && !IsComplete()) {
                StoreRow(std::span(bytes_).first(fileRowBytes_));
                bytes_.erase(bytes_.begin(), bytes_.begin() + fileRowBytes_);
            }
        }
    }

private:
    void StoreRow(std::span<const std::uint8_t> fileRow)
    {
        const std::span<std::uint8_t> row = context_.Row(nextRow_++);
        if (directory_.samplesPerPixel == 3) {
            SwapRedAndBlue(fileRow, row.data());
        } else if (directory_.bitsPerSample != context_.componentBits) {
            UnpackBilevel(fileRow.data(), row);
        } else {
            std::ranges::copy(fileRow, row.begin());
            if (directory_.bitsPerSample == 1)
                ClearBilevelPadding(row, context_.width);
            else if (!directory_.littleEndian)
                ReverseSampleBytes(row, directory_.bitsPerSample / 8);
        }
    }

    const TiffDirectory& directory_;
    LoadFileContext& context_;
    const std::size_t fileRowBytes_;
    std::uint32_t nextRow_ = 0;
    std::vector<std::uint8_t> bytes_; // of the row being read; a run may carry some over into the next
};

void ReadTiffImage(const TiffDirectory& directory, LoadFileContext& context)
{
    const bool isPacked = directory.compression == kPackBits;
    if (isPacked && context.componentBits == 1)
        throw Exception(Z_ERROR_UNSUPPORTED_IMAGE_TYPE);

    const std::uint32_t strips = std::min(directory.stripOffsets->count, context.height);
    const auto valuesOf = [&](const TiffDirectoryEntry& entry) {
        return TagValues(entry, strips, directory.littleEndian, context.file);
    };
    const std::vector<std::uint32_t> offsets = valuesOf(*directory.stripOffsets);
    const std::vector<std::uint32_t> byteCounts =
        directory.stripByteCounts ? valuesOf(*directory.stripByteCounts) : std::vector{UINT32_MAX};

    StripReader reader(directory, context);
    for (std::uint32_t strip = 0; strip < strips && !reader.IsComplete(); ++strip) {
        if (isPacked)
            reader.ReadPackBits(offsets[strip], byteCounts[strip]);
        else
            reader.ReadUncompressed(offsets[strip], byteCounts[strip]);
    }
    if (!reader.IsComplete())
        throw Exception(Z_ERROR_FILE_READ);
}

} // namespace

void ReadTiffFile(short& fileType, LoadFileContext& context)
{
    fileType = IMAGE_FILE_TIFF_GRAY;
    const TiffDirectory directory = ReadTiffDirectory(context);
    if (context.width == 0 || context.height == 0 || !StripSizesAreKnown(directory))
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    if (!IsSupportedKind(directory))
        throw Exception(Z_ERROR_UNSUPPORTED_TIFF);
    CheckTarget(directory, context);
    fileType = FileType(directory);
    SetImage(context);
    ReadTiffImage(directory, context);
}

} // namespace Zendrel::Imavio::Files
