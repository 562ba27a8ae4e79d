#include "core/ROI.h"

#include "core/Library.h"

#include <cstring>

namespace {

// Through memcpy, since a caller's buffer need not be aligned.
template <class T>
T ReadPixel(const ZROI<T>& roi, int x, int y)
{
    static_assert(sizeof(T) == kPixelTraits<T>.valueBytes);
    T value;
    std::memcpy(&value, roi.GetGenericImagePtr(x, y), sizeof value);
    return value;
}

template <class T>
void WritePixel(ZROI<T>& roi, T value, int x, int y)
{
    std::memcpy(roi.GetGenericImagePtr(x, y), &value, sizeof value);
}

std::uint8_t BitOfColumn(const ZROI<ZBW1>& roi, int x)
{
    return 0x80 >> ((roi.GetTotalOrgX() + x) & 7);
}

ZBW1 ReadPixel(const ZROI<ZBW1>& roi, int x, int y)
{
    return (*static_cast<const std::uint8_t*>(roi.GetGenericImagePtr(x, y)) & BitOfColumn(roi, x)) != 0;
}

void WritePixel(ZROI<ZBW1>& roi, ZBW1 value, int x, int y)
{
    auto& byte = *static_cast<std::uint8_t*>(roi.GetGenericImagePtr(x, y));
    byte = value ? byte | BitOfColumn(roi, x) : byte & ~BitOfColumn(roi, x);
}

/// The chroma of a pair belongs to its even pixel; the odd one lies halfway to the next pair.
ZYUY2 ReadPixel(const ZROI<ZYUY2>& roi, int x, int y)
{
    const auto* luma = static_cast<const std::uint8_t*>(roi.GetGenericImagePtr(x, y));
    const int column = roi.GetTotalOrgX() + x;
    if (column % 2 == 0)
        return {luma[0], luma[1], luma[3]};
    if (column >= roi.GetTotalWidth() - 1)
        return {luma[0], luma[-1], luma[1]};
    const auto mean = [](int a, int b) { return static_cast<std::uint8_t>((a + b) / 2); };
    return {luma[0], mean(luma[-1], luma[3]), mean(luma[1], luma[5])};
}

void WritePixel(ZROI<ZYUY2>& roi, ZYUY2 value, int x, int y)
{
    if (x < 0 || x >= roi.GetWidth() || y < 0 || y >= roi.GetHeight())
        return;
    auto* luma = static_cast<std::uint8_t*>(roi.GetGenericImagePtr(x, y));
    luma[0] = value.m_un8Y;
    if ((roi.GetTotalOrgX() + x) % 2 == 0) {
        luma[1] = value.m_un8U;
        luma[3] = value.m_un8V;
    }
}

} // namespace

template <class T>
ZROI<T>::ZROI() : ZROIBase(kPixelTraits<T>)
{
}

template <class T>
ZROI<T>::ZROI(ZROI* parent, int x, int y, int width, int height) : ZROI()
{
    AttachTo(parent);
    SetPlacement(x, y, width, height);
}

template <class T>
ZROI<T>::ZROI(const ZROI& other) : ZROI()
{
    other.InternalCopyTo(this, ZGetRecursiveCopyBehavior(), 1);
}

template <class T>
ZROI<T>& ZROI<T>::operator=(const ZROI& other)
{
    return *other.InternalCopyTo(this, ZGetRecursiveCopyBehavior(), 0);
}

template <class T>
ZROI<T>* ZROI<T>::InternalCopyTo(ZROI* destination, int recursive, int /*initDestination*/) const
{
    if (!destination)
        destination = new ZROI;
    if (destination == this)
        return destination;
    if (destination->IsAnROI())
        destination->CopyFrom(*this, recursive != 0);
    else // its size would no longer be that of its buffer
        ZRaiseError(Z_ERROR_NOT_A_ROI, "ZROI::CopyTo");
    return destination;
}

template <class T>
ZROI<T>* ZROI<T>::CreateROIClone(int recursive) const
{
    return CopyTo(nullptr, recursive);
}

template <class T>
std::unique_ptr<ZROIBase> ZROI<T>::CreateEmptyROI() const
{
    return std::unique_ptr<ZROIBase>(new ZROI);
}

template <class T>
void ZROI<T>::Attach(ZROI* parent)
{
    AttachTo(parent);
}

template <class T>
T ZROI<T>::GetPixel(int x, int y) const
{
    return ReadPixel(*this, x, y);
}

template <class T>
void ZROI<T>::SetPixel(T value, int x, int y)
{
    WritePixel(*this, value, x, y);
}

#define INSTANTIATE_ROI(T) template class ZROI<T>;
Z_FOR_EACH_PIXEL_TYPE(INSTANTIATE_ROI)
