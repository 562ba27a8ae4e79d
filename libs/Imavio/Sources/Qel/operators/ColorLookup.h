#pragma once

#include "core/ROI.h"
#include "io/PlotVectors.h"

#include <memory>

/// A colour transform that is computed once, and then costs a table access for each pixel. It holds either
/// a grid over the three components or, after a white balance, one table for each component.
///
/// Several threads may transform through one lookup, as long as none fills it.
class ZColorLookup {
public:
    /// Empty until it is filled. The grid has 2^indexBits cells along each axis: 4, 5 or 6 bits (1011).
    explicit ZColorLookup(unsigned int indexBits = kDefaultIndexBits, int interpolation = 0);
    virtual ~ZColorLookup() = default;
    ZColorLookup(const ZColorLookup&) = delete;
    ZColorLookup& operator=(const ZColorLookup&) = delete;

    /// Empties the lookup, unless it holds a grid of that size. 0 frees the grid and restores the default.
    void SetIndexBits(unsigned int bits);
    unsigned int GetIndexBits() const { return m_un32IndexBits; }
    /// Whether to blend the eight corners of a colour's cell, or to take the lowest.
    void SetInterpolation(int interpolation) { m_bInterpolation = interpolation; }
    int GetInterpolation() const { return m_bInterpolation; }
    Z_COLOR_SYSTEM GetColorSystemIn() const { return m_eColorSystemIn; }
    Z_COLOR_SYSTEM GetColorSystemOut() const { return m_eColorSystemOut; }

    /// Fills the grid. The systems only tag the lookup: both sides are quantized by the rule of RGB.
    void SetTransform(void (*function)(ZColor, ZColor&), Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut);
    /// Fills the grid with the conversion from RGB into `system`, or from `system` into RGB. A system without
    /// a colour type gives 9002 and changes nothing.
    void ConvertFromRGB(Z_COLOR_SYSTEM system);
    void ConvertToRGB(Z_COLOR_SYSTEM system);
    /// Fills the grid with a gain and an offset for each component of `system`, applied to RGB colours. A
    /// system without a colour type takes them in RGB.
    void AdjustGainOffset(Z_COLOR_SYSTEM system, float gain0, float offset0, float gain1, float offset1,
                          float gain2, float offset2);
    /// Fills the grid so that measured colours become the known colours given in XYZ: one reference scales
    /// each component (1051 for a measured component of 0), three give a linear map and four an affine one.
    /// References that do not determine the map leave the solver's error, and an empty lookup.
    void Calibrate(ZC24 measured, float x, float y, float z);
    void Calibrate(ZC24 measured1, float x1, float y1, float z1, ZC24 measured2, float x2, float y2, float z2,
                   ZC24 measured3, float x3, float y3, float z3);
    void Calibrate(ZC24 measured1, float x1, float y1, float z1, ZC24 measured2, float x2, float y2, float z2,
                   ZC24 measured3, float x3, float y3, float z3, ZC24 measured4, float x4, float y4,
                   float z4);
    /// Fills the component tables so that the three balance values become equal. All five arguments must be
    /// positive (1011 to 1015).
    void WhiteBalance(float gain, float gamma, float balance0, float balance1, float balance2);

    /// False, with error 9001, for an empty lookup.
    bool CheckFilled() const;
    /// The 256 entries for component 0, 1 or 2; null unless the lookup holds a white balance.
    const ZBW8* GetComponentTable(unsigned int component) const;

    /// An empty lookup gives 9001 and leaves `out` alone.
    void Transform(ZC24 in, ZC24& out) const;
    /// The source must be tagged with the input system (9000); the destination gets the output system.
    void Transform(const ZROI<ZC24>* source, ZROI<ZC24>* destination) const;

private:
    enum class Kind { Empty = -1, ComponentTables = 0, Grid = 2 };
    static constexpr unsigned int kDefaultIndexBits = 5;

    /// Gives every grid point the pixel that `colorOf` answers for it.
    struct Reference {
        ZC24 measured;
        float x, y, z;
    };
    /// The coefficients of each output component over (r, g, b, 1), or false with the solver's error.
    bool SolveCalibration(const Reference* references, int count, float (&coefficients)[3][4]) const;
    void CalibrateLinear(const Reference* references, int count);

    template <class ColorOf>
    void FillGrid(Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut, const char* trace, ColorOf colorOf);
    int GridPoints() const { return (1 << m_un32IndexBits) + 1; }
    const ZC24& GridEntry(int i, int j, int k) const;
    ZC24 Interpolate(ZC24 in) const;
    ZC24 LookUp(ZC24 in) const;

    Kind m_eKind = Kind::Empty;
    Z_COLOR_SYSTEM m_eColorSystemIn = Z_COLOR_SYSTEM_NONE;
    Z_COLOR_SYSTEM m_eColorSystemOut = Z_COLOR_SYSTEM_NONE;
    ZBW8Vector m_Components[3];
    std::unique_ptr<ZC24[]> m_pTable; // C0 varies slowest
    unsigned int m_un32IndexBits = kDefaultIndexBits;
    int m_bInterpolation;
};
