// Where a ROI hangs in its tree, and where it lies in its parent.
#include "core/Math.h"
#include "core/ROIBase.h"

#include <algorithm>

using Zendrel::Imavio::Math::Saturate;

struct ZROIBase::Axis {
    int ZGenericROI::*origin;
    int ZGenericROI::*length;
    const char* originTrace;
    const char* lengthTrace;
};

const ZROIBase::Axis ZROIBase::kHorizontal{&ZGenericROI::m_n32OrgX, &ZGenericROI::m_n32Width, "ZROI::SetOrgX",
                                           "ZROI::SetWidth"};
const ZROIBase::Axis ZROIBase::kVertical{&ZGenericROI::m_n32OrgY, &ZGenericROI::m_n32Height, "ZROI::SetOrgY",
                                         "ZROI::SetHeight"};

bool ZROIBase::CheckIsROI(const char* trace) const
{
    if (!IsAnROI())
        ZRaiseError(Z_ERROR_NOT_A_ROI, trace);
    return IsAnROI();
}

bool ZROIBase::Holds(const ZGenericROI* node) const
{
    while (node && node != this)
        node = node->m_pParent;
    return node != nullptr;
}

void ZROIBase::AttachTo(ZROIBase* parent)
{
    constexpr const char* kTrace = "ZROI::Attach";
    if (m_pParent) {
        ZRaiseError(Z_ERROR_ROI_HAS_PARENT, kTrace);
        return;
    }
    if (!CheckIsROI(kTrace))
        return;
    if (Holds(parent)) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, kTrace);
        return;
    }

    if (parent) {
        ZGenericROI** link = &parent->m_pFirstChild;
        while (*link)
            link = &(*link)->m_pSibling;
        *link = this;
        m_pParent = parent;
        m_eColorSystem = parent->m_eColorSystem;
    }
    SetWidth(m_n32Width);
    SetHeight(m_n32Height);
}

void ZROIBase::Detach()
{
    if (!CheckIsROI("ZROI::Detach") || !m_pParent)
        return;
    ZGenericROI** link = &m_pParent->m_pFirstChild;
    while (*link != this)
        link = &(*link)->m_pSibling;
    *link = m_pSibling;
    m_pParent = m_pSibling = nullptr;
}

void ZROIBase::SetOrgX(int x)
{
    SetOrigin(kHorizontal, x);
}

void ZROIBase::SetOrgY(int y)
{
    SetOrigin(kVertical, y);
}

void ZROIBase::SetWidth(int width)
{
    SetLength(kHorizontal, width);
}

void ZROIBase::SetHeight(int height)
{
    SetLength(kVertical, height);
}

void ZROIBase::SetSize(int width, int height)
{
    SetWidth(width);
    SetHeight(height);
}

void ZROIBase::SetPlacement(int x, int y, int width, int height)
{
    if (!CheckIsROI("ZROI::SetPlacement"))
        return;
    m_n32OrgX = std::max(x, 0);
    m_n32OrgY = std::max(y, 0);

    const auto place = [this](const Axis& axis, int origin, std::int64_t length) {
        length += std::min(origin, 0);
        if (length < 0) // it will be refused, and the length that stays has to fit the new origin
            SetLength(axis, this->*axis.length);
        SetLength(axis, Saturate<int>(length));
    };
    place(kHorizontal, x, width);
    place(kVertical, y, height);
}

void ZROIBase::SetOrigin(const Axis& axis, int origin)
{
    if (!CheckIsROI(axis.originTrace))
        return;
    const int length = this->*axis.length + std::min(origin, 0);
    if (length < 0) {
        FitToParent();
        ZRaiseError(Z_ERROR_ROI_OUT_OF_PARENT, axis.originTrace);
        return;
    }
    this->*axis.origin = std::max(origin, 0);
    SetLength(axis, length);
}

void ZROIBase::SetLength(const Axis& axis, int length)
{
    if (!CheckIsROI(axis.lengthTrace))
        return;
    if (length < 0) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, axis.lengthTrace);
        return;
    }
    if (m_pParent)
        length = std::min(length, m_pParent->*axis.length - this->*axis.origin);
    if (length < 0) {
        FitToParent();
        ZRaiseError(Z_ERROR_ROI_OUT_OF_PARENT, axis.lengthTrace);
        return;
    }

    this->*axis.length = length;
    for (ZROIBase* child = FirstChild(); child; child = child->Sibling())
        child->SetLength(axis, child->*axis.length);
}

void ZROIBase::FitToParent()
{
    if (!m_pParent)
        return;
    m_n32OrgX = m_n32OrgY = 0;
    SetWidth(m_pParent->m_n32Width);
    SetHeight(m_pParent->m_n32Height);
}

void ZROIBase::ClipSubROIs()
{
    for (ZROIBase* child = FirstChild(); child; child = child->Sibling()) {
        child->SetWidth(child->m_n32Width);
        child->SetHeight(child->m_n32Height);
    }
}
