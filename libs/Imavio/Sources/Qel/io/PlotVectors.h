// The vectors that draw themselves as a plot. Each starts empty, with room for `capacity` elements, and
// draws into the rectangle of the given size at (left, top), in the current pen unless colours are given.
#pragma once

#include "io/Plot.h"
#include "io/VectorTemplate.h"

template <class T>
class ZPlotVector : public ZVectorTemplate<T>, public ZPlot {
public:
    explicit ZPlotVector(unsigned int capacity = 0) { this->SetMaxElements(capacity, 1); }
};

/// What the vectors of 8, 16 and 32-bit gray levels have in common.
template <class T>
class ZGrayVector : public ZPlotVector<T> {
public:
    /// As the last index of a range: up to the end.
    static constexpr unsigned int kToEnd = 0xFFFFFFFF;

    explicit ZGrayVector(unsigned int capacity = 0, int isUnsigned = 1)
        : ZPlotVector<T>(capacity), m_bUnsigned(isUnsigned)
    {
    }

    /// The mean of the indices from `first` to `last`, weighted by the unsigned elements; 0 when those are
    /// all 0. Also 0 after an error: 1613 for an empty vector; 1011, 1012 or 1007 for a bad range.
    float WeightedMoment(unsigned int first = 0, unsigned int last = kToEnd) const;
    float WeighedMoment(unsigned int first = 0, unsigned int last = kToEnd) const
    {
        return WeightedMoment(first, last);
    }

    void Draw(Zendrel::DrawAdapter* adapter, float width, float height, float left = 0, float top = 0);
    void Draw(ZDC* dc, float width, float height, float left = 0, float top = 0);

    int m_bUnsigned; ///< When 0, the elements are plotted as signed numbers of their width.
};

/// With 256 elements, also a lookup table of gray levels.
class ZBW8Vector : public ZGrayVector<ZBW8> {
public:
    using ZGrayVector::ZGrayVector;

    /// Becomes the table that gives `low` below the threshold and `high` from it on.
    void SetupThreshold(ZBW8 threshold, ZBW8 low = 0, ZBW8 high = 255);
    /// Becomes the table of a gain, an offset and a power curve. An exponent above 1 applies after gain and
    /// offset, one below 1 before them.
    void SetupGainOffset(float gain, float offset, float exponent = 1);
};

class ZBW16Vector : public ZGrayVector<ZBW16> {
public:
    using ZGrayVector::ZGrayVector;
};

class ZBW32Vector : public ZGrayVector<ZBW32> {
public:
    using ZGrayVector::ZGrayVector;

    /// Compares everything, the capacity and the state of the plot included.
    int IsEqual(const ZBW32Vector& other) const;
};

/// With 256 elements, also a palette.
class ZC24Vector : public ZPlotVector<ZC24> {
public:
    using ZPlotVector::ZPlotVector;
    using RGBColor = Zendrel::Color::RGBColor;

    /// Draws one curve for each component.
    void Draw(Zendrel::DrawAdapter* adapter, float width, float height, float left, float top,
              const RGBColor& color0, const RGBColor& color1, const RGBColor& color2);
    /// Draws the curves in red, green and blue; the three pens are not used.
    void Draw(ZDC* dc, float width, float height, float left = 0, float top = 0, void* pen0 = nullptr,
              void* pen1 = nullptr, void* pen2 = nullptr);
};

class ZINT32Vector : public ZPlotVector<ZINT32> {
public:
    using ZPlotVector::ZPlotVector;
};

/// Element i counts the value i.
class ZBWHistogramVector : public ZPlotVector<unsigned int> {
public:
    using ZPlotVector::ZPlotVector;

    /// Zeroes the bins and keeps their number.
    void Clear();
    /// The entropy in bits of the bins `first` to `last` (0xFFFFFFFF: to the end); 0 when they are empty.
    /// Errors 1011 and 1012 for a bin beyond the vector; a success leaves the error code as it was.
    float Entropy(unsigned int first = 0, unsigned int last = 0xFFFFFFFF) const;

    /// Draws bars, always from 0 up to the largest bin.
    void Draw(Zendrel::DrawAdapter* adapter, float width, float height, float left = 0, float top = 0);
    void Draw(ZDC* dc, float width, float height, float left = 0, float top = 0);
};
