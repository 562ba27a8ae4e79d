#pragma once

#include "operators/detail/Rows.h"
#include "operators/detail/Scratch.h"

#include <algorithm>
#include <optional>

namespace Zendrel::Imavio {

/// Copies of the source rows under a kernel, with the pixels beyond the edges filled in. A filter that
/// reads through it needs no border code, and may write over its source.
///
/// `kEncode` turns a level into a sample.
template <class Sample, Sample kEncode(std::uint32_t)>
class RowWindow {
public:
    /// Covers the upper left `width` by `height` pixels of `source`. Without an outside level the edges
    /// are repeated. A kernel of even size reaches further up and left than down and right.
    RowWindow(const ZROI<ZBW16>* source, int width, int height, int kernelWidth, int kernelHeight,
              std::optional<std::uint32_t> outside)
        : source_(source),
          width_(width),
          height_(height),
          left_(kernelWidth / 2),
          above_(kernelHeight / 2),
          rowCount_(kernelHeight),
          rowLength_(std::size_t{1} + width + kernelWidth),
          outside_(outside),
          samples_(AllocateScratch<Sample>(rowLength_ * rowCount_))
    {
    }

    bool HasMemory() const { return samples_ != nullptr; }

    /// Moves on to the next destination row; the first call goes to row 0.
    void Advance()
    {
        for (++y_; copied_ < y_ + rowCount_; ++copied_)
            CopyRow(copied_ - above_, Slot(copied_));
    }

    /// The samples under a row of the kernel: element x + i belongs to pixel x and kernel column i. Two
    /// spare samples follow.
    const Sample* operator[](int kernelRow) const { return Slot(y_ + kernelRow); }

private:
    Sample* Slot(int index) const { return samples_.get() + index % rowCount_ * rowLength_; }

    void CopyRow(int y, Sample* row) const
    {
        if (outside_ && (y < 0 || y >= height_)) {
            std::fill_n(row, rowLength_, kEncode(*outside_));
            return;
        }
        const std::uint16_t* pixels = Samples(source_[std::clamp(y, 0, height_ - 1)]);
        std::fill_n(row, left_, kEncode(outside_.value_or(pixels[0])));
        Sample* end = std::transform(pixels, pixels + width_, row + left_,
                                     [](std::uint16_t level) { return kEncode(level); });
        std::fill(end, row + rowLength_, kEncode(outside_.value_or(pixels[width_ - 1])));
    }

    Rows<const ZBW16> source_;
    int width_;
    int height_;
    int left_;
    int above_;
    int rowCount_;
    std::size_t rowLength_;
    std::optional<std::uint32_t> outside_;
    std::unique_ptr<Sample[]> samples_;
    int y_ = -1;
    int copied_ = 0;
};

} // namespace Zendrel::Imavio
