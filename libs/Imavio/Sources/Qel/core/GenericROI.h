#pragma once

#include "core/ColorSystem.h"
#include "core/Errors.h"
#include "core/GenericRoiExtent.h"

#include <cstdio>
#include <iosfwd>
#include <memory>

class ZMeasurementUnit;
class ZSerializer;
struct ZDC;
namespace Zendrel {
class DrawAdapter;
}

/// Where the line of a frame lies with respect to the ROI's border pixels.
enum Z_FRAME_POSITION : std::int32_t {
    Z_FRAME_POSITION_ON = 0,
    Z_FRAME_POSITION_INSIDE = 1,
    Z_FRAME_POSITION_OUTSIDE = 2,
};

/// An image or a region of interest (ROI) of any pixel type. ROIs form a tree below an image, which
/// alone holds pixels. A tree belongs to one thread at a time. Failures go to the thread's error code;
/// success leaves that code alone unless a comment says otherwise.
class ZGenericROI {
public:
    ZGenericROI(const ZGenericROI&) = delete;
    ZGenericROI& operator=(const ZGenericROI&) = delete;
    virtual ~ZGenericROI() = default;

    /// An image of the first pixel type that can load the file, or null. The caller owns it.
    static ZGenericROI* CreateImageFromFile(const char* path);

    // The pixel type

    virtual int IsAnROI() const = 0;
    /// A Z_PIXEL_TYPE.
    virtual int GetType() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual int GetPlanesPerPixel() const = 0;
    /// One of the Z_DEPTH bits.
    virtual int GetBitsPerPixelCode() const = 0;
    virtual int GetDataType() const = 0;

    Z_COLOR_SYSTEM GetColorSystem() const { return m_eColorSystem; }
    void SetColorSystem(Z_COLOR_SYSTEM system) { m_eColorSystem = system; }
    /// Restores the pixel type's own colour system.
    virtual void SetColorSystem() = 0;

    // Geometry. The origin is relative to the parent, and the total origin to the root of the tree.

    int GetOrgX() const { return m_n32OrgX; }
    int GetOrgY() const { return m_n32OrgY; }
    int GetWidth() const { return m_n32Width; }
    int GetHeight() const { return m_n32Height; }
    Zendrel::Imavio::GenericRoiExtent GetExtent() const
    {
        return {m_n32OrgX, m_n32OrgY, m_n32Width, m_n32Height};
    }
    int GetTotalOrgX() const { return m_pParent ? m_n32OrgX + m_pParent->GetTotalOrgX() : 0; }
    int GetTotalOrgY() const { return m_pParent ? m_n32OrgY + m_pParent->GetTotalOrgY() : 0; }
    /// The size of the image; 0 with error 1416 when there is none.
    int GetTotalWidth() const;
    int GetTotalHeight() const;

    /// An image gets new, unset pixels unless it has that size already. A ROI is clipped to its parent.
    virtual void SetSize(int width, int height) = 0;
    void SetSize(const ZGenericROI* other) { SetSize(other->m_n32Width, other->m_n32Height); }

    // The physical size of a pixel, and its inverse. The image keeps them; a ROI without one gives
    // error 1416. A null unit keeps the present one. The unit that is returned lies inside the image.

    virtual void GetPixelDimensions(float& width, float& height, const ZMeasurementUnit*& unit) const = 0;
    virtual void GetResolution(float& x, float& y, const ZMeasurementUnit*& unit) const = 0;
    virtual void SetPixelDimensions(float width, float height, const ZMeasurementUnit* unit) = 0;
    virtual void SetResolution(float x, float y, const ZMeasurementUnit* unit) = 0;

    // The tree

    ZGenericROI* GetParent() { return m_pParent; }
    const ZGenericROI* GetParent() const { return m_pParent; }
    ZGenericROI* GetNextSiblingROI() { return m_pSibling; }
    const ZGenericROI* GetNextSiblingROI() const { return m_pSibling; }
    ZGenericROI* GetFirstSubROI() { return m_pFirstChild; }
    const ZGenericROI* GetFirstSubROI() const { return m_pFirstChild; }
    /// The image at the root; null with error 1416 when the root is a ROI.
    virtual const ZGenericROI* GetTopParent() const = 0;
    ZGenericROI* GetTopParent();
    /// The next node of a pre-order walk that wraps around at the root, or null if that is `stop`.
    ZGenericROI* GetNextROI(const ZGenericROI* stop) const;
    /// Hands this object, which must come from `new`, to its parent, which will delete it.
    void SetAllocated() { m_bAllocated = true; }

    // Pixel memory. Positions are not checked.

    /// The byte that holds pixel (x, y); null when there is no pixel memory.
    void* GetGenericImagePtr(int x = 0, int y = 0);
    virtual const void* GetGenericImagePtr(int x = 0, int y = 0) const = 0;
    /// The pixel's first bit in its byte, counted from the most significant.
    virtual int GetBitIndex(int x, int y) const = 0;
    virtual int Void() const = 0;
    /// Sets error 1400 when there is no pixel memory.
    virtual void NotVoid() const = 0;
    /// The row pitch of the image, in bits.
    virtual int GetBitsPerRow() const = 0;
    /// Bytes to the next pixel, to the next row, and across all rows.
    virtual int GetColPitch() const = 0;
    virtual int GetRowPitch() const = 0;
    virtual int GetImgPitch() const = 0;
    /// Bytes from the end of one row to the start of the next.
    virtual int GetSkip() const = 0;

    // The mask. These clear the error code. A box without a positive size stands for the ROI's size.

    virtual void ResetMask() = 0;
    virtual void SetRectangleMask(int x, int y, int width, int height) = 0;
    virtual void SetEllipseMask(int x, int y, int width, int height) = 0;
    /// Has no effect, not even on the error code.
    virtual void SetBinarizedMask(unsigned int threshold) = 0;

    // Compatibility checks. Each sets the error code, to 0 when it passes, and answers it.

    virtual short SameSize(const ZGenericROI* other) const;
    virtual short SameDepth(const ZGenericROI* other) const;
    virtual short SameDataType(const ZGenericROI* other) const;
    virtual short PermittedDepth(short depthMask) const;
    virtual short PermittedDataType(short dataTypeMask) const;
    /// The five checks above, up to the first that fails.
    virtual short SameSizeDepthType(const ZGenericROI* other, short depthMask, short dataTypeMask) const;

    // Descriptive texts; null when unset. The 8-bit and the 16-bit form of each are independent.

    const char* GetAuthor() const { return m_pszAuthorASCII.get(); }
    const char* GetComment() const { return m_pszCommentASCII.get(); }
    const char* GetDate() const { return m_pszDateASCII.get(); }
    const char* GetTitle() const { return m_pszTitleASCII.get(); }
    const unsigned short* GetAuthorUnicode() const { return m_pszAuthorUnicode.get(); }
    const unsigned short* GetCommentUnicode() const { return m_pszCommentUnicode.get(); }
    const unsigned short* GetDateUnicode() const { return m_pszDateUnicode.get(); }
    const unsigned short* GetTitleUnicode() const { return m_pszTitleUnicode.get(); }
    void SetAuthor(const char* text);
    void SetComment(const char* text);
    void SetDate(const char* text);
    void SetTitle(const char* text);
    void SetAuthor(const unsigned short* text);
    void SetComment(const unsigned short* text);
    void SetDate(const unsigned short* text);
    void SetTitle(const unsigned short* text);

    // Archives: the object with its texts, pixels and sub-ROIs, but without mask runs.

    /// On failure the stream is back where it stood. Only a failure to go back is thrown (1100).
    void Save(ZSerializer* serializer) const;
    void Save(std::FILE* file) const;
    /// Replaces the content and the sub-ROIs, and detaches a ROI. Fails like Save; the object is then
    /// untouched if the header was refused, and otherwise valid but incomplete.
    void Load(ZSerializer* serializer);
    void Load(std::FILE* file);
    /// An empty object of the type that comes next in the stream, for the caller to load and own.
    /// Throws error 1111 when that is no image or ROI.
    static ZGenericROI* CreateGenericROIFromArchive(ZSerializer* serializer);
    /// Throws error 1031 for the floating-point types.
    virtual int GetSerializationType() const = 0;
    virtual unsigned int GetCurrentVersion() const { return 4; }
    /// Transfers what follows the header. Throws on failure.
    virtual void Serialize(ZSerializer* serializer, unsigned int version);
    void SerializeStrings(ZSerializer* serializer, unsigned int version);

    // Bare records without a header: a ROI's placement, or an image's size and rows. The stream is not
    // put back on failure. The serializer forms throw; the FILE forms set the error code instead.

    /// Rows are as long as in memory, and the record says how long that is.
    virtual void PartialSerialize(ZSerializer* serializer) = 0;
    void PartialSerialize(std::FILE* file, int writing);
    /// Rows are padded to a multiple of `alignmentBytes`, which the reader has to know.
    virtual void VersionLessPartialSerialize(ZSerializer* serializer, unsigned int alignmentBytes) = 0;
    void VersionLessPartialSerialize(std::FILE* file, int writing, unsigned int alignmentBytes);

    // Drawing. Image position p appears at (p + pan) * zoom. A zoom Y of 0 means zoom X.

    virtual void Draw(Zendrel::DrawAdapter* adapter, float zoomX = 1, float zoomY = 0, float panX = 0,
                      float panY = 0) const;
    virtual void Draw(ZDC* dc, float zoomX = 1, float zoomY = 0) const = 0;
    /// Frames and masks are drawn with the pen as the caller set it.
    void DrawFrame(Zendrel::DrawAdapter* adapter, Z_FRAME_POSITION position = Z_FRAME_POSITION_ON,
                   int handles = 0, float zoomX = 1, float zoomY = 0, float panX = 0, float panY = 0) const;
    void DrawFrame(ZDC* dc, Z_FRAME_POSITION position = Z_FRAME_POSITION_ON, int handles = 0, float zoomX = 1,
                   float zoomY = 0, float panX = 0, float panY = 0) const;
    virtual void DrawMask(Zendrel::DrawAdapter* adapter, float zoomX = 1, float zoomY = 0, float panX = 0,
                          float panY = 0) const = 0;
    virtual void DrawMask(ZDC* dc, float zoomX = 1, float zoomY = 0, float panX = 0,
                          float panY = 0) const = 0;

    /// Describes the object and its sub-ROIs, for debugging.
    virtual void DumpToStream(std::ostream& stream, int indent) const;

protected:
    ZGenericROI() = default;

    /// Unsets the eight texts.
    void MakeEmpty();
    void CopyTexts(const ZGenericROI& source);
    /// Stores the four values without a check.
    void SetExtent(const Zendrel::Imavio::GenericRoiExtent& extent);

    std::unique_ptr<char[]> m_pszAuthorASCII;
    std::unique_ptr<unsigned short[]> m_pszAuthorUnicode;
    std::unique_ptr<char[]> m_pszCommentASCII;
    std::unique_ptr<unsigned short[]> m_pszCommentUnicode;
    std::unique_ptr<char[]> m_pszDateASCII;
    std::unique_ptr<unsigned short[]> m_pszDateUnicode;
    std::unique_ptr<char[]> m_pszTitleASCII;
    std::unique_ptr<unsigned short[]> m_pszTitleUnicode;

    ZGenericROI* m_pParent = nullptr;
    ZGenericROI* m_pSibling = nullptr;
    ZGenericROI* m_pFirstChild = nullptr;
    int m_n32OrgX = 0;
    int m_n32OrgY = 0;
    int m_n32Width = 0;
    int m_n32Height = 0;
    Z_COLOR_SYSTEM m_eColorSystem = Z_COLOR_SYSTEM_NONE;
    bool m_bAllocated = false;

private:
    friend class ZROIBase; // links and unlinks other nodes

    void WriteObject(ZSerializer* serializer);
    void ReadObject(ZSerializer* serializer);
    void WriteChildren(ZSerializer* serializer);
    void ReadChildren(ZSerializer* serializer);
};

/// Whether `child` is in the list of `parent`. A damaged list gives 0 and error 1421.
int DoesContainChild(const ZGenericROI* parent, const ZGenericROI* child);
/// Sets error 1421 when the links among the siblings of `roi`, or below it, contradict each other.
void CheckParentChildrenConsistency(const ZGenericROI* roi);
