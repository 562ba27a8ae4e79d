#pragma once

#include "core/PixelBuffer.h"
#include "core/ROI.h"
#include "core/Units.h"

/// The root of a tree of ROIs, and the holder of its pixels.
///
/// An own buffer starts at a multiple of 32 and pads its rows to a multiple of 24 bytes. When it is
/// freed, the masks of the tree that hold addresses in it are emptied.
template <class T>
class ZImage : public ZROI<T> {
public:
    ZImage() = default;
    ZImage(int width, int height);
    ~ZImage() override;

    // A copy gets its own pixels if the source owns its pixels, and otherwise wraps the same memory.

    ZImage(const ZImage& other);
    ZImage& operator=(const ZImage& other);
    /// For a null destination, makes an image that the caller owns.
    ZImage* CopyTo(ZImage* destination, int recursive = 0) const
    {
        return InternalCopyTo(destination, recursive, 0);
    }
    ZImage* InternalCopyTo(ZImage* destination, int recursive, int initDestination) const;
    ZImage* CreateROIClone(int recursive) const override;

    using ZROI<T>::GetGenericImagePtr;
    using ZROI<T>::GetTopParent;
    using ZROI<T>::PartialSerialize;
    using ZROI<T>::SetSize;
    using ZROI<T>::VersionLessPartialSerialize;

    /// A new size empties the mask and clips the sub-ROIs. A negative size (1011, 1012) or one that takes
    /// 4 GiB (1422) changes nothing; lack of memory (1303) leaves an empty image.
    void SetSize(int width, int height) override { SetSize(width, height, true); }
    void SetSize(int width, int height, bool clipSubROIs);

    /// Uses the caller's memory, without a copy, for as long as the caller keeps it alive. The last row
    /// needs no padding. A pitch of 0 stands for rows padded to a multiple of 4 bytes.
    void SetImagePtr(int width, int height, void* pixels, int bitsPerRow = 0);
    void SetImagePtr(void* pixels, int bitsPerRow = 0);

    /// Trades pixel memory, with its pitch and its ownership, with an image of the same size.
    /// The masks of both trees go on marking the same positions.
    void ExchangeBuffers(ZImage& other);

    /// Also drops the pixels. The texts and the pixel dimensions stay.
    void MakeEmpty();

    int IsAnROI() const override { return 0; }
    const ZGenericROI* GetTopParent() const override { return this; }
    int Void() const override { return !buffer_.Pixels(); }
    int GetBitsPerRow() const override { return buffer_.BitsPerRow(); }
    const void* GetGenericImagePtr(int x = 0, int y = 0) const override;
    int GetBitIndex(int x, int y) const override;

    void GetPixelDimensions(float& width, float& height, const ZMeasurementUnit*& unit) const override;
    void GetResolution(float& x, float& y, const ZMeasurementUnit*& unit) const override;
    /// Refuses two zeros with error 1409.
    void SetPixelDimensions(float width, float height, const ZMeasurementUnit* unit) override;
    /// Refuses any zero with error 1409.
    void SetResolution(float x, float y, const ZMeasurementUnit* unit) override;

    void Serialize(ZSerializer* serializer, unsigned int version) override;
    void PartialSerialize(ZSerializer* serializer) override;
    void VersionLessPartialSerialize(ZSerializer* serializer, unsigned int alignmentBytes) override;

    /// Not available for images: throws the int 0.
    void DumpToStream(std::ostream& stream, int indent) const override;

private:
    static constexpr int m_n32BitsPerPixel = kPixelTraits<T>.bitsPerPixel;

    ZRowLayout Rows() const { return buffer_.Rows(this->m_n32Height); }
    void DropMasksIntoOwnBlock();
    Z_ERRORS Reallocate(int width, int height, bool clipSubROIs);
    void CopyPixelsFrom(const ZImage& source);

    ZPixelBuffer buffer_;
    ZDimensionalValue m_PixelWidth;
    ZDimensionalValue m_PixelHeight;
};

#define Z_DECLARE_IMAGE(T) extern template class ZImage<T>;
Z_FOR_EACH_PIXEL_TYPE(Z_DECLARE_IMAGE)
#undef Z_DECLARE_IMAGE
