#include "operators/ColorSystems.h"

#include "core/Math.h"
#include "core/ThreadState.h"
#include "operators/Quantization.h"

#include <algorithm>
#include <cmath>

using Zendrel::Imavio::Math::f32TwoPi;

namespace {

using Matrix = float[3][3];

// Rows give X, Y and Z from R, G and B, for each standard.
constexpr Matrix kToXyz[3] = {
    {{0.607f, 0.174f, 0.201f}, {0.299f, 0.587f, 0.114f}, {0.0f, 0.066f, 1.117f}},
    {{0.4303f, 0.3416f, 0.1784f}, {0.2219f, 0.7068f, 0.0713f}, {0.0202f, 0.1296f, 0.9393f}},
    {{0.393f, 0.365f, 0.192f}, {0.212f, 0.701f, 0.087f}, {0.019f, 0.112f, 0.958f}},
};
// Rows give R, G and B from X, Y and Z: the inverses, rounded.
constexpr Matrix kToRgb[3] = {
    {{1.91f, -0.534f, -0.289f}, {-0.984f, 1.998f, -0.027f}, {0.058f, -0.118f, 0.897f}},
    {{3.0652f, -1.3941f, -0.4764f}, {-0.9692f, 1.8756f, 0.0417f}, {0.0678f, -0.2288f, 1.0691f}},
    {{3.5097f, -1.7403f, -0.5454f}, {-1.0683f, 1.9773f, 0.0345f}, {0.0553f, -0.1966f, 1.0506f}},
};

// The white point of LAB and LUV.
constexpr float kWhiteX = 0.982f;
constexpr float kWhiteZ = 1.183f;
constexpr float kInverseWhiteX = 1.01833f;
constexpr float kInverseWhiteZ = 0.84530854f;
constexpr float kWhiteU = 0.20111617f;
constexpr float kWhiteV = 0.4608059f;
constexpr float kOneThird = 0.33333334f;

const Matrix& StandardMatrix(const Matrix* matrices)
{
    const Z_RGB_STANDARD standard = ClrGetRGBStandard();
    return matrices[standard == Z_RGB_STANDARD_NTSC ? 0 : standard == Z_RGB_STANDARD_PAL_SECAM ? 1 : 2];
}

ZColor Multiply(const Matrix& m, ZColor c)
{
    const auto row = [&](int r) {
        return static_cast<float>(double{m[r][0]} * c.X + double{m[r][1]} * c.Y + double{m[r][2]} * c.Z);
    };
    return {row(0), row(1), row(2)};
}

float Luma(float r, float g, float b)
{
    return static_cast<float>(0.299 * r + 0.587 * g + 0.114 * b);
}

/// G from the luma, red and blue.
float GreenOf(float y, float r, float b)
{
    return static_cast<float>((double{y} - 0.299 * r - 0.114 * b) * 1.7035775);
}

float F(float t)
{
    return t > 0.008856452f ? std::cbrt(t) : static_cast<float>(7.787037 * t + 0.13793103);
}

float G(float t)
{
    return t > 0.20689656f ? t * t * t : static_cast<float>((double{t} - 0.13793103) * 0.12841855);
}

/// A hue in turns from an angle, in 0 up to 1.
float Turns(double y, double x)
{
    if (x == 0 && y == 0)
        return 0;
    const float hue = static_cast<float>(std::atan2(y, x) / f32TwoPi);
    return hue < 0 ? hue + 1 : hue;
}

/// A hue brought into 0 up to 1: 1 is added to a negative one, then the whole turns dropped.
float Fraction(float hue)
{
    if (hue < 0)
        hue += 1;
    return hue - std::trunc(hue);
}

/// The hue of the hexcones, for d = max - min not 0.
float HexconeHue(float r, float g, float b, float max, float d)
{
    double h = r == max ? (g - b) / d : g == max ? 2 + (b - r) / d : 4 + (r - g) / d;
    h /= 6;
    return static_cast<float>(h < 0 ? h + 1 : h);
}

float Value(float m1, float m2, float h)
{
    if (h > 1)
        h -= 1;
    else if (h < 0)
        h += 1;
    const double h6 = 6.0 * h;
    if (h6 < 1)
        return static_cast<float>(m1 + (m2 - m1) * h6);
    if (h6 < 3)
        return m2;
    if (h6 < 4)
        return static_cast<float>(m1 + (m2 - m1) * (4 - h6));
    return m1;
}

} // namespace

void ClrSetRGBStandard(Z_RGB_STANDARD standard)
{
    ZGetTLSPtr()->eRGBStandard = standard;
}

Z_RGB_STANDARD ClrGetRGBStandard()
{
    return ZGetTLSPtr()->eRGBStandard;
}

void ClrRGBToXYZ(ZRGB in, ZXYZ& out)
{
    out = Multiply(StandardMatrix(kToXyz), in);
}

void ClrXYZToRGB(ZXYZ in, ZRGB& out)
{
    out = Multiply(StandardMatrix(kToRgb), in);
}

void ClrRGBToReducedXYZ(ZRGB in, ZXYZ& out)
{
    ZXYZ xyz;
    ClrRGBToXYZ(in, xyz);
    const double sum = double{xyz.X} + xyz.Y + xyz.Z;
    if (sum == 0)
        out = {0, 0, 0};
    else
        out = {static_cast<float>(xyz.X / sum), static_cast<float>(xyz.Y / sum),
               static_cast<float>(xyz.Z / sum)};
}

void ClrRGBToYUV(ZRGB in, ZYUV& out)
{
    const float y = Luma(in.R, in.G, in.B);
    out = {y, static_cast<float>((double{in.B} - y) * 0.5643341f),
           static_cast<float>((double{in.R} - y) * 0.7132668f)};
}

void ClrYUVToRGB(ZYUV in, ZRGB& out)
{
    const auto r = static_cast<float>(in.Y + 1.402f * double{in.V});
    const auto b = static_cast<float>(in.Y + 1.772f * double{in.U});
    out = {r, GreenOf(in.Y, r, b), b};
}

void ClrRGBToYIQ(ZRGB in, ZYIQ& out)
{
    out = {Luma(in.R, in.G, in.B),
           static_cast<float>(0.5 * in.R - 0.231f * double{in.G} - 0.269f * double{in.B}),
           static_cast<float>(0.203f * double{in.R} - 0.5 * in.G + 0.297f * double{in.B})};
}

void ClrYIQToRGB(ZYIQ in, ZRGB& out)
{
    const double y = in.Y, i = in.I, q = in.Q;
    out = {static_cast<float>(y + 1.139f * i + 0.648f * q), static_cast<float>(y - 0.323f * i - 0.677f * q),
           static_cast<float>(y - 1.323f * i + 1.785f * q)};
}

void ClrXYZToLAB(ZXYZ in, ZLAB& out)
{
    const double fx = F(kInverseWhiteX * in.X);
    const double fy = F(in.Y);
    const double fz = F(kInverseWhiteZ * in.Z);
    out = {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
           static_cast<float>(200 * (fy - fz))};
}

void ClrLABToXYZ(ZLAB in, ZXYZ& out)
{
    const double fy = (double{in.L} + 16) * 0.00862069f;
    out = {static_cast<float>(kWhiteX * double{G(static_cast<float>(fy + 0.002f * double{in.A}))}),
           G(static_cast<float>(fy)),
           static_cast<float>(kWhiteZ * double{G(static_cast<float>(fy - 0.005f * double{in.B}))})};
}

void ClrRGBToLAB(ZRGB in, ZLAB& out)
{
    ZXYZ xyz;
    ClrRGBToXYZ(in, xyz);
    ClrXYZToLAB(xyz, out);
}

void ClrLABToRGB(ZLAB in, ZRGB& out)
{
    ZXYZ xyz;
    ClrLABToXYZ(in, xyz);
    ClrXYZToRGB(xyz, out);
}

void ClrRGBToLCH(ZRGB in, ZLCH& out)
{
    ZLAB lab;
    ClrRGBToLAB(in, lab);
    out = {lab.L, static_cast<float>(std::sqrt(double{lab.A} * lab.A + double{lab.B} * lab.B)),
           Turns(lab.B, lab.A)};
}

void ClrLCHToRGB(ZLCH in, ZRGB& out)
{
    const float angle = f32TwoPi * in.H;
    ClrLABToRGB({in.L, in.C * std::cos(angle), in.C * std::sin(angle)}, out);
}

void ClrXYZToLUV(ZXYZ in, ZLUV& out)
{
    const double l = 116.0 * F(in.Y) - 16;
    const double d = double{in.X} + 15.0 * in.Y + 3.0 * in.Z;
    if (d == 0) {
        out = {static_cast<float>(l), 0, 0};
        return;
    }
    const double u = 4 * in.X / d;
    const double v = 9 * in.Y / d;
    out = {static_cast<float>(l), static_cast<float>(13 * l * (u - kWhiteU)),
           static_cast<float>(13 * l * (v - kWhiteV))};
}

void ClrLUVToXYZ(ZLUV in, ZXYZ& out)
{
    const double y = G(static_cast<float>((double{in.L} + 16) * 0.00862069f));
    const double u = in.L == 0 ? kWhiteU : in.U / (13.0 * in.L) + kWhiteU;
    const double v = in.L == 0 ? kWhiteV : in.V / (13.0 * in.L) + kWhiteV;
    if (v == 0) {
        out = {static_cast<float>(y), static_cast<float>(y), static_cast<float>(y)};
        return;
    }
    out = {static_cast<float>(y * 9 * u / (4 * v)), static_cast<float>(y),
           static_cast<float>(y * (12 - 3 * u - 20 * v) / (4 * v))};
}

void ClrRGBToLUV(ZRGB in, ZLUV& out)
{
    ZXYZ xyz;
    ClrRGBToXYZ(in, xyz);
    ClrXYZToLUV(xyz, out);
}

void ClrLUVToRGB(ZLUV in, ZRGB& out)
{
    ZXYZ xyz;
    ClrLUVToXYZ(in, xyz);
    ClrXYZToRGB(xyz, out);
}

void ClrRGBToLSH(ZRGB in, ZLSH& out)
{
    const float max = std::max({in.R, in.G, in.B});
    const float min = std::min({in.R, in.G, in.B});
    const float l = static_cast<float>((double{max} + min) / 2);
    const float d = max - min;
    if (d == 0) {
        out = {l, 0, 0};
        return;
    }
    const double s = l <= 0.5f ? d / (double{max} + min) : d / (2.0 - max - min);
    out = {l, static_cast<float>(s), HexconeHue(in.R, in.G, in.B, max, d)};
}

void ClrLSHToRGB(ZLSH in, ZRGB& out)
{
    if (in.S == 0) {
        out = {in.L, in.L, in.L};
        return;
    }
    const double l = in.L, s = in.S;
    const auto m2 = static_cast<float>(in.L <= 0.5f ? l * (1 + s) : l + s - l * s);
    const auto m1 = static_cast<float>(2 * l - m2);
    out = {Value(m1, m2, in.H + kOneThird), Value(m1, m2, in.H), Value(m1, m2, in.H - kOneThird)};
}

void ClrRGBToVSH(ZRGB in, ZVSH& out)
{
    const float max = std::max({in.R, in.G, in.B});
    const float d = max - std::min({in.R, in.G, in.B});
    if (max == 0 || d == 0) {
        out = {max, 0, 0};
        return;
    }
    out = {max, d / max, HexconeHue(in.R, in.G, in.B, max, d)};
}

void ClrVSHToRGB(ZVSH in, ZRGB& out)
{
    const float hue = Fraction(in.H);
    const float v = in.V;
    if (in.S == 0) {
        out = {v, v, v};
        return;
    }
    const double h6 = 6.0 * hue;
    const int sector = static_cast<int>(h6);
    const double f = h6 - sector;
    const auto p = static_cast<float>(v * (1.0 - in.S));
    const auto q = static_cast<float>(v * (1.0 - in.S * f));
    const auto t = static_cast<float>(v * (1.0 - in.S * (1 - f)));
    switch (sector) {
    case 0: out = {v, t, p}; break;
    case 1: out = {q, v, p}; break;
    case 2: out = {p, v, t}; break;
    case 3: out = {p, q, v}; break;
    case 4: out = {t, p, v}; break;
    default: out = {v, p, q}; break;
    }
}

void ClrRGBToISH(ZRGB in, ZISH& out)
{
    const double r = in.R, g = in.G, b = in.B;
    const auto i = static_cast<float>((r + g + b) / 3);
    if (in.R == in.G && in.G == in.B) {
        out = {i, 0, 0};
        return;
    }
    const auto s = static_cast<float>(1 - std::min({r, g, b}) / i);
    const float root = std::sqrt(static_cast<float>((r - g) * (r - g) + (r - b) * (g - b)));
    float h = std::acos(static_cast<float>((r - (g + b) / 2) / root)) / f32TwoPi;
    if (in.B > in.G)
        h = 1 - h;
    out = {i, s, h};
}

void ClrISHToRGB(ZISH in, ZRGB& out)
{
    const float h = Fraction(in.H);
    const double i = in.I, s = in.S;
    const auto part = [&](float from, float to) {
        return static_cast<float>(i * (1 + s * std::cos(f32TwoPi * from) / std::cos(f32TwoPi * to)));
    };
    if (h < kOneThird) {
        const auto b = static_cast<float>(i * (1 - s));
        const float r = part(h, 0.16666667f - h);
        out = {r, static_cast<float>(3 * i - r - b), b};
    } else if (h < 0.6666667f) {
        const auto r = static_cast<float>(i * (1 - s));
        const float g = part(h - kOneThird, 0.5f - h);
        out = {r, g, static_cast<float>(3 * i - r - g)};
    } else {
        const auto g = static_cast<float>(i * (1 - s));
        const float b = part(h - 0.6666667f, 0.8333333f - h);
        out = {static_cast<float>(3 * i - g - b), g, b};
    }
}

void ClrRGBToYSH(ZRGB in, ZYSH& out)
{
    const float y = Luma(in.R, in.G, in.B);
    const double x = double{in.R} - y, v = double{in.B} - y;
    out = {y, static_cast<float>(std::sqrt(x * x + v * v)), Turns(v, x)};
}

void ClrYSHToRGB(ZYSH in, ZRGB& out)
{
    const float angle = f32TwoPi * Fraction(in.H);
    const auto r = static_cast<float>(in.Y + double{in.S} * std::cos(angle));
    const auto b = static_cast<float>(in.Y + double{in.S} * std::sin(angle));
    out = {r, GreenOf(in.Y, r, b), b};
}

// The forms between pixels.
#define Z_DEFINE_PIXEL_CONVERSION(Name, From, To) \
    void Name(ZC24 in, ZC24& out)                 \
    {                                             \
        From from;                                \
        To to;                                    \
        ClrDequantize(in, from);                  \
        Name(from, to);                           \
        ClrQuantize(to, out);                     \
    }

Z_DEFINE_PIXEL_CONVERSION(ClrRGBToXYZ, ZRGB, ZXYZ)
Z_DEFINE_PIXEL_CONVERSION(ClrXYZToRGB, ZXYZ, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToReducedXYZ, ZRGB, ZXYZ)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToYUV, ZRGB, ZYUV)
Z_DEFINE_PIXEL_CONVERSION(ClrYUVToRGB, ZYUV, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToYIQ, ZRGB, ZYIQ)
Z_DEFINE_PIXEL_CONVERSION(ClrYIQToRGB, ZYIQ, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrXYZToLAB, ZXYZ, ZLAB)
Z_DEFINE_PIXEL_CONVERSION(ClrLABToXYZ, ZLAB, ZXYZ)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToLAB, ZRGB, ZLAB)
Z_DEFINE_PIXEL_CONVERSION(ClrLABToRGB, ZLAB, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToLCH, ZRGB, ZLCH)
Z_DEFINE_PIXEL_CONVERSION(ClrLCHToRGB, ZLCH, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrXYZToLUV, ZXYZ, ZLUV)
Z_DEFINE_PIXEL_CONVERSION(ClrLUVToXYZ, ZLUV, ZXYZ)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToLUV, ZRGB, ZLUV)
Z_DEFINE_PIXEL_CONVERSION(ClrLUVToRGB, ZLUV, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToLSH, ZRGB, ZLSH)
Z_DEFINE_PIXEL_CONVERSION(ClrLSHToRGB, ZLSH, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToVSH, ZRGB, ZVSH)
Z_DEFINE_PIXEL_CONVERSION(ClrVSHToRGB, ZVSH, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToISH, ZRGB, ZISH)
Z_DEFINE_PIXEL_CONVERSION(ClrISHToRGB, ZISH, ZRGB)
Z_DEFINE_PIXEL_CONVERSION(ClrRGBToYSH, ZRGB, ZYSH)
Z_DEFINE_PIXEL_CONVERSION(ClrYSHToRGB, ZYSH, ZRGB)

#undef Z_DEFINE_PIXEL_CONVERSION

namespace Zendrel::Imavio {
namespace {

/// Runs `Conversion(From, To&)` on an untyped colour.
template <class From, class To, void (*Conversion)(From, To&)>
ZColor Through(ZColor color)
{
    To out;
    Conversion(From(color), out);
    return out;
}

struct SystemConversions {
    Z_COLOR_SYSTEM system;
    ZColor (*fromRgb)(ZColor);
    ZColor (*toRgb)(ZColor);
};

ZColor Same(ZColor color)
{
    return color;
}

constexpr SystemConversions kConversions[] = {
    {Z_COLOR_SYSTEM_XYZ, Through<ZRGB, ZXYZ, ClrRGBToXYZ>, Through<ZXYZ, ZRGB, ClrXYZToRGB>},
    {Z_COLOR_SYSTEM_RGB, Same, Same},
    {Z_COLOR_SYSTEM_LAB, Through<ZRGB, ZLAB, ClrRGBToLAB>, Through<ZLAB, ZRGB, ClrLABToRGB>},
    {Z_COLOR_SYSTEM_LUV, Through<ZRGB, ZLUV, ClrRGBToLUV>, Through<ZLUV, ZRGB, ClrLUVToRGB>},
    {Z_COLOR_SYSTEM_YUV, Through<ZRGB, ZYUV, ClrRGBToYUV>, Through<ZYUV, ZRGB, ClrYUVToRGB>},
    {Z_COLOR_SYSTEM_YIQ, Through<ZRGB, ZYIQ, ClrRGBToYIQ>, Through<ZYIQ, ZRGB, ClrYIQToRGB>},
    {Z_COLOR_SYSTEM_LCH, Through<ZRGB, ZLCH, ClrRGBToLCH>, Through<ZLCH, ZRGB, ClrLCHToRGB>},
    {Z_COLOR_SYSTEM_ISH, Through<ZRGB, ZISH, ClrRGBToISH>, Through<ZISH, ZRGB, ClrISHToRGB>},
    {Z_COLOR_SYSTEM_LSH, Through<ZRGB, ZLSH, ClrRGBToLSH>, Through<ZLSH, ZRGB, ClrLSHToRGB>},
    {Z_COLOR_SYSTEM_VSH, Through<ZRGB, ZVSH, ClrRGBToVSH>, Through<ZVSH, ZRGB, ClrVSHToRGB>},
    {Z_COLOR_SYSTEM_YSH, Through<ZRGB, ZYSH, ClrRGBToYSH>, Through<ZYSH, ZRGB, ClrYSHToRGB>},
};

const SystemConversions* ConversionsOf(Z_COLOR_SYSTEM system)
{
    const auto* found = std::ranges::find(kConversions, system, &SystemConversions::system);
    return found == std::end(kConversions) ? nullptr : found;
}

} // namespace

bool ConvertFromRGB(Z_COLOR_SYSTEM system, ZColor rgb, ZColor& out)
{
    const SystemConversions* conversions = ConversionsOf(system);
    if (conversions)
        out = conversions->fromRgb(rgb);
    return conversions != nullptr;
}

bool ConvertToRGB(Z_COLOR_SYSTEM system, ZColor color, ZColor& rgb)
{
    const SystemConversions* conversions = ConversionsOf(system);
    if (conversions)
        rgb = conversions->toRgb(color);
    return conversions != nullptr;
}

} // namespace Zendrel::Imavio
