#include "core/Image.h"

#include "core/Exception.h"
#include "core/Library.h"
#include "core/detail/PixelRecords.h"
#include "io/Serializer.h"

#include <climits>
#include <cstring>

using namespace Zendrel::Imavio;

namespace {

Z_ERRORS CheckSigns(int width, int height, const char* trace)
{
    if (width >= 0 && height >= 0)
        return Z_OK;
    return ZRaiseError(width < 0 ? Z_ERROR_PARAMETER_1_OUT_OF_RANGE : Z_ERROR_PARAMETER_2_OUT_OF_RANGE,
                       trace);
}

std::int64_t DefaultBitsPerRow(const ZPixelTraits& traits, int width)
{
    constexpr int kUnitBytes = 4;
    return (traits.RowBytes(width) + kUnitBytes - 1) / kUnitBytes * kUnitBytes * 8;
}

/// The layout that the pixel dimensions have in each version of the archive.
unsigned int DimensionVersion(unsigned int archiveVersion)
{
    return archiveVersion <= 2 ? 1 : archiveVersion - 1;
}

} // namespace

template <class T>
ZImage<T>::ZImage(int width, int height)
{
    SetSize(width, height, true);
}

template <class T>
ZImage<T>::~ZImage()
{
    DropMasksIntoOwnBlock(); // the caller's sub-ROIs live on
}

template <class T>
ZImage<T>::ZImage(const ZImage& other) : ZImage()
{
    other.InternalCopyTo(this, ZGetRecursiveCopyBehavior(), 1);
}

template <class T>
ZImage<T>& ZImage<T>::operator=(const ZImage& other)
{
    return *other.InternalCopyTo(this, ZGetRecursiveCopyBehavior(), 0);
}

template <class T>
ZImage<T>* ZImage<T>::CreateROIClone(int recursive) const
{
    return CopyTo(nullptr, recursive);
}

template <class T>
ZImage<T>* ZImage<T>::InternalCopyTo(ZImage* destination, int recursive, int /*initDestination*/) const
{
    if (!destination)
        destination = new ZImage;
    if (destination == this)
        return destination;

    destination->DropMasksIntoOwnBlock();
    destination->buffer_.Wrap(nullptr, 0);
    destination->CopyFrom(*this, recursive != 0);
    destination->CopyPixelsFrom(*this);
    destination->m_PixelWidth = m_PixelWidth;
    destination->m_PixelHeight = m_PixelHeight;
    return destination;
}

/// The image already has the size and the masks of `source`, and no memory.
template <class T>
void ZImage<T>::CopyPixelsFrom(const ZImage& source)
{
    if (!source.buffer_.IsOwn())
        return SetImagePtr(source.buffer_.Pixels(), source.GetBitsPerRow());

    if (buffer_.Allocate(source.GetBitsPerRow(), source.m_n32Height)) {
        std::memcpy(buffer_.Pixels(), source.buffer_.Pixels(), buffer_.PitchBytes() * source.m_n32Height);
    } else {
        this->SetExtent({});
        this->m_MaskRuns.Empty();
        ZRaiseError(Z_ERROR_NO_MEMORY, "ZImage::SetSize");
    }
    this->MoveMasks(source.Rows(), Rows());
}

template <class T>
void ZImage<T>::MakeEmpty()
{
    DropMasksIntoOwnBlock();
    ZROI<T>::MakeEmpty();
    SetSize(0, 0);
}

template <class T>
void ZImage<T>::DropMasksIntoOwnBlock()
{
    if (buffer_.IsOwn())
        this->MoveMasks(Rows(), {});
}

template <class T>
void ZImage<T>::SetSize(int width, int height, bool clipSubROIs)
{
    if (width != this->m_n32Width || height != this->m_n32Height)
        Reallocate(width, height, clipSubROIs);
}

template <class T>
Z_ERRORS ZImage<T>::Reallocate(int width, int height, bool clipSubROIs)
{
    constexpr const char* kTrace = "ZImage::SetSize";
    if (const Z_ERRORS failure = CheckSigns(width, height, kTrace))
        return failure;
    const std::optional<int> bitsPerRow = ZPixelBuffer::OwnBitsPerRow(width, height, m_n32BitsPerPixel);
    if (!bitsPerRow)
        return ZRaiseError(Z_ERROR_IMAGE_TOO_BIG, kTrace);

    this->m_MaskRuns.Empty();
    DropMasksIntoOwnBlock();
    this->SetExtent({0, 0, width, height});
    if (clipSubROIs)
        this->ClipSubROIs();
    if (buffer_.Allocate(*bitsPerRow, height))
        return Z_OK;
    this->SetExtent({});
    return ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
}

template <class T>
void ZImage<T>::SetImagePtr(int width, int height, void* pixels, int bitsPerRow)
{
    constexpr const char* kTrace = "ZImage::SetImagePtr";
    if (CheckSigns(width, height, kTrace) != Z_OK)
        return;
    const std::int64_t pitchBits = bitsPerRow ? bitsPerRow : DefaultBitsPerRow(kPixelTraits<T>, width);
    if (pitchBits > INT_MAX) {
        ZRaiseError(Z_ERROR_IMAGE_TOO_BIG, kTrace);
        return;
    }

    DropMasksIntoOwnBlock();
    buffer_.Wrap(pixels, static_cast<int>(pitchBits));
    this->SetExtent({0, 0, width, height});
    this->ClipSubROIs();
}

template <class T>
void ZImage<T>::SetImagePtr(void* pixels, int bitsPerRow)
{
    SetImagePtr(this->m_n32Width, this->m_n32Height, pixels, bitsPerRow);
}

template <class T>
void ZImage<T>::ExchangeBuffers(ZImage& other)
{
    std::swap(buffer_, other.buffer_);
    this->MoveMasks(other.Rows(), Rows());
    other.MoveMasks(Rows(), other.Rows());
}

template <class T>
const void* ZImage<T>::GetGenericImagePtr(int x, int y) const
{
    const std::uint8_t* origin = buffer_.Pixels();
    return origin ? origin + (y * buffer_.PitchBytes() + (std::ptrdiff_t{x} * m_n32BitsPerPixel >> 3))
                  : nullptr;
}

template <class T>
int ZImage<T>::GetBitIndex(int x, int y) const
{
    return static_cast<int>((std::int64_t{x} * m_n32BitsPerPixel + std::int64_t{y} * GetBitsPerRow()) & 7);
}

template <class T>
void ZImage<T>::GetPixelDimensions(float& width, float& height, const ZMeasurementUnit*& unit) const
{
    width = m_PixelWidth.GetValue();
    height = m_PixelHeight.GetValue();
    unit = m_PixelWidth.GetUnit();
}

template <class T>
void ZImage<T>::GetResolution(float& x, float& y, const ZMeasurementUnit*& unit) const
{
    x = 1 / m_PixelWidth.GetValue();
    y = 1 / m_PixelHeight.GetValue();
    unit = m_PixelWidth.GetUnit();
}

template <class T>
void ZImage<T>::SetPixelDimensions(float width, float height, const ZMeasurementUnit* unit)
{
    if (width == 0 && height == 0) {
        ZRaiseError(Z_ERROR_ZERO_PIXEL_SIZE, "ZImage::SetPixelDimensions");
        return;
    }
    m_PixelWidth.SetValue(width, unit);
    m_PixelHeight.SetValue(height, unit);
}

template <class T>
void ZImage<T>::SetResolution(float x, float y, const ZMeasurementUnit* unit)
{
    if (x == 0 || y == 0)
        ZRaiseError(Z_ERROR_ZERO_PIXEL_SIZE, "ZGenericImage::SetResolution");
    else
        SetPixelDimensions(1 / x, 1 / y, unit);
}

template <class T>
void ZImage<T>::Serialize(ZSerializer* serializer, unsigned int version)
{
    const bool reading = serializer->IsReading();
    if (reading)
        MakeEmpty();
    ZGenericROI::Serialize(serializer, version);
    const GenericRoiExtent size = this->GetExtent();
    if (reading)
        this->SetExtent({}); // the image takes its size together with its buffer

    this->SerializeRoiFields(serializer);
    const int rowBytes = TransferPixelFormat(serializer, *this, buffer_);
    if (reading) {
        RequireNotNegative({size.Width, size.Height});
        // A few bytes may announce gigabytes of pixels: they are measured before the buffer is had.
        RequirePixelBlock(serializer, *this, size, rowBytes);
        if (const Z_ERRORS failure = Reallocate(size.Width, size.Height, true))
            throw Exception(failure);
    }
    TransferPixelBlock(serializer, *this, buffer_, rowBytes);
    m_PixelHeight.Serialize(serializer, DimensionVersion(version));
    m_PixelWidth.Serialize(serializer, DimensionVersion(version));
}

template <class T>
void ZImage<T>::PartialSerialize(ZSerializer* serializer)
{
    TransferPaddedRecord(serializer, *this, buffer_);
}

template <class T>
void ZImage<T>::VersionLessPartialSerialize(ZSerializer* serializer, unsigned int alignmentBytes)
{
    TransferAlignedRecord(serializer, *this, buffer_, alignmentBytes);
}

template <class T>
void ZImage<T>::DumpToStream(std::ostream& /*stream*/, int /*indent*/) const
{
    throw 0;
}

#define INSTANTIATE_IMAGE(T) template class ZImage<T>;
Z_FOR_EACH_PIXEL_TYPE(INSTANTIATE_IMAGE)
