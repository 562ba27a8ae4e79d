#pragma once

#include "display/DrawAdapter.h"
#include "io/VectorTemplate.h"

struct ZDC;

/// Points of an image that are joined by lines. It starts empty, with room for `capacity` points.
template <class T>
class ZPathVectorTemplate : public ZVectorTemplate<T> {
public:
    explicit ZPathVectorTemplate(unsigned int capacity = 0) { this->SetMaxElements(capacity, 1); }

    /// Joins the centres of the zoomed pixels in the current pen. The pan is in image pixels; a zoom Y of 0
    /// means zoom X.
    void Draw(Zendrel::DrawAdapter* adapter, float zoomX = 1, float zoomY = 0, float panX = 0,
              float panY = 0) const;
    void Draw(ZDC* dc, float zoomX = 1, float zoomY = 0, float panX = 0, float panY = 0) const;

    int m_bClosed = 0; ///< Whether the last point is joined to the first.
};

class ZPathVector : public ZPathVectorTemplate<ZPath> {
public:
    using ZPathVectorTemplate::ZPathVectorTemplate;
};

class ZBW8PathVector : public ZPathVectorTemplate<ZBW8Path> {
public:
    using ZPathVectorTemplate::ZPathVectorTemplate;
};

class ZBW16PathVector : public ZPathVectorTemplate<ZBW16Path> {
public:
    using ZPathVectorTemplate::ZPathVectorTemplate;
};

class ZC24PathVector : public ZPathVectorTemplate<ZC24Path> {
public:
    using ZPathVectorTemplate::ZPathVectorTemplate;
};
