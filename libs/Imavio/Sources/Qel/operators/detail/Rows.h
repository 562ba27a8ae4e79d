// Walking the pixels of operands that have passed their checks.
#pragma once

#include "core/ROI.h"

#include <hwy/cache_control.h>
#include <cstddef>
#include <type_traits>

namespace Zendrel::Imavio {

/// The rows of a ROI as arrays of `Element`, reached without a virtual call.
template <class Element>
class Rows {
public:
    using Roi = std::conditional_t<std::is_const_v<Element>, const ZGenericROI, ZGenericROI>;

    explicit Rows(Roi* roi)
        : width(roi->GetWidth()),
          height(roi->GetHeight()),
          pitchBytes(roi->GetRowPitch()),
          origin_(static_cast<Byte*>(roi->GetGenericImagePtr(0, 0)))
    {
    }

    Element* operator[](int y) const { return reinterpret_cast<Element*>(origin_ + y * pitchBytes); }
    bool IsEmpty() const { return width == 0 || height == 0; }

    const int width; ///< In pixels, whatever the element.
    const int height;
    const std::ptrdiff_t pitchBytes;

private:
    using Byte = std::conditional_t<std::is_const_v<Element>, const std::byte, std::byte>;

    Byte* origin_;
};

template <class T>
Rows(ZROI<T>*) -> Rows<T>;
template <class T>
Rows(const ZROI<T>*) -> Rows<const T>;

/// Destinations of at least this many bytes do not stay in the caches, so their kernels write them with
/// streaming stores, which skip reading each line before it is overwritten. Measured on 2048 x 2048 ZC24
/// images: composing three planes then takes 0.68 ms in place of 0.85 ms. Smaller ones are usually read again
/// soon, and are better left in the caches.
inline constexpr std::size_t kStreamingBytes = std::size_t{8} << 20;

/// Whether the kernels should stream their results into `destination`.
inline bool StreamsPastCaches(const ZGenericROI* destination)
{
    const std::size_t bytes = std::size_t(destination->GetWidth()) * std::size_t(destination->GetHeight()) *
                              std::size_t(destination->GetBitsPerPixel()) / 8;
    return bytes >= kStreamingBytes;
}

/// Orders streaming stores before whatever follows, as the caller and other threads expect of a finished
/// operator; the caller's own locking then publishes them. Once for each image: a fence for each row
/// costs more than the streaming saves.
inline void FinishStreaming()
{
    hwy::FlushStream();
}

/// Calls `visit(row of each ROI..., width)` from top to bottom. The ROIs have one size; if it is
/// empty there is no call.
template <class Visit, class First, class... Others>
void ForEachRow(Visit visit, First* first, Others*... others)
{
    [&](const auto firstRows, const auto... otherRows) {
        for (int y = 0; y < firstRows.height && !firstRows.IsEmpty(); ++y)
            visit(firstRows[y], otherRows[y]..., firstRows.width);
    }(Rows(first), Rows(others)...);
}

/// Calls `visit(pixel of each ROI...)` in reading order, with references to the pixels.
template <class Visit, class... Rois>
void ForEachPixel(Visit visit, Rois*... rois)
{
    const auto visitRow = [&visit](int width, auto*... row) {
        for (int x = 0; x < width; ++x)
            visit(row[x]...);
    };
    [&](const auto firstRows, const auto... otherRows) {
        for (int y = 0; y < firstRows.height; ++y)
            visitRow(firstRows.width, firstRows[y], otherRows[y]...);
    }(Rows(rois)...);
}

/// Calls `visit(pixels, length, x, y)` for each run of the mask or, without a mask, for each row.
template <class T, class Visit>
void ForEachRun(const ZROI<T>* roi, Visit visit)
{
    const Rows rows(roi);
    if (roi->GetMaskRuns().GetNumElements() == 0) {
        for (int y = 0; y < rows.height && !rows.IsEmpty(); ++y)
            visit(rows[y], rows.width, 0, y);
        return;
    }
    const std::uintptr_t base = roi->GetMaskOffsets() ? reinterpret_cast<std::uintptr_t>(rows[0]) : 0;
    for (const ZRun& run : roi->GetMaskRuns()) {
        const auto* pixels = reinterpret_cast<const T*>(base + reinterpret_cast<std::uintptr_t>(run.pBeg));
        visit(pixels, roi->GetRunLength(run), int{run.n16X}, int{run.n16Y});
    }
}

/// A row as plain numbers: one for each gray pixel, and three bytes for each ZC24.
template <class Number>
Number* Samples(ZScalarPixel<Number>* row)
{
    return reinterpret_cast<Number*>(row);
}
template <class Number>
const Number* Samples(const ZScalarPixel<Number>* row)
{
    return reinterpret_cast<const Number*>(row);
}
inline std::uint8_t* Samples(ZC24* row)
{
    return reinterpret_cast<std::uint8_t*>(row);
}
inline const std::uint8_t* Samples(const ZC24* row)
{
    return reinterpret_cast<const std::uint8_t*>(row);
}
inline std::uint8_t* Samples(ZC24A* row)
{
    return reinterpret_cast<std::uint8_t*>(row);
}
inline const std::uint8_t* Samples(const ZC24A* row)
{
    return reinterpret_cast<const std::uint8_t*>(row);
}

} // namespace Zendrel::Imavio
