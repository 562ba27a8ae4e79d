#include "io/detail/Bmp.h"

#include "io/detail/RowFormats.h"
#include "io/detail/SaveFileContext.h"

#include <algorithm>

namespace Zendrel::Imavio::Files {
namespace {

using namespace Bmp;

/// What lies between the headers and the rows: a ramp from black to white, the masks, or nothing.
std::vector<std::uint8_t> ColorTable(const SaveFileContext& context)
{
    std::vector<std::uint8_t> table;
    if (context.bitsPerPixel <= 8) {
        constexpr std::uint32_t kWhite = 0xFFFFFF;
        const std::uint32_t lastIndex = (1u << context.bitsPerPixel) - 1;
        for (std::uint32_t index = 0; index <= lastIndex; ++index)
            Append32(table, kWhite / lastIndex * index);
    } else if (context.bitsPerPixel == 16) {
        for (const std::uint32_t mask : context.source.GetType() == Z_PIXEL_TYPE_C15 ? kC15Masks : kC16Masks)
            Append32(table, mask);
    }
    return table;
}

std::uint32_t PixelsPerMetre(float resolution, const ZMeasurementUnit& unit)
{
    return WholeDensity(resolution / unit.ConversionFactorTo(ZUnit_m), INT32_MAX);
}

void WriteHeaders(SaveFileContext& context)
{
    const std::vector<std::uint8_t> colorTable = ColorTable(context);
    const std::uint32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + colorTable.size();
    const std::uint32_t dataBytes = PaddedRowBytes(context.rowBytes) * context.height;

    std::vector<std::uint8_t> headers = {'B', 'M'};
    Append32(headers, dataOffset + dataBytes);
    Append32(headers, 0); // reserved
    Append32(headers, dataOffset);

    Append32(headers, kInfoHeaderBytes);
    Append32(headers, context.width);
    Append32(headers, context.height);
    Append16(headers, 1); // planes
    Append16(headers, context.bitsPerPixel);
    Append32(headers, context.bitsPerPixel == 16 ? kBitFields : kUncompressed);
    Append32(headers, dataBytes);
    Append32(headers, PixelsPerMetre(context.xResolution, *context.unit));
    Append32(headers, PixelsPerMetre(context.yResolution, *context.unit));
    Append32(headers, 0); // colours used: all
    Append32(headers, 0); // important colours: all

    context.file.Write(headers);
    context.file.Write(colorTable);
}

/// The padding repeats the first bytes of the row, as far as it has any.
void WritePaddedRow(std::span<const std::uint8_t> row, ImageFile& file)
{
    std::array<std::uint8_t, 3> padding{};
    std::copy_n(row.begin(), std::min(row.size(), padding.size()), padding.begin());
    file.Write(row);
    file.Write(std::span(padding).first(PaddedRowBytes(row.size()) - row.size()));
}

} // namespace

void WriteBmpFile(SaveFileContext& context)
{
    WriteHeaders(context);
    std::vector<std::uint8_t> alignedRow(context.rowBytes);
    for (std::uint32_t y = context.height; y-- > 0;) {
        std::span<const std::uint8_t> row = context.Row(y);
        if (context.bitIndex != 0) {
            AlignBilevel(row.data(), context.bitIndex, context.width, alignedRow.data());
            row = alignedRow;
        }
        WritePaddedRow(row, context.file);
    }
}

} // namespace Zendrel::Imavio::Files
