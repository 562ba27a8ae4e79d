// Building the run list of a mask, and keeping it true when the pixels move.
#include "core/ROIBase.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Run positions may be mere offsets, so they are computed as integers and never as pointers.
std::uintptr_t ToNumber(const void* position)
{
    return reinterpret_cast<std::uintptr_t>(position);
}

void Advance(ZRun& run, std::uintptr_t distanceBytes)
{
    run.pBeg = reinterpret_cast<void*>(ToNumber(run.pBeg) + distanceBytes);
    run.pEnd = reinterpret_cast<void*>(ToNumber(run.pEnd) + distanceBytes);
}

/// The columns or rows from `begin` up to, but without, `end`.
struct Span {
    int Length() const { return end - begin; }

    int begin;
    int end;
};

Span Clip(std::int64_t begin, std::int64_t end, int limit)
{
    begin = std::clamp<std::int64_t>(begin, 0, limit);
    return {static_cast<int>(begin), static_cast<int>(std::clamp<std::int64_t>(end, begin, limit))};
}

class RunFactory {
public:
    /// `origin` is the address of the ROI's pixel (0, 0), or null for runs of offsets.
    RunFactory(const ZROIBase& roi, const void* origin, std::ptrdiff_t pitchBytes)
        : traits_(roi.GetPixelTraits()),
          origin_(ToNumber(origin)),
          pitchBytes_(pitchBytes),
          firstBit_(roi.GetBitIndex(0, 0))
    {
    }

    ZRun Make(Span columns, int row) const
    {
        const std::uintptr_t lengthBytes = std::uintptr_t(columns.Length()) * traits_.valueBytes;
        ZRun run{nullptr, reinterpret_cast<void*>(lengthBytes), static_cast<std::int16_t>(columns.begin),
                 static_cast<std::int16_t>(row)};
        Advance(run, origin_ + row * pitchBytes_ +
                         (firstBit_ + std::int64_t{columns.begin} * traits_.bitsPerPixel) / 8);
        return run;
    }

private:
    const ZPixelTraits& traits_;
    std::uintptr_t origin_;
    std::ptrdiff_t pitchBytes_;
    int firstBit_;
};

/// The ellipse inscribed in a box. With a = width - 1, b = height - 1 and (u, v) the centre of a pixel,
/// in half pixels from the centre of the box, the pixel's level is b²u² + a²v² - a²b² - a² - b².
/// The ellipse is made of the pixels of level 0 or less.
class Ellipse {
public:
    using Level = __int128; // a²b² leaves 64 bits at sides of about 55,000

    Ellipse(int width, int height) : width_(width), a_(width - 1), b_(height - 1) {}

    Level CornerLevel() const { return LevelAt(0, 0); }

    /// How many pixels at each end of a row lie above `limit`. The others are consecutive.
    int Margin(int row, Level limit) const
    {
        int low = 0;
        int high = width_ - width_ / 2;
        while (low < high) {
            const int column = low + (high - low) / 2;
            if (LevelAt(column, row) <= limit)
                high = column;
            else
                low = column + 1;
        }
        return low;
    }

private:
    Level LevelAt(Level column, Level row) const
    {
        const Level u = 2 * column - a_;
        const Level v = 2 * row - b_;
        return b_ * b_ * u * u + a_ * a_ * v * v - a_ * a_ * b_ * b_ - a_ * a_ - b_ * b_;
    }

    int width_;
    Level a_;
    Level b_;
};

/// The level that bounds the ellipse `ratio` times as large.
Ellipse::Level ScaledLimit(const Ellipse& ellipse, double ratio)
{
    constexpr double kBeyondAnyLevel = 1e38;
    const double gap = std::floor((1 - ratio * ratio) * static_cast<double>(ellipse.CornerLevel()));
    return std::isnan(gap) ? 0
                           : -static_cast<Ellipse::Level>(std::clamp(gap, -kBeyondAnyLevel, kBeyondAnyLevel));
}

/// The row of `layout` in which `position` lies, if any.
std::optional<std::ptrdiff_t> RowAt(const ZRowLayout& layout, const void* position)
{
    if (!layout.origin || layout.pitchBytes == 0)
        return std::nullopt;
    const bool bottomUp = layout.pitchBytes < 0;
    const std::ptrdiff_t lastRow = layout.height - 1;
    const std::uintptr_t lowestAddress =
        ToNumber(layout.origin) + (bottomUp ? lastRow * layout.pitchBytes : 0);
    const std::uintptr_t index = (ToNumber(position) - lowestAddress) / std::abs(layout.pitchBytes);
    if (index >= static_cast<std::uintptr_t>(layout.height))
        return std::nullopt;
    return bottomUp ? lastRow - index : index;
}

} // namespace

int ZROIBase::GetRunLength(const ZRun& run) const
{
    return static_cast<int>((ToNumber(run.pEnd) - ToNumber(run.pBeg)) / traits_.valueBytes);
}

void ZROIBase::ResetMask()
{
    ZOk();
    m_MaskRuns.SetMaxElements(0, 0);
}

bool ZROIBase::ResizeMask(int runCount, const char* trace)
{
    ZOk();
    m_MaskRuns.SetNumElements(runCount);
    return ZTraceError(trace) == Z_OK;
}

std::ptrdiff_t ZROIBase::MaskPitchBytes() const
{
    return GetSkip() + traits_.RowBytes(m_n32Width);
}

void ZROIBase::SetRectangleMask(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        width = m_n32Width;
        height = m_n32Height;
    }
    const Span columns = Clip(x, std::int64_t{x} + width, m_n32Width);
    const Span rows = columns.Length() > 0 ? Clip(y, std::int64_t{y} + height, m_n32Height) : Span{};
    if (!ResizeMask(rows.Length(), "ZROI::SetRectangleMask"))
        return;

    const void* origin = GetTypedImagePtr(0, 0);
    const RunFactory factory(*this, m_bMaskOffsets ? nullptr : origin, GetRowPitch());
    for (int row = rows.begin; row < rows.end; ++row)
        m_MaskRuns[row - rows.begin] = factory.Make(columns, row);
}

void ZROIBase::SetEllipseMask(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        x = y = 0;
        width = m_n32Width;
        height = m_n32Height;
    }
    const std::ptrdiff_t pitchBytes = MaskPitchBytes();
    const Span rows = Clip(y, std::int64_t{y} + height, m_n32Height);
    if (!ResizeMask(rows.Length(), "ZROI::SetEllipseMask"))
        return;

    const RunFactory factory(*this, m_bMaskOffsets ? nullptr : GetTypedImagePtr(0, 0), pitchBytes);
    const Ellipse ellipse(width, height);
    m_MaskRuns.Empty();
    for (int row = rows.begin; row < rows.end; ++row) {
        const std::int64_t margin = ellipse.Margin(row - y, 0);
        const Span columns = Clip(x + margin, x + (width - margin), m_n32Width);
        if (columns.Length() > 0)
            m_MaskRuns.AddElement(factory.Make(columns, row));
    }
}

void ZROIBase::SetRingMask(float ratio)
{
    m_MaskRuns.Empty();
    const std::ptrdiff_t pitchBytes = MaskPitchBytes();
    const RunFactory factory(*this, m_bMaskOffsets ? nullptr : GetTypedImagePtr(0, 0), pitchBytes);
    const auto append = [&](Span columns, int row) {
        ZOk();
        m_MaskRuns.AddElement(factory.Make(columns, row));
        return ZTraceError("ZROI::SetRingMask") == Z_OK;
    };

    const Ellipse ellipse(m_n32Width, m_n32Height);
    const Ellipse::Level scaledLimit = ScaledLimit(ellipse, ratio);
    bool appended = true;
    for (int row = 0; appended && row < m_n32Height; ++row) {
        const auto [outer, inner] = std::minmax({ellipse.Margin(row, 0), ellipse.Margin(row, scaledLimit)});
        if (outer == inner)
            continue;
        if (inner < m_n32Width - inner)
            appended = append({outer, inner}, row) && append({m_n32Width - inner, m_n32Width - outer}, row);
        else
            appended = append({outer, m_n32Width - outer}, row);
    }
}

void ZROIBase::MoveMasks(const ZRowLayout& from, const ZRowLayout& to)
{
    const std::uintptr_t distanceBytes = ToNumber(to.origin) - ToNumber(from.origin);
    const std::ptrdiff_t pitchChange = to.pitchBytes - from.pitchBytes;
    bool lostPixels = false;
    for (ZRun& run : m_MaskRuns) {
        if (const auto row = RowAt(from, run.pBeg)) {
            lostPixels = !to.origin;
            Advance(run, distanceBytes + *row * pitchChange);
        } else if (m_bMaskOffsets && from.origin && to.origin) {
            Advance(run, run.n16Y * pitchChange);
        }
    }
    if (lostPixels)
        m_MaskRuns.Empty();

    for (ZROIBase* child = FirstChild(); child; child = child->Sibling())
        child->MoveMasks(from, to);
}
