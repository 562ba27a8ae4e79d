#pragma once

#include "core/ROIBase.h"

/// A rectangle of the pixels of an image, or of another ROI. It owns no pixels.
///
/// A parent owns only the sub-ROIs that the library made, by loading or by a recursive copy. The
/// others belong to whoever made them, and merely come loose when the parent goes.
template <class T>
class ZROI : public ZROIBase {
public:
    using Pixel = T;

    /// Detached and empty.
    ZROI();
    ZROI(ZROI* parent, int x, int y, int width, int height);

    // A copy hangs from the same parent as its source, and shows the same pixels. Construction and
    // assignment clone the sub-ROIs if ZGetRecursiveCopyBehavior() says so. An image cannot become
    // the copy of a ROI (error 1417).

    ZROI(const ZROI& other);
    ZROI& operator=(const ZROI& other);
    /// For a null destination, makes a ROI that the caller owns.
    ZROI* CopyTo(ZROI* destination, int recursive = 0) const
    {
        return InternalCopyTo(destination, recursive, 0);
    }
    /// The copy replaces every field, so `initDestination` makes no difference.
    ZROI* InternalCopyTo(ZROI* destination, int recursive, int initDestination) const;
    /// The caller owns the clone.
    virtual ZROI* CreateROIClone(int recursive) const;

    /// Becomes the last sub-ROI of `parent`, takes its colour system and is clipped to it. Refuses a ROI
    /// that has a parent (1415), an image (1417), and a parent that is the ROI or lies below it (1011).
    virtual void Attach(ZROI* parent);

    /// Null when there is no pixel memory; always null, with error 1418, for ZYUY2.
    T* GetImagePtr(int x = 0, int y = 0)
    {
        return static_cast<T*>(const_cast<void*>(GetTypedImagePtr(x, y)));
    }
    const T* GetImagePtr(int x = 0, int y = 0) const { return static_cast<const T*>(GetTypedImagePtr(x, y)); }

    /// The caller sees to it that there is pixel memory, and that (x, y) lies inside.
    T GetPixel(int x, int y) const;
    void SetPixel(T value, int x, int y);

private:
    std::unique_ptr<ZROIBase> CreateEmptyROI() const final;
};

template <class T>
T ZROI_GetPixel(const ZROI<T>& roi, int x, int y)
{
    return roi.GetPixel(x, y);
}

template <class T>
void ZROI_SetPixel(ZROI<T>& roi, T value, int x, int y)
{
    roi.SetPixel(value, x, y);
}

#define Z_DECLARE_ROI(T) extern template class ZROI<T>;
Z_FOR_EACH_PIXEL_TYPE(Z_DECLARE_ROI)
#undef Z_DECLARE_ROI
