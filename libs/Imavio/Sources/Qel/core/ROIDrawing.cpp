// What images and ROIs ask of a draw adapter.
#include "core/ROIBase.h"
#include "core/detail/View.h"
#include "display/DrawAdapter.h"

#include <cmath>

using Zendrel::DrawAdapter;
using Zendrel::Color::RGBColor;
using Zendrel::Imavio::View;
using Zendrel::Imavio::WindowFrame;
using Zendrel::Imavio::Math::Round;
using Zendrel::Imavio::Math::Saturate;

namespace {

constexpr double kOpaque = 1.0;

/// Moves the left and top edges by one amount, and the right and bottom edges by another.
WindowFrame Shift(const WindowFrame& frame, std::int64_t start, std::int64_t end)
{
    return {Saturate<int>(frame.left + start), Saturate<int>(frame.top + start),
            Saturate<int>(frame.right + end), Saturate<int>(frame.bottom + end)};
}

WindowFrame PlaceLine(const WindowFrame& frame, Z_FRAME_POSITION position, int penThickness)
{
    const int smallerHalf = penThickness / 2;
    const int largerHalf = (penThickness + 1) / 2;
    switch (position) {
    case Z_FRAME_POSITION_ON: return Shift(frame, 0, -1);
    case Z_FRAME_POSITION_INSIDE: return Shift(frame, smallerHalf, -largerHalf);
    case Z_FRAME_POSITION_OUTSIDE: return Shift(frame, -largerHalf, smallerHalf);
    }
    return frame;
}

void DrawHandles(DrawAdapter* adapter, const WindowFrame& frame)
{
    constexpr int kSide = 2 * View::kHandleReach;
    const auto [left, top, right, bottom] = Shift(frame, -View::kHandleReach, -View::kHandleReach);
    const int middleX = Saturate<int>(std::int64_t{frame.MiddleX()} - View::kHandleReach);
    const int middleY = Saturate<int>(std::int64_t{frame.MiddleY()} - View::kHandleReach);

    const Zendrel::Imavio::TemplatePoint<int> corners[] = {
        {left, top},      {middleX, top}, {right, top},      {left, middleY},
        {right, middleY}, {left, bottom}, {middleX, bottom}, {right, bottom}};
    for (const auto& corner : corners)
        adapter->FilledRectangle(corner.x, corner.y, kSide, kSide, RGBColor::NoColor, RGBColor::White);
}

int Floor(double value)
{
    return Saturate<int>(std::floor(value));
}

} // namespace

void ZGenericROI::DrawFrame(DrawAdapter* adapter, Z_FRAME_POSITION position, int handles, float zoomX,
                            float zoomY, float panX, float panY) const
{
    const WindowFrame frame =
        PlaceLine(View(zoomX, zoomY, panX, panY).FrameOf(*this), position, adapter->GetPenThickness());
    adapter->Line(frame.left, frame.top, frame.right, frame.top, RGBColor::NoColor);
    adapter->Line(frame.right, frame.top, frame.right, frame.bottom, RGBColor::NoColor);
    adapter->Line(frame.right, frame.bottom, frame.left, frame.bottom, RGBColor::NoColor);
    adapter->Line(frame.left, frame.bottom, frame.left, frame.top, RGBColor::NoColor);
    if (handles)
        DrawHandles(adapter, frame);
}

void ZGenericROI::Draw(DrawAdapter* adapter, float zoomX, float zoomY, float panX, float panY) const
{
    adapter->Image(*this, zoomX, zoomY, Round(panX), Round(panY), kOpaque, RGBColor::NoColor);
}

void ZROIBase::Draw(DrawAdapter* adapter, float zoomX, float zoomY, float panX, float panY) const
{
    ZGenericROI::Draw(adapter, zoomX, zoomY, std::trunc(panX), std::trunc(panY));
}

void ZROIBase::DrawMask(DrawAdapter* adapter, float zoomX, float zoomY, float panX, float panY) const
{
    const View view(zoomX, zoomY, panX, panY);
    const double originX = GetTotalOrgX();
    const double originY = GetTotalOrgY();
    for (const ZRun& run : m_MaskRuns) {
        const double x = originX + run.n16X;
        const double y = originY + run.n16Y;
        const int left = Floor(view.WindowX(x));
        const int right = Floor(view.WindowX(x + GetRunLength(run)));
        const int bottom = Floor(view.WindowY(y + 1));
        for (int row = Floor(view.WindowY(y)); row < bottom; ++row)
            adapter->Line(left, row, right, row, RGBColor::NoColor);
    }
}
