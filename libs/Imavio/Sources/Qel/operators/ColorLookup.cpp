#include "operators/ColorLookup.h"

#include "core/Math.h"
#include "operators/ColorSystems.h"
#include "operators/Quantization.h"
#include "operators/Solvers.h"
#include "operators/detail/Colors.h"
#include "operators/detail/Rows.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace Zendrel::Imavio;

namespace {

constexpr int kComponentBits = 8;
constexpr int kLevels = 1 << kComponentBits;
constexpr int kTopLevel = kLevels - 1;

bool IsGridSize(unsigned int bits)
{
    return bits >= 4 && bits <= 6;
}

void FillPowerCurve(ZBW8Vector& table, float factor, float gamma)
{
    const float top = kTopLevel * (gamma == 1 ? factor : std::pow(factor, gamma));
    for (int level = 0; level < kLevels; ++level)
        table[level] =
            Math::Saturate<std::uint8_t>(Math::Round(top * std::pow(1.0 * level / kTopLevel, gamma)));
}

} // namespace

ZColorLookup::ZColorLookup(unsigned int indexBits, int interpolation) : m_bInterpolation(interpolation)
{
    if (IsGridSize(indexBits))
        m_un32IndexBits = indexBits;
    else
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, "ZColorLookup::ZColorLookup");
}

void ZColorLookup::SetIndexBits(unsigned int bits)
{
    constexpr const char* kTrace = "ZColorLookup::SetIndexBits";
    if (bits != 0 && !IsGridSize(bits)) {
        ZRaiseError(Z_ERROR_PARAMETER_1_OUT_OF_RANGE, kTrace);
        return;
    }
    if (m_eKind == Kind::Grid && bits == m_un32IndexBits)
        return;

    m_eKind = Kind::Empty;
    m_un32IndexBits = kDefaultIndexBits;
    m_pTable.reset();
    if (bits == 0)
        return;
    const int points = (1 << bits) + 1;
    m_pTable.reset(new (std::nothrow) ZC24[points * points * points]);
    if (m_pTable)
        m_un32IndexBits = bits;
    else
        ZRaiseError(Z_ERROR_NO_MEMORY, kTrace);
}

template <class ColorOf>
void ZColorLookup::FillGrid(Z_COLOR_SYSTEM systemIn, Z_COLOR_SYSTEM systemOut, const char* trace,
                            ColorOf colorOf)
{
    ZOk();
    SetIndexBits(m_un32IndexBits);
    if (ZTraceError(trace) != Z_OK)
        return;

    // The last point lies past the bytes, so that every cell has an upper corner; it stands for 255.
    const auto levelAt = [this](int point) {
        return static_cast<std::uint8_t>(std::min(point << (kComponentBits - m_un32IndexBits), kTopLevel));
    };
    ZC24* entry = m_pTable.get();
    for (int i = 0; i < GridPoints(); ++i) {
        for (int j = 0; j < GridPoints(); ++j) {
            for (int k = 0; k < GridPoints(); ++k)
                *entry++ = colorOf(ZC24(levelAt(i), levelAt(j), levelAt(k)));
        }
    }
    m_eColorSystemIn = systemIn;
    m_eColorSystemOut = systemOut;
    m_eKind = Kind::Grid;
}

void ZColorLookup::SetTransform(void (*function)(ZColor, ZColor&), Z_COLOR_SYSTEM systemIn,
                                Z_COLOR_SYSTEM systemOut)
{
    FillGrid(systemIn, systemOut, "ZColorLookup::SetTransform", [=](ZC24 color) {
        ZColor result{};
        function(Dequantize(Z_COLOR_SYSTEM_RGB, color), result);
        return Quantize(Z_COLOR_SYSTEM_RGB, result);
    });
}

void ZColorLookup::ConvertFromRGB(Z_COLOR_SYSTEM system)
{
    constexpr const char* kTrace = "ZColorLookup::ConvertFromRGB";
    ZOk();
    if (!HasColorType(system)) {
        ZRaiseError(Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM, kTrace);
        return;
    }
    FillGrid(Z_COLOR_SYSTEM_RGB, system, kTrace, [=](ZC24 color) {
        ZColor converted{};
        Zendrel::Imavio::ConvertFromRGB(system, Dequantize(Z_COLOR_SYSTEM_RGB, color), converted);
        return Quantize(system, converted);
    });
}

void ZColorLookup::ConvertToRGB(Z_COLOR_SYSTEM system)
{
    constexpr const char* kTrace = "ZColorLookup::ConvertToRGB";
    ZOk();
    if (!HasColorType(system)) {
        ZRaiseError(Z_ERROR_UNSUPPORTED_COLOR_TRANSFORM, kTrace);
        return;
    }
    FillGrid(system, Z_COLOR_SYSTEM_RGB, kTrace, [=](ZC24 color) {
        ZColor rgb{};
        Zendrel::Imavio::ConvertToRGB(system, Dequantize(system, color), rgb);
        return Quantize(Z_COLOR_SYSTEM_RGB, rgb);
    });
}

void ZColorLookup::AdjustGainOffset(Z_COLOR_SYSTEM system, float gain0, float offset0, float gain1,
                                    float offset1, float gain2, float offset2)
{
    const bool converts = HasColorType(system);
    FillGrid(Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_RGB, "ZColorLookup::AdjustGainOffset", [=](ZC24 color) {
        ZColor value = Dequantize(Z_COLOR_SYSTEM_RGB, color);
        if (converts)
            Zendrel::Imavio::ConvertFromRGB(system, value, value);
        value = {static_cast<float>(double{gain0} * value.X + offset0),
                 static_cast<float>(double{gain1} * value.Y + offset1),
                 static_cast<float>(double{gain2} * value.Z + offset2)};
        if (converts)
            Zendrel::Imavio::ConvertToRGB(system, value, value);
        return Quantize(Z_COLOR_SYSTEM_RGB, value);
    });
}

void ZColorLookup::Calibrate(ZC24 measured, float x, float y, float z)
{
    constexpr const char* kTrace = "ZColorLookup::Calibrate ( 1 reference)";
    ZOk();
    const ZColor m = Dequantize(Z_COLOR_SYSTEM_RGB, measured);
    if (m.X == 0 || m.Y == 0 || m.Z == 0) {
        ZRaiseError(Z_ERROR_DIVISION_BY_ZERO, kTrace);
        return;
    }
    ZRGB target;
    ClrXYZToRGB(ZXYZ(x, y, z), target);
    const float gains[3] = {target.R / m.X, target.G / m.Y, target.B / m.Z};
    FillGrid(Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_RGB, kTrace, [&](ZC24 color) {
        const ZColor value = Dequantize(Z_COLOR_SYSTEM_RGB, color);
        return Quantize(Z_COLOR_SYSTEM_RGB, {value.X * gains[0], value.Y * gains[1], value.Z * gains[2]});
    });
}

void ZColorLookup::Calibrate(ZC24 measured1, float x1, float y1, float z1, ZC24 measured2, float x2, float y2,
                             float z2, ZC24 measured3, float x3, float y3, float z3)
{
    const Reference references[] = {
        {measured1, x1, y1, z1}, {measured2, x2, y2, z2}, {measured3, x3, y3, z3}};
    CalibrateLinear(references, 3);
}

void ZColorLookup::Calibrate(ZC24 measured1, float x1, float y1, float z1, ZC24 measured2, float x2, float y2,
                             float z2, ZC24 measured3, float x3, float y3, float z3, ZC24 measured4, float x4,
                             float y4, float z4)
{
    const Reference references[] = {
        {measured1, x1, y1, z1}, {measured2, x2, y2, z2}, {measured3, x3, y3, z3}, {measured4, x4, y4, z4}};
    CalibrateLinear(references, 4);
}

bool ZColorLookup::SolveCalibration(const Reference* references, int count, float (&coefficients)[3][4]) const
{
    // Row i of the system is the measured colour i (and 1 for the offset), stored column by column.
    constexpr unsigned int kStride = 4;
    float matrix[kStride * kStride] = {};
    float targets[3][kStride] = {};
    for (int i = 0; i < count; ++i) {
        const ZColor m = Dequantize(Z_COLOR_SYSTEM_RGB, references[i].measured);
        const float row[4] = {m.X, m.Y, m.Z, 1};
        for (int j = 0; j < count; ++j)
            matrix[j * kStride + i] = row[j];
        ZRGB target;
        ClrXYZToRGB(ZXYZ(references[i].x, references[i].y, references[i].z), target);
        targets[0][i] = target.R;
        targets[1][i] = target.G;
        targets[2][i] = target.B;
    }
    for (int component = 0; component < 3; ++component) {
        float a[kStride * kStride];
        std::copy(std::begin(matrix), std::end(matrix), a);
        float* b = targets[component];
        if (count == 3)
            Z3x3Solve(a, kStride, b, 3);
        else
            ZLUSolve(a, kStride, b, 4);
        if (ZGetError() != Z_OK)
            return false;
        for (int j = 0; j < 4; ++j)
            coefficients[component][j] = j < count ? b[j] : 0;
    }
    return true;
}

void ZColorLookup::CalibrateLinear(const Reference* references, int count)
{
    constexpr const char* kTrace = "ZColorLookup::Calibrate ( 3 references)";
    ZOk();
    float coefficients[3][4];
    if (!SolveCalibration(references, count, coefficients)) {
        // A table from coefficients that do not exist must not be used.
        m_eKind = Kind::Empty;
        ZTraceError(kTrace);
        return;
    }
    FillGrid(Z_COLOR_SYSTEM_RGB, Z_COLOR_SYSTEM_RGB, kTrace, [&](ZC24 color) {
        const ZColor value = Dequantize(Z_COLOR_SYSTEM_RGB, color);
        float out[3];
        for (int m = 0; m < 3; ++m) {
            const float* a = coefficients[m];
            out[m] = static_cast<float>(double{a[0]} * value.X + double{a[1]} * value.Y +
                                        double{a[2]} * value.Z + a[3]);
        }
        return Quantize(Z_COLOR_SYSTEM_RGB, {out[0], out[1], out[2]});
    });
}

void ZColorLookup::WhiteBalance(float gain, float gamma, float balance0, float balance1, float balance2)
{
    constexpr const char* kTrace = "ZColorLookup::WhiteBalance";
    ZOk();
    const float arguments[] = {gain, gamma, balance0, balance1, balance2};
    const float* bad = std::ranges::find_if_not(arguments, [](float argument) { return argument > 0; });
    if (bad != std::end(arguments)) {
        ZRaiseError(static_cast<Z_ERRORS>(Z_ERROR_PARAMETER_1_OUT_OF_RANGE + (bad - arguments)), kTrace);
        return;
    }
    for (ZBW8Vector& table : m_Components) {
        table.SetNumElements(kLevels);
        if (ZTraceError(kTrace) != Z_OK)
            return;
    }

    const float mean = (balance0 + balance1 + balance2) / 3 * gain;
    FillPowerCurve(m_Components[0], mean / balance0, gamma);
    FillPowerCurve(m_Components[1], mean / balance1, gamma);
    FillPowerCurve(m_Components[2], mean / balance2, gamma);
    m_eColorSystemIn = m_eColorSystemOut = Z_COLOR_SYSTEM_RGB;
    m_eKind = Kind::ComponentTables;
}

bool ZColorLookup::CheckFilled() const
{
    if (m_eKind == Kind::Empty)
        ZRaiseError(Z_ERROR_COLOR_LOOKUP_NOT_INITIALIZED, "ZColorLookup::Transform");
    return m_eKind != Kind::Empty;
}

const ZBW8* ZColorLookup::GetComponentTable(unsigned int component) const
{
    return m_eKind == Kind::ComponentTables ? m_Components[component].GetDataPtr() : nullptr;
}

void ZColorLookup::Transform(ZC24 in, ZC24& out) const
{
    if (CheckFilled())
        out = LookUp(in);
}

void ZColorLookup::Transform(const ZROI<ZC24>* source, ZROI<ZC24>* destination) const
{
    constexpr const char* kTrace = "ClrTransform ( using color lookup)";
    if (!CheckPair(kTrace, source, destination) || !CheckColorSystem(kTrace, source, m_eColorSystemIn))
        return;
    destination->SetColorSystem(m_eColorSystemOut);
    if (m_eKind == Kind::Empty)
        ZRaiseError(Z_ERROR_COLOR_LOOKUP_NOT_INITIALIZED, kTrace);
    else
        ForEachPixel([this](ZC24 from, ZC24& to) { to = LookUp(from); }, source, destination);
}

const ZC24& ZColorLookup::GridEntry(int i, int j, int k) const
{
    return m_pTable[(i * GridPoints() + j) * GridPoints() + k];
}

ZC24 ZColorLookup::LookUp(ZC24 in) const
{
    if (m_eKind == Kind::ComponentTables)
        return {m_Components[0][in.m_un8C0], m_Components[1][in.m_un8C1], m_Components[2][in.m_un8C2]};
    if (m_bInterpolation)
        return Interpolate(in);
    const int cellBits = kComponentBits - m_un32IndexBits;
    return GridEntry(in.m_un8C0 >> cellBits, in.m_un8C1 >> cellBits, in.m_un8C2 >> cellBits);
}

ZC24 ZColorLookup::Interpolate(ZC24 in) const
{
    const int cellBits = kComponentBits - m_un32IndexBits;
    const int cellSize = 1 << cellBits;
    int sums[kComponents] = {};
    for (int corner = 0; corner < 1 << kComponents; ++corner) {
        int point[kComponents];
        int weight = 1;
        for (unsigned int axis = 0; axis < kComponents; ++axis) {
            const int isUpper = corner >> axis & 1;
            const int fraction = Component(in, axis) & (cellSize - 1);
            point[axis] = (Component(in, axis) >> cellBits) + isUpper;
            weight *= isUpper ? fraction : cellSize - fraction;
        }
        const ZC24& entry = GridEntry(point[0], point[1], point[2]);
        for (unsigned int component = 0; component < kComponents; ++component)
            sums[component] += weight * Component(entry, component);
    }
    const int weightBits = kComponents * cellBits;
    return ZC24(sums[0] >> weightBits, sums[1] >> weightBits, sums[2] >> weightBits);
}
