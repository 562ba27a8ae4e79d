#include "core/GenericROI.h"

#include "core/detail/Texts.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

template <class Character>
void ReplaceText(std::unique_ptr<Character[]>& stored, const Character* text)
{
    if (text == stored.get())
        return;
    // `text` may be the tail of the old text, which therefore lives until the copy is made.
    const auto previous = std::move(stored);
    if (!text)
        return;

    const std::size_t size = Zendrel::Imavio::TextLength(text) + 1;
    stored.reset(new (std::nothrow) Character[size]);
    if (stored)
        std::copy_n(text, size, stored.get());
    else
        ZRaiseError(Z_ERROR_NO_MEMORY, sizeof(Character) == 1
                                           ? "ZGenericROI::FreeBufferAndCopyASCIIString( )"
                                           : "ZGenericROI::FreeBufferAndCopyUnicodeString( )");
}

short Verdict(bool passed, Z_ERRORS failure, const char* trace)
{
    return static_cast<short>(passed ? ZOk() : ZRaiseError(failure, trace));
}

} // namespace

void ZGenericROI::SetAuthor(const char* text)
{
    ReplaceText(m_pszAuthorASCII, text);
}

void ZGenericROI::SetComment(const char* text)
{
    ReplaceText(m_pszCommentASCII, text);
}

void ZGenericROI::SetDate(const char* text)
{
    ReplaceText(m_pszDateASCII, text);
}

void ZGenericROI::SetTitle(const char* text)
{
    ReplaceText(m_pszTitleASCII, text);
}

void ZGenericROI::SetAuthor(const unsigned short* text)
{
    ReplaceText(m_pszAuthorUnicode, text);
}

void ZGenericROI::SetComment(const unsigned short* text)
{
    ReplaceText(m_pszCommentUnicode, text);
}

void ZGenericROI::SetDate(const unsigned short* text)
{
    ReplaceText(m_pszDateUnicode, text);
}

void ZGenericROI::SetTitle(const unsigned short* text)
{
    ReplaceText(m_pszTitleUnicode, text);
}

void ZGenericROI::MakeEmpty()
{
    for (auto* text : {&m_pszAuthorASCII, &m_pszCommentASCII, &m_pszDateASCII, &m_pszTitleASCII})
        text->reset();
    for (auto* text : {&m_pszAuthorUnicode, &m_pszCommentUnicode, &m_pszDateUnicode, &m_pszTitleUnicode})
        text->reset();
}

void ZGenericROI::CopyTexts(const ZGenericROI& source)
{
    SetAuthor(source.GetAuthor());
    SetAuthor(source.GetAuthorUnicode());
    SetComment(source.GetComment());
    SetComment(source.GetCommentUnicode());
    SetDate(source.GetDate());
    SetDate(source.GetDateUnicode());
    SetTitle(source.GetTitle());
    SetTitle(source.GetTitleUnicode());
}

void ZGenericROI::SetExtent(const Zendrel::Imavio::GenericRoiExtent& extent)
{
    m_n32OrgX = extent.OrgX;
    m_n32OrgY = extent.OrgY;
    m_n32Width = extent.Width;
    m_n32Height = extent.Height;
}

ZGenericROI* ZGenericROI::GetTopParent()
{
    return const_cast<ZGenericROI*>(std::as_const(*this).GetTopParent());
}

void* ZGenericROI::GetGenericImagePtr(int x, int y)
{
    return const_cast<void*>(std::as_const(*this).GetGenericImagePtr(x, y));
}

int ZGenericROI::GetTotalWidth() const
{
    if (const ZGenericROI* image = GetTopParent())
        return image->m_n32Width;
    ZRaiseError(Z_ERROR_ROI_HAS_NO_IMAGE, "ZROI::GetTotalWidth");
    return 0;
}

int ZGenericROI::GetTotalHeight() const
{
    if (const ZGenericROI* image = GetTopParent())
        return image->m_n32Height;
    ZRaiseError(Z_ERROR_ROI_HAS_NO_IMAGE, "ZROI::GetTotalHeight");
    return 0;
}

ZGenericROI* ZGenericROI::GetNextROI(const ZGenericROI* stop) const
{
    const ZGenericROI* next = m_pFirstChild;
    for (const ZGenericROI* node = this; !next; node = node->m_pParent)
        next = node->m_pParent ? node->m_pSibling : node;
    return next == stop ? nullptr : const_cast<ZGenericROI*>(next);
}

short ZGenericROI::SameSize(const ZGenericROI* other) const
{
    const bool same = m_n32Width == other->m_n32Width && m_n32Height == other->m_n32Height;
    return static_cast<short>(ZSetError(same ? Z_OK : Z_ERROR_NOT_SAME_SIZE));
}

short ZGenericROI::SameDepth(const ZGenericROI* other) const
{
    return Verdict(GetBitsPerPixel() == other->GetBitsPerPixel(), Z_ERROR_NOT_SAME_DEPTH, "ZROI::SameDepth");
}

short ZGenericROI::SameDataType(const ZGenericROI* other) const
{
    return Verdict(GetDataType() == other->GetDataType(), Z_ERROR_INVALID_DATA_TYPE, "ZROI::SameDataType");
}

short ZGenericROI::PermittedDepth(short depthMask) const
{
    return Verdict(GetBitsPerPixelCode() & depthMask, Z_ERROR_INVALID_DEPTH, "ZROI::PermittedDepth");
}

short ZGenericROI::PermittedDataType(short dataTypeMask) const
{
    return Verdict(GetDataType() & dataTypeMask, Z_ERROR_INVALID_DATA_TYPE, "ZROI::PermittedDataType");
}

short ZGenericROI::SameSizeDepthType(const ZGenericROI* other, short depthMask, short dataTypeMask) const
{
    const bool failed = SameSize(other) || SameDepth(other) || SameDataType(other) ||
                        PermittedDepth(depthMask) || PermittedDataType(dataTypeMask);
    return Verdict(!failed, ZGetError(), "ZROI::SameSizeDepthType");
}

int DoesContainChild(const ZGenericROI* parent, const ZGenericROI* child)
{
    bool found = false;
    for (auto* node = parent ? parent->GetFirstSubROI() : nullptr; node; node = node->GetNextSiblingROI()) {
        if (node->GetParent() != parent || (found && node == child)) {
            ZRaiseError(Z_ERROR_ROI_TREE_CORRUPTED, "DoesContainChild");
            return 0;
        }
        found = found || node == child;
    }
    return found;
}

void CheckParentChildrenConsistency(const ZGenericROI* roi)
{
    if (!roi)
        return;
    DoesContainChild(roi->GetParent(), roi);
    for (const ZGenericROI* child = roi->GetFirstSubROI(); child; child = child->GetNextSiblingROI()) {
        if (child->GetParent() != roi) {
            ZRaiseError(Z_ERROR_ROI_TREE_CORRUPTED, "CheckParentChildrenConsistency");
            return;
        }
        CheckParentChildrenConsistency(child);
    }
}
