// The life of a ROI, and what it asks of the image at the root of its tree.
#include "core/ROIBase.h"

ZROIBase::ZROIBase(const ZPixelTraits& traits) : traits_(traits)
{
    SetColorSystem();
}

ZROIBase::~ZROIBase()
{
    MakeEmpty();
}

void ZROIBase::MakeEmpty()
{
    m_MaskRuns.Empty();
    if (IsAnROI())
        Detach();
    ReleaseSubROIs(nullptr);
    SetColorSystem();
    m_bMaskOffsets = 0;
}

/// An owned sub-ROI that is or holds `spared` is only detached.
void ZROIBase::ReleaseSubROIs(const ZGenericROI* spared)
{
    while (ZROIBase* child = FirstChild()) {
        child->Detach();
        if (child->m_bAllocated && !child->Holds(spared))
            delete child;
    }
}

void ZROIBase::CopyFrom(const ZROIBase& source, bool recursive)
{
    if (m_pParent && m_pParent != source.m_pParent)
        Detach();
    ReleaseSubROIs(&source);
    if (!m_pParent && source.m_pParent) {
        SetExtent({}); // the old placement need not fit the new parent
        AttachTo(source.Parent());
    }
    CopyFields(source);
    if (recursive)
        CloneSubROIs(source);
}

void ZROIBase::CopyFields(const ZROIBase& source)
{
    CopyTexts(source);
    SetExtent(source.GetExtent());
    m_eColorSystem = source.m_eColorSystem;
    m_bMaskOffsets = source.m_bMaskOffsets;
    m_MaskRuns = source.m_MaskRuns;
    m_n32CursorX = source.m_n32CursorX;
    m_n32CursorY = source.m_n32CursorY;
}

void ZROIBase::CloneSubROIs(const ZROIBase& source)
{
    for (const ZROIBase* original = source.FirstChild(); original; original = original->Sibling()) {
        std::unique_ptr<ZROIBase> clone = CreateEmptyROI();
        clone->CopyFields(*original);
        clone->CloneSubROIs(*original);
        clone->SetAllocated();
        clone.release()->AttachTo(this);
    }
}

const ZGenericROI* ZROIBase::GetTopParent() const
{
    if (m_pParent)
        return m_pParent->GetTopParent();
    ZRaiseError(Z_ERROR_ROI_HAS_NO_IMAGE, "ZROI::GetTopParent");
    return nullptr;
}

const ZGenericROI* ZROIBase::FindImage(const char* trace) const
{
    const ZGenericROI* image = GetTopParent();
    if (!image)
        ZRaiseError(Z_ERROR_ROI_HAS_NO_IMAGE, trace);
    return image;
}

const void* ZROIBase::GetGenericImagePtr(int x, int y) const
{
    return m_pParent ? m_pParent->GetGenericImagePtr(x + m_n32OrgX, y + m_n32OrgY) : nullptr;
}

const void* ZROIBase::GetTypedImagePtr(int x, int y) const
{
    if (traits_.type != Z_PIXEL_TYPE_YUY2)
        return GetGenericImagePtr(x, y);
    ZRaiseError(Z_ERROR_UNSUPPORTED_IMAGE_TYPE, "ZROI::GetImagePtr ( YUY2)");
    return nullptr;
}

int ZROIBase::GetBitIndex(int x, int y) const
{
    return m_pParent ? m_pParent->GetBitIndex(x + m_n32OrgX, y + m_n32OrgY) : 0;
}

void ZROIBase::NotVoid() const
{
    if (!GetTypedImagePtr(0, 0))
        ZSetError(Z_ERROR_NO_IMAGE_MEMORY);
}

int ZROIBase::GetBitsPerRow() const
{
    const ZGenericROI* image = GetTopParent();
    return image ? image->GetBitsPerRow() : 0;
}

int ZROIBase::GetSkip() const
{
    const ZGenericROI* image = FindImage("ZROI::GetSkip");
    const std::int64_t pixelBits = std::int64_t{m_n32Width} * traits_.bitsPerPixel;
    return image ? static_cast<int>((image->GetBitsPerRow() - pixelBits) >> 3) : 0;
}

void ZROIBase::GetPixelDimensions(float& width, float& height, const ZMeasurementUnit*& unit) const
{
    if (const ZGenericROI* image = FindImage("ZROI::GetPixelDimensions"))
        image->GetPixelDimensions(width, height, unit);
}

void ZROIBase::GetResolution(float& x, float& y, const ZMeasurementUnit*& unit) const
{
    if (const ZGenericROI* image = FindImage("ZROI::GetResolution"))
        image->GetResolution(x, y, unit);
}

void ZROIBase::SetPixelDimensions(float width, float height, const ZMeasurementUnit* unit)
{
    if (FindImage("ZROI::SetPixelDimensions"))
        GetTopParent()->SetPixelDimensions(width, height, unit);
}

void ZROIBase::SetResolution(float x, float y, const ZMeasurementUnit* unit)
{
    if (FindImage("ZROI::SetResolution"))
        GetTopParent()->SetResolution(x, y, unit);
}
