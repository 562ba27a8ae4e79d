#pragma once

#include "display/DrawAdapter.h"

struct ZDC;

/// The value ranges of a plot, the pixel rectangle that shows them, and its axes.
class ZPlot {
public:
    /// Lets every drawing take the Y range from the data.
    void SetAutoYRange() { m_bAutoYRange = 1; }
    /// Fixes the Y range; 1007 unless `min` is below `max`.
    void SetYRange(int min, unsigned int max);

    /// The pixel column or row of a value in the latest drawing.
    int XView(double value) const;
    int YView(double value) const;

    int IsEqual(const ZPlot& other) const { return *this == other; }

    /// Fits the view into a rectangle and draws axes, ticks and titles in black. X must start at 0.
    void DrawAnnotations(Zendrel::DrawAdapter* adapter, int width, int height, int left, int top,
                         const char* xLabel, const char* yLabel);
    void DrawAnnotations(ZDC* dc, int width, int height, int left, int top, const char* xLabel,
                         const char* yLabel);

    double m_f64XMin = 0;
    double m_f64XMax = 0;
    double m_f64YMin = 0;
    double m_f64YMax = 0;
    int m_n32ViewLeft = 0;
    int m_n32ViewRight = 0;
    int m_n32ViewBottom = 0;
    int m_n32ViewTop = 0;
    int m_bAutoYRange = 1;

private:
    bool operator==(const ZPlot&) const = default;
};
