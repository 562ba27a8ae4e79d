#include "display/detail/ZoomedView.h"

#include <cstring>

namespace Zendrel::Imavio::X11 {
namespace {

int SourceIndex(std::int64_t zoomedIndex, int sourceSize, int zoomedSize)
{
    return static_cast<int>(zoomedIndex * sourceSize / zoomedSize);
}

template <int kPixelBytes>
void Gather(const std::uint8_t* sourceRow, const std::vector<int>& offsets, std::uint8_t* row)
{
    for (const int offset : offsets) {
        std::memcpy(row, sourceRow + offset, kPixelBytes);
        row += kPixelBytes;
    }
}

} // namespace

ZoomedView::ZoomedView(const Raster& source, int zoomedWidth, int zoomedHeight, int firstColumn, int columns)
    : source_(source), zoomedHeight_(zoomedHeight), firstColumn_(firstColumn), columns_(columns)
{
    if (zoomedWidth == source.width && zoomedHeight == source.height)
        return;
    columnOffsets_.resize(columns);
    for (int x = 0; x < columns; ++x)
        columnOffsets_[x] = SourceIndex(firstColumn + x, source.width, zoomedWidth) * source.pixelBytes;
}

Raster ZoomedView::Rows(int firstRow, int rows)
{
    Raster band = source_;
    band.width = columns_;
    band.height = rows;
    if (columnOffsets_.empty()) {
        band.pixels = source_.At(firstColumn_, firstRow);
        return band;
    }

    band.pitchBytes = band.RowBytes();
    buffer_.resize(static_cast<std::size_t>(band.pitchBytes) * rows);
    band.pixels = buffer_.data();
    std::uint8_t* row = buffer_.data();
    for (int y = 0, previous = -1; y < rows; ++y, row += band.pitchBytes) {
        const int sourceY = SourceIndex(firstRow + y, source_.height, zoomedHeight_);
        if (sourceY == previous)
            std::memcpy(row, row - band.pitchBytes, band.pitchBytes);
        else
            SampleRow(source_.At(0, sourceY), row);
        previous = sourceY;
    }
    return band;
}

void ZoomedView::SampleRow(const std::uint8_t* sourceRow, std::uint8_t* row) const
{
    switch (source_.pixelBytes) {
    case 1: return Gather<1>(sourceRow, columnOffsets_, row);
    case 2: return Gather<2>(sourceRow, columnOffsets_, row);
    case 3: return Gather<3>(sourceRow, columnOffsets_, row);
    default: return Gather<4>(sourceRow, columnOffsets_, row);
    }
}

} // namespace Zendrel::Imavio::X11
