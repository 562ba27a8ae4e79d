#include "core/detail/PixelRecords.h"

#include "core/Exception.h"
#include "core/Math.h"
#include "io/Serializer.h"

#include <algorithm>

namespace Zendrel::Imavio {
namespace {

constexpr const char* kPixelsName = "m_pImagePtr";

std::int64_t PixelBytes(const ZROIBase& image)
{
    return image.GetPixelTraits().RowBytes(image.GetWidth());
}

/// The pitch, unless that of a caller's buffer could not hold a row in a stream.
int StoredBitsPerRow(const ZROIBase& image, const ZPixelBuffer& buffer)
{
    return std::max(buffer.BitsPerRow(), Math::Saturate<int>(PixelBytes(image) * 8));
}

/// Writes zeros, or skips.
void TransferPadding(ZSerializer* serializer, std::int64_t sizeBytes)
{
    while (sizeBytes > 0) {
        std::uint8_t chunk[256] = {};
        const auto chunkBytes = static_cast<unsigned int>(std::min<std::int64_t>(sizeBytes, sizeof chunk));
        serializer->_SerializeMemory(chunk, chunkBytes, kPixelsName);
        sizeBytes -= chunkBytes;
    }
}

/// Each row takes `rowBytes` in the stream, of which at most `memoryBytes` come from or go to the image.
void TransferRows(ZSerializer* serializer, const ZRowLayout& rows, std::int64_t rowBytes,
                  std::int64_t memoryBytes)
{
    if (!rows.origin)
        return TransferPadding(serializer, rowBytes * rows.height);

    memoryBytes = std::min(memoryBytes, rowBytes);
    for (int y = 0; y < rows.height; ++y) {
        serializer->_SerializeMemory(rows.origin + y * rows.pitchBytes,
                                     static_cast<unsigned int>(memoryBytes), kPixelsName);
        TransferPadding(serializer, rowBytes - memoryBytes);
    }
}

/// Bilevel rows that do not fit in place have always come with this notice, once for each of their bytes.
void PrintBilevelNotices(ZSerializer* serializer, std::int64_t rowBytes)
{
    if (serializer->IsReading() && static_cast<std::uint64_t>(rowBytes) > serializer->GetRemainingBytes())
        throw Exception(Z_ERROR_FILE_READ);
    for (std::int64_t i = 0; i < rowBytes; ++i)
        std::puts("\n*** Sorry ZBW1 Binary images are NOT supported under Linux ***");
}

void TransferBareRows(ZSerializer* serializer, const ZROIBase& image, const ZPixelBuffer& buffer,
                      std::int64_t rowBytes, bool mayUseRowPadding)
{
    // The test of the ROI, unlike that of the image, refuses ZYUY2.
    if (image.GetHeight() == 0 || image.ZROIBase::Void())
        return;
    const bool inPlace = mayUseRowPadding && rowBytes <= buffer.PitchBytes();
    if (!inPlace && image.GetType() == Z_PIXEL_TYPE_BW1)
        PrintBilevelNotices(serializer, rowBytes);
    // What lies between the rows of a caller's buffer is not ours.
    TransferRows(serializer, buffer.Rows(image.GetHeight()), rowBytes,
                 inPlace && buffer.IsOwn() ? rowBytes : PixelBytes(image));
}

/// Throws 1103 when the stream has fewer bytes left than the rows of `size`. A size that no buffer can take
/// is left to the resize, which refuses it.
void RequireRowsInStream(ZSerializer* serializer, const ZROIBase& image, const GenericRoiExtent& size,
                         std::int64_t rowBytes)
{
    if (!ZPixelBuffer::OwnBitsPerRow(size.Width, size.Height, image.GetBitsPerPixel()))
        return;
    if (static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(size.Height) >
        serializer->GetRemainingBytes())
        throw Exception(Z_ERROR_FILE_READ);
}

GenericRoiExtent TransferSize(ZSerializer* serializer, const ZROIBase& image)
{
    GenericRoiExtent size = image.GetExtent();
    serializer->Transfer(size.Width, "n32Width");
    serializer->Transfer(size.Height, "n32Height");
    return size;
}

/// False, with the error code set, when the image cannot take that size. When reading, rows of `rowBytes`
/// that the stream cannot hold are refused first: a few bytes may announce gigabytes of pixels. Rows
/// shorter than their pixels are not refused: they fill the start of each row.
bool TakeSize(ZSerializer* serializer, ZROIBase& image, const GenericRoiExtent& size, std::int64_t rowBytes)
{
    RequireNotNegative({size.Width, size.Height});
    if (serializer->IsReading())
        RequireRowsInStream(serializer, image, size, rowBytes);
    image.SetSize(size.Width, size.Height);
    return image.GetExtent() == size;
}

} // namespace

void RequireNotNegative(std::initializer_list<int> valuesFromStream)
{
    if (std::min(valuesFromStream) < 0)
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
}

int TransferPixelFormat(ZSerializer* serializer, const ZROIBase& image, const ZPixelBuffer& buffer)
{
    int bitsPerPixel = image.GetBitsPerPixel();
    int bitsPerRow = StoredBitsPerRow(image, buffer);
    serializer->Transfer(bitsPerPixel, "m_n32BitsPerPixel");
    serializer->Transfer(bitsPerRow, "m_n32BitsPerRow");
    if (bitsPerPixel != image.GetBitsPerPixel() || bitsPerRow < 0)
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    return bitsPerRow >> 3;
}

void RequirePixelBlock(ZSerializer* serializer, const ZROIBase& image, const GenericRoiExtent& size,
                       int rowBytes)
{
    if (!ZPixelBuffer::OwnBitsPerRow(size.Width, size.Height, image.GetBitsPerPixel()))
        return;
    if (rowBytes < image.GetPixelTraits().RowBytes(size.Width))
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    RequireRowsInStream(serializer, image, size, rowBytes);
}

void TransferPixelBlock(ZSerializer* serializer, const ZROIBase& image, const ZPixelBuffer& buffer,
                        int rowBytes)
{
    if (rowBytes < PixelBytes(image))
        throw Exception(Z_ERROR_BAD_FILE_FORMAT);
    if (buffer.IsOwn() && rowBytes == buffer.PitchBytes())
        serializer->_SerializeMemory(buffer.Pixels(), static_cast<unsigned int>(rowBytes) * image.GetHeight(),
                                     kPixelsName);
    else
        TransferRows(serializer, buffer.Rows(image.GetHeight()), rowBytes, PixelBytes(image));
}

void TransferPaddedRecord(ZSerializer* serializer, ZROIBase& image, const ZPixelBuffer& buffer)
{
    const GenericRoiExtent size = TransferSize(serializer, image);
    int rowBytes = StoredBitsPerRow(image, buffer) >> 3;
    serializer->Transfer(rowBytes, "numberOfBytesPerRowPadded");
    RequireNotNegative({rowBytes});
    if (TakeSize(serializer, image, size, rowBytes))
        TransferBareRows(serializer, image, buffer, rowBytes, true);
}

void TransferAlignedRecord(ZSerializer* serializer, ZROIBase& image, const ZPixelBuffer& buffer,
                           unsigned int alignmentBytes)
{
    constexpr std::int64_t kLargestAlignmentInPlace = 24;

    const GenericRoiExtent size = TransferSize(serializer, image);
    const std::int64_t alignment = std::max(alignmentBytes, 1u);
    const std::int64_t pixelBytes = image.GetPixelTraits().RowBytes(size.Width);
    const std::int64_t rowBytes = (pixelBytes + alignment - 1) / alignment * alignment;
    if (!TakeSize(serializer, image, size, rowBytes))
        return;
    TransferBareRows(serializer, image, buffer, rowBytes, alignment <= kLargestAlignmentInPlace);
}

} // namespace Zendrel::Imavio
