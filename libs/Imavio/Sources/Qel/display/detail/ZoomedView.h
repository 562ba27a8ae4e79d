#pragma once

#include "display/detail/Raster.h"

#include <vector>

namespace Zendrel::Imavio::X11 {

/// Some columns of a raster as ZResize would scale it, made a few rows at a time. A strong zoom thus costs
/// no more than the part of it that is seen.
class ZoomedView {
public:
    ZoomedView(const Raster& source, int zoomedWidth, int zoomedHeight, int firstColumn, int columns);

    /// The result lasts until the next call.
    Raster Rows(int firstRow, int rows);

private:
    void SampleRow(const std::uint8_t* sourceRow, std::uint8_t* row) const;

    const Raster source_;
    const int zoomedHeight_;
    const int firstColumn_;
    const int columns_;
    std::vector<int> columnOffsets_; // in bytes, within a source row; empty when the size is unchanged
    std::vector<std::uint8_t> buffer_;
};

} // namespace Zendrel::Imavio::X11
