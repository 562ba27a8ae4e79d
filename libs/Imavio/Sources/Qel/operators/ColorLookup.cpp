#include "operators/ColorLookup.h"

#include "core/Math.h"
#include "operators/Quantization.h"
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
