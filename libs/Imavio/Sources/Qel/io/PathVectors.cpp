#include "io/PathVectors.h"

#include "core/Math.h"
#include "display/XDrawAdapter.h"

#include <cmath>

namespace {

int PixelCenter(double coordinate, float pan, float zoom)
{
    return Zendrel::Imavio::Math::Saturate<int>(std::floor((coordinate + pan + 0.5) * zoom));
}

} // namespace

template <class T>
void ZPathVectorTemplate<T>::Draw(Zendrel::DrawAdapter* adapter, float zoomX, float zoomY, float panX,
                                  float panY) const
{
    if (zoomY == 0)
        zoomY = zoomX;
    const unsigned int count = this->GetNumElements();
    for (unsigned int i = m_bClosed ? 0 : 1; i < count; ++i) {
        const T& from = (*this)[(i == 0 ? count : i) - 1];
        const T& to = (*this)[i];
        adapter->Line(PixelCenter(from.n16X, panX, zoomX), PixelCenter(from.n16Y, panY, zoomY),
                      PixelCenter(to.n16X, panX, zoomX), PixelCenter(to.n16Y, panY, zoomY),
                      Zendrel::Color::RGBColor::NoColor);
    }
}

template <class T>
void ZPathVectorTemplate<T>::Draw(ZDC* dc, float zoomX, float zoomY, float panX, float panY) const
{
    Zendrel::XDrawAdapter adapter(dc);
    Draw(&adapter, zoomX, zoomY, panX, panY);
}

template class ZPathVectorTemplate<ZPath>;
template class ZPathVectorTemplate<ZBW8Path>;
template class ZPathVectorTemplate<ZBW16Path>;
template class ZPathVectorTemplate<ZC24Path>;
