#pragma once

#include "core/GenericROI.h"
#include "core/PixelTraits.h"
#include "io/ImageFileTypes.h"
#include "io/VectorTemplate.h"

#include <cstddef>

class ZBW8Vector;
class ZC24Vector;

/// The parts of a ROI's frame that the mouse can grab.
enum Z_HANDLES : std::int32_t {
    Z_HANDLES_NONE = 0,
    Z_HANDLES_INSIDE = 1,
    Z_HANDLES_TOP = 2,
    Z_HANDLES_RIGHT = 3,
    Z_HANDLES_BOTTOM = 4,
    Z_HANDLES_LEFT = 5,
    Z_HANDLES_TOP_LEFT = 6,
    Z_HANDLES_BOTTOM_LEFT = 7,
    Z_HANDLES_TOP_RIGHT = 8,
    Z_HANDLES_BOTTOM_RIGHT = 9,
};

/// Where the rows of an image lie.
struct ZRowLayout {
    std::uint8_t* origin = nullptr; ///< Pixel (0, 0).
    std::ptrdiff_t pitchBytes = 0;
    int height = 0;
};

/// All of ZROI<T> that is the same for every pixel type, compiled once.
class ZROIBase : public ZGenericROI {
public:
    ~ZROIBase() override;

    using ZGenericROI::GetGenericImagePtr;
    using ZGenericROI::GetTopParent;
    using ZGenericROI::Load;
    using ZGenericROI::PartialSerialize;
    using ZGenericROI::Save;
    using ZGenericROI::SetColorSystem;
    using ZGenericROI::SetSize;
    using ZGenericROI::VersionLessPartialSerialize;

    const ZPixelTraits& GetPixelTraits() const { return traits_; }
    int IsAnROI() const override { return 1; }
    int GetType() const final { return traits_.type; }
    int GetBitsPerPixel() const final { return traits_.bitsPerPixel; }
    int GetPlanesPerPixel() const final { return traits_.planes; }
    int GetBitsPerPixelCode() const final { return traits_.depthCode; }
    int GetDataType() const final { return 1; }
    void SetColorSystem() final { m_eColorSystem = traits_.colorSystem; }

    // Placement. A ROI stays inside its parent: what sticks out is cut off, and the sub-ROIs follow.
    // One that would lie wholly outside covers the whole parent instead, with error 1414. A negative
    // size gives 1011, and an image 1417. The mask stays as it is.

    void SetOrgX(int x);
    void SetOrgY(int y);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height) override;
    void SetPlacement(int x, int y, int width, int height);

    const ZGenericROI* GetTopParent() const override;
    /// Leaves the parent, and keeps placement, mask and sub-ROIs.
    virtual void Detach();
    /// Leaves the parent, detaches the sub-ROIs (deleting those it owns), and resets mask and colour system.
    void MakeEmpty();

    const void* GetGenericImagePtr(int x = 0, int y = 0) const override;
    int GetBitIndex(int x, int y) const override;
    int Void() const override { return !GetTypedImagePtr(0, 0); }
    void NotVoid() const final;
    int GetBitsPerRow() const override;
    int GetColPitch() const final { return traits_.bitsPerPixel >> 3; }
    int GetRowPitch() const final { return GetBitsPerRow() >> 3; }
    int GetImgPitch() const final { return static_cast<int>(std::int64_t{GetRowPitch()} * m_n32Height); }
    int GetSkip() const final;

    void GetPixelDimensions(float& width, float& height, const ZMeasurementUnit*& unit) const override;
    void GetResolution(float& x, float& y, const ZMeasurementUnit*& unit) const override;
    void SetPixelDimensions(float width, float height, const ZMeasurementUnit* unit) override;
    void SetResolution(float x, float y, const ZMeasurementUnit* unit) override;

    // The mask: runs from top to bottom and left to right, clipped to the ROI. Without runs, the
    // operators take the whole rectangle.

    const ZVectorTemplate<ZRun>& GetMaskRuns() const { return m_MaskRuns; }
    /// In pixels.
    int GetRunLength(const ZRun& run) const;
    /// Non-zero when runs hold offsets from pixel (0, 0) instead of addresses.
    int GetMaskOffsets() const { return m_bMaskOffsets; }
    /// Applies to the masks built afterwards; it does not convert the present one.
    void SetMaskOffsets(int offsets) { m_bMaskOffsets = offsets; }
    void ResetMask() final;
    void SetRectangleMask(int x, int y, int width, int height) final;
    void SetEllipseMask(int x, int y, int width, int height) final;
    /// The band between the inscribed ellipse and the one `ratio` times as large.
    void SetRingMask(float ratio);
    void SetBinarizedMask(unsigned int /*threshold*/) final {}

    // Mouse handling, in window pixels: call HitTest when the button goes down, then Drag as it moves.

    /// Also remembers where the ROI was grabbed.
    Z_HANDLES HitTest(int x, int y, float zoomX = 1, float zoomY = 0, float panX = 0, float panY = 0);
    /// The ROI must have a parent, except to move its right or bottom edge.
    void Drag(Z_HANDLES handle, int x, int y, float zoomX = 1, float zoomY = 0, float panX = 0,
              float panY = 0);

    // Image files. The seven types that no file format holds give error 1418.

    /// Answers the error code.
    int Save(const char* path, IMAGE_FILE_TYPES type = IMAGE_FILE_BY_EXTENSION) const;
    int Save(const unsigned short* path, IMAGE_FILE_TYPES type = IMAGE_FILE_BY_EXTENSION) const;
    /// Answers the file's IMAGE_FILE_TYPES value, or 0; only the error code tells of a failure.
    int Load(const char* path);
    int Load(const unsigned short* path);

    int GetSerializationType() const final;
    void Serialize(ZSerializer* serializer, unsigned int version) override;
    void PartialSerialize(ZSerializer* serializer) override;
    void VersionLessPartialSerialize(ZSerializer* serializer, unsigned int alignmentBytes) override;

    void Draw(Zendrel::DrawAdapter* adapter, float zoomX = 1, float zoomY = 0, float panX = 0,
              float panY = 0) const final;
    void Draw(ZDC* dc, float zoomX = 1, float zoomY = 0) const final;
    /// Through a table of 256 entries. Any type but ZBW8 gives error 1418.
    void Draw(ZDC* dc, ZBW8Vector* grayLookup, float zoomX = 1, float zoomY = 0) const;
    void Draw(ZDC* dc, ZC24Vector* palette, float zoomX = 1, float zoomY = 0) const;
    void DrawMask(Zendrel::DrawAdapter* adapter, float zoomX = 1, float zoomY = 0, float panX = 0,
                  float panY = 0) const final;
    void DrawMask(ZDC* dc, float zoomX = 1, float zoomY = 0, float panX = 0, float panY = 0) const final;

    void DumpToStream(std::ostream& stream, int indent) const override;

protected:
    explicit ZROIBase(const ZPixelTraits& traits);

    /// A new detached ROI of the same pixel type.
    virtual std::unique_ptr<ZROIBase> CreateEmptyROI() const = 0;
    void AttachTo(ZROIBase* parent);
    /// Takes the place beside `source` in its tree, and all its fields.
    void CopyFrom(const ZROIBase& source, bool recursive);
    void ClipSubROIs();

    /// Like GetGenericImagePtr, but refuses ZYUY2, whose rows are no array of pixel values.
    const void* GetTypedImagePtr(int x, int y) const;
    /// Makes the masks of this tree that address pixels of `from` address the same pixels of `to`.
    /// When `to` has no pixels, those masks are emptied.
    void MoveMasks(const ZRowLayout& from, const ZRowLayout& to);
    void SerializeRoiFields(ZSerializer* serializer);

    int m_bMaskOffsets = 0;
    ZVectorTemplate<ZRun> m_MaskRuns;
    int m_n32CursorX = 0; ///< From the origin to the point that was grabbed.
    int m_n32CursorY = 0;

private:
    struct Axis;
    static const Axis kHorizontal;
    static const Axis kVertical;

    ZROIBase* Parent() const { return static_cast<ZROIBase*>(m_pParent); }
    ZROIBase* FirstChild() const { return static_cast<ZROIBase*>(m_pFirstChild); }
    ZROIBase* Sibling() const { return static_cast<ZROIBase*>(m_pSibling); }
    bool Holds(const ZGenericROI* node) const;
    bool CheckIsROI(const char* trace) const;
    const ZGenericROI* FindImage(const char* trace) const;

    void SetOrigin(const Axis& axis, int origin);
    void SetLength(const Axis& axis, int length);
    void FitToParent();

    void ReleaseSubROIs(const ZGenericROI* spared);
    void CopyFields(const ZROIBase& source);
    void CloneSubROIs(const ZROIBase& source);

    bool ResizeMask(int runCount, const char* trace);
    std::ptrdiff_t MaskPitchBytes() const;
    void MoveWith(int imageX, int imageY);

    const ZPixelTraits& traits_;
};
