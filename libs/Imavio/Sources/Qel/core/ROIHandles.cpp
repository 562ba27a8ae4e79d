// Moving and resizing a ROI with the mouse.
#include "core/ROIBase.h"
#include "core/detail/View.h"

#include <algorithm>
#include <cstdlib>

using Zendrel::Imavio::View;
using Zendrel::Imavio::WindowFrame;

namespace {

enum class Side { Start, Middle, End };

struct HandlePlace {
    Z_HANDLES handle;
    Side horizontal;
    Side vertical;
};

// On a frame so small that handles overlap, the first of this list wins.
constexpr HandlePlace kHandles[] = {
    {Z_HANDLES_TOP, Side::Middle, Side::Start},      {Z_HANDLES_BOTTOM, Side::Middle, Side::End},
    {Z_HANDLES_LEFT, Side::Start, Side::Middle},     {Z_HANDLES_RIGHT, Side::End, Side::Middle},
    {Z_HANDLES_TOP_LEFT, Side::Start, Side::Start},  {Z_HANDLES_TOP_RIGHT, Side::End, Side::Start},
    {Z_HANDLES_BOTTOM_LEFT, Side::Start, Side::End}, {Z_HANDLES_BOTTOM_RIGHT, Side::End, Side::End},
};

int Difference(std::int64_t a, std::int64_t b)
{
    return Zendrel::Imavio::Math::Saturate<int>(a - b);
}

bool IsNear(int position, Side side, int start, int middle, int end)
{
    const std::int64_t handle = side == Side::Start ? start : side == Side::Middle ? middle : end;
    return std::abs(position - handle) <= View::kHandleReach;
}

/// Where the first column or row goes: not before the parent's, and at least one short of the end.
int DraggedStart(int pointer, int parentStart, int end)
{
    return std::min(std::max(pointer, parentStart), end - 1);
}

} // namespace

Z_HANDLES ZROIBase::HitTest(int x, int y, float zoomX, float zoomY, float panX, float panY)
{
    const View view(zoomX, zoomY, panX, panY);
    m_n32CursorX = Difference(view.ImageX(x), m_n32OrgX);
    m_n32CursorY = Difference(view.ImageY(y), m_n32OrgY);

    const WindowFrame frame = view.FrameOf(*this);
    for (const HandlePlace& place : kHandles) {
        if (IsNear(x, place.horizontal, frame.left, frame.MiddleX(), frame.right) &&
            IsNear(y, place.vertical, frame.top, frame.MiddleY(), frame.bottom))
            return place.handle;
    }
    const bool inside = x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom;
    return inside ? Z_HANDLES_INSIDE : Z_HANDLES_NONE;
}

void ZROIBase::Drag(Z_HANDLES handle, int x, int y, float zoomX, float zoomY, float panX, float panY)
{
    const View view(zoomX, zoomY, panX, panY);
    const int imageX = view.ImageX(x);
    const int imageY = view.ImageY(y);
    if (handle == Z_HANDLES_INSIDE)
        return MoveWith(imageX, imageY);

    const HandlePlace* place = std::ranges::find(kHandles, handle, &HandlePlace::handle);
    if (place == std::end(kHandles))
        return;

    const WindowFrame before = View(1, 1, 0, 0).FrameOf(*this);
    if (place->horizontal == Side::Start) {
        const int left = DraggedStart(imageX, m_pParent->GetTotalOrgX(), before.right);
        SetOrgX(m_n32OrgX + left - before.left);
        SetWidth(before.right - left);
    } else if (place->horizontal == Side::End) {
        SetWidth(std::max(Difference(imageX, before.left), 1));
    }

    if (place->vertical == Side::Start) {
        const int top = DraggedStart(imageY, m_pParent->GetTotalOrgY(), before.bottom);
        SetOrgY(m_n32OrgY + top - before.top);
        SetHeight(before.bottom - top);
    } else if (place->vertical == Side::End) {
        SetHeight(std::max(Difference(imageY, before.top), 1));
    }
}

void ZROIBase::MoveWith(int imageX, int imageY)
{
    const WindowFrame parent = View(1, 1, 0, 0).FrameOf(*m_pParent);
    imageX = DraggedStart(imageX, parent.left, parent.right);
    imageY = DraggedStart(imageY, parent.top, parent.bottom);

    SetOrgX(Difference(imageX, m_n32CursorX));
    SetOrgY(Difference(imageY, m_n32CursorY));
    // The parent's edges may have stopped the ROI, so that the pointer now holds it elsewhere.
    m_n32CursorX = imageX - m_n32OrgX;
    m_n32CursorY = imageY - m_n32OrgY;
}
