#include "operators/ArithLogic.h"

#include "core/Exception.h"
#include "core/ThreadState.h"
#include "io/UntypedVector.h"
#include "operators/PointOperators.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Operations.h"
#include "operators/detail/Rows.h"
#include "operators/detail/Simd.h"

#include <array>
#include <cstring>
#include <type_traits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "operators/ArithLogic.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Zendrel::Imavio::HWY_NAMESPACE {
namespace {

#if Z_SIMD_TARGET
/// Whether the vector form below computes `Op`. Only the vector targets have one.
template <class Sample, class Op>
constexpr bool kHasVectorForm =
    std::is_same_v<Op, Operations::Add<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::Subtract<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::Minimum<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::Maximum<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::BitwiseAnd<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::BitwiseOr<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::BitwiseXor<std::numeric_limits<Sample>::max()>> ||
    std::is_same_v<Op, Operations::AbsoluteDifference<std::numeric_limits<Sample>::max()>>;
#endif

/// `count` samples of two operands of one layout, for the codes that do not keep the destination.
template <class Sample, class Op>
void CombineSamples(const Sample* a, const Sample* b, Sample* destination, int count)
{
    constexpr Op op{};
    int x = 0;
#if Z_SIMD_TARGET
    if constexpr (kHasVectorForm<Sample, Op>) {
        namespace hn = hwy::HWY_NAMESPACE;
        constexpr auto kTop = std::numeric_limits<Sample>::max();
        const hn::ScalableTag<Sample> tag;
        const int lanes = static_cast<int>(hn::Lanes(tag));
        for (; x + lanes <= count; x += lanes) {
            const auto va = hn::LoadU(tag, a + x);
            const auto vb = hn::LoadU(tag, b + x);
            hn::Vec<decltype(tag)> result;
            if constexpr (std::is_same_v<Op, Operations::Add<kTop>>)
                result = hn::SaturatedAdd(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::Subtract<kTop>>)
                result = hn::SaturatedSub(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::Minimum<kTop>>)
                result = hn::Min(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::Maximum<kTop>>)
                result = hn::Max(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::BitwiseAnd<kTop>>)
                result = hn::And(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::BitwiseOr<kTop>>)
                result = hn::Or(va, vb);
            else if constexpr (std::is_same_v<Op, Operations::BitwiseXor<kTop>>)
                result = hn::Xor(va, vb);
            else
                result = hn::Or(hn::SaturatedSub(va, vb), hn::SaturatedSub(vb, va));
            hn::StoreU(result, tag, destination + x);
        }
    }
#endif
    for (; x < count; ++x)
        destination[x] = static_cast<Sample>(op(a[x], b[x], destination[x]));
}

} // namespace
} // namespace Zendrel::Imavio::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Zendrel::Imavio {
namespace {

using Operations::CodeSet;
using Operations::Wide;
using Operations::WithOperation;

template <class Sample>
constexpr Wide kTopOf = std::numeric_limits<Sample>::max();

/// The samples of a pixel type: one for a gray level, three bytes for a colour.
template <class T>
struct Layout {
    using Sample = typename T::Sample;
    static constexpr int kChannels = 1;
};
template <>
struct Layout<ZC24> {
    using Sample = std::uint8_t;
    static constexpr int kChannels = 3;
};

/// Index of channel `channel` of pixel `x` in a row of `Channels` samples per pixel; a gray level stands
/// for every channel.
template <int Channels>
constexpr int SampleAt(int x, int channel)
{
    return Channels == 1 ? x : x * Channels + channel;
}

/// Runs `op` over every sample of the destination, the operands read at the same pixel and channel.
template <class A, class B, class D, class Op>
void CombineImages(Op op, const ZROI<A>* a, const ZROI<B>* b, ZROI<D>* destination)
{
    using Sample = typename Layout<D>::Sample;
    constexpr int kA = Layout<A>::kChannels;
    constexpr int kB = Layout<B>::kChannels;
    constexpr int kD = Layout<D>::kChannels;
    const Rows<const Sample> rowsA(a), rowsB(b);
    const Rows<Sample> rowsD(destination);
    if (rowsD.IsEmpty())
        return;
    if constexpr (kA == kD && kB == kD && !Operations::kKeepsDestination<Op>) {
        const auto kernel = Z_SIMD_KERNEL(CombineSamples<Sample, Op>);
        for (int y = 0; y < rowsD.height; ++y)
            kernel(rowsA[y], rowsB[y], rowsD[y], rowsD.width * kD);
    } else {
        for (int y = 0; y < rowsD.height; ++y) {
            const Sample* rowA = rowsA[y];
            const Sample* rowB = rowsB[y];
            Sample* rowD = rowsD[y];
            for (int x = 0; x < rowsD.width; ++x) {
                for (int channel = 0; channel < kD; ++channel) {
                    Sample& out = rowD[SampleAt<kD>(x, channel)];
                    out = static_cast<Sample>(
                        op(rowA[SampleAt<kA>(x, channel)], rowB[SampleAt<kB>(x, channel)], out));
                }
            }
        }
    }
}

/// Runs `op` with one operand a constant: through a table for each channel, unless the result needs what
/// the destination held.
template <class T, class Op>
void CombineWithConstant(Op op, const ZROI<T>* image, const std::array<Wide, 3>& constant, bool constantFirst,
                         ZROI<T>* destination)
{
    using Sample = typename Layout<T>::Sample;
    constexpr int kChannels = Layout<T>::kChannels;
    const Rows<const Sample> from(image);
    const Rows<Sample> to(destination);
    const auto apply = [&](Wide pixel, Wide c, Wide old) {
        return static_cast<Sample>(constantFirst ? op(c, pixel, old) : op(pixel, c, old));
    };
    if (sizeof(Sample) > 1 || Operations::kKeepsDestination<Op>) {
        for (int y = 0; y < to.height && !to.IsEmpty(); ++y) {
            for (int x = 0; x < to.width * kChannels; ++x)
                to[y][x] = apply(from[y][x], constant[x % kChannels], to[y][x]);
        }
        return;
    }
    std::array<std::array<std::uint8_t, 256>, kChannels> tables;
    for (int channel = 0; channel < kChannels; ++channel) {
        for (Wide level = 0; level < 256; ++level)
            tables[channel][level] = apply(level, constant[channel], 0);
    }
    for (int y = 0; y < to.height && !to.IsEmpty(); ++y) {
        const Sample* row = from[y];
        Sample* out = to[y];
        for (int x = 0; x < to.width; ++x) {
            for (int channel = 0; channel < kChannels; ++channel)
                out[x * kChannels + channel] = tables[channel][row[x * kChannels + channel]];
        }
    }
}

std::array<Wide, 3> ChannelsOf(ZBW8 constant)
{
    return {constant.Value, constant.Value, constant.Value};
}
std::array<Wide, 3> ChannelsOf(ZBW16 constant)
{
    return {constant.Value, constant.Value, constant.Value};
}
/// In the order of the bytes in memory.
std::array<Wide, 3> ChannelsOf(ZC24 constant)
{
    return {constant.m_un8C2, constant.m_un8C1, constant.m_un8C0};
}

bool IsBlack(const ZC24& pixel)
{
    return pixel.m_un8C0 == 0 && pixel.m_un8C1 == 0 && pixel.m_un8C2 == 0;
}

ZC24 Gray(std::uint8_t level)
{
    return {level, level, level};
}

/// Refuses `code` with 1003 unless the shape offers it.
bool Offers(CodeSet offered, ARITH_LOGIC_OPERATIONS code, const char* trace)
{
    if (offered.Has(code))
        return true;
    ZRaiseError(Z_ERROR_INVALID_OPERATION, trace);
    return false;
}

/// Runs the functor of `code` through `visit`, or reports 32767.
template <Wide Top, class Visit>
void Compute(ARITH_LOGIC_OPERATIONS code, const char* trace, Visit visit)
{
    if (!WithOperation<Top>(code, visit))
        ZRaiseError(Z_ERROR_INTERNAL, trace);
}

// The codes that each shape lets through to its engine, unknown ones included; the others give 1003.
constexpr CodeSet kNotLogical = CodeSet::Range(0, 15) | CodeSet::From(19);
constexpr CodeSet kConstantFirst =
    CodeSet::Range(0, 6) | CodeSet::Range(9, 15) | CodeSet::Range(19, 20) | CodeSet::From(23);
constexpr CodeSet kNoShift = CodeSet::Range(0, 6) | CodeSet::From(9);

template <class T>
void ImageAndConstant(ARITH_LOGIC_OPERATIONS code, const ZROI<T>* a, T b, ZROI<T>* destination,
                      const char* trace)
{
    using Sample = typename Layout<T>::Sample;
    ZOk();
    if (!Offers(kNotLogical, code, trace) ||
        !CheckOperands(trace, {HasPixels(a), HasPixels(destination), SameSize(a, destination)}))
        return;
    Compute<kTopOf<Sample>>(code, trace,
                            [&](auto op) { CombineWithConstant(op, a, ChannelsOf(b), false, destination); });
}

template <class T>
void ConstantAndImage(ARITH_LOGIC_OPERATIONS code, T a, const ZROI<T>* b, ZROI<T>* destination,
                      const char* trace)
{
    using Sample = typename Layout<T>::Sample;
    ZOk();
    if (!Offers(kConstantFirst, code, trace) ||
        !CheckOperands(trace, {HasPixels(b), HasPixels(destination), SameSize(b, destination)}))
        return;
    Compute<kTopOf<Sample>>(code, trace,
                            [&](auto op) { CombineWithConstant(op, b, ChannelsOf(a), true, destination); });
}

template <class A, class B, class D>
bool CheckTwoImages(const ZROI<A>* a, const ZROI<B>* b, ZROI<D>* destination, const char* trace)
{
    return CheckOperands(trace, {HasPixels(a), HasPixels(b), HasPixels(destination), SameSize(a, destination),
                                 SameSize(b, destination)});
}

template <class Op>
constexpr bool kIsLogical = false;
template <Wide Top>
constexpr bool kIsLogical<Operations::LogicalAnd<Top>> = true;
template <Wide Top>
constexpr bool kIsLogical<Operations::LogicalOr<Top>> = true;
template <Wide Top>
constexpr bool kIsLogical<Operations::LogicalXor<Top>> = true;

/// The complement of what `Op` gives.
template <Wide Top, class Op>
struct Complement {
    constexpr Wide operator()(Wide a, Wide b, Wide d) const { return Top - Op{}(a, b, d); }
};

/// With a gray and a colour operand the logical codes give the complements of their results: the logical
/// AND, for one, gives 0 where both values are non-zero and 255 elsewhere.
template <Wide Top, class Op>
auto MixedForm(Op op)
{
    if constexpr (kIsLogical<Op>)
        return Complement<Top, Op>{};
    else
        return op;
}

template <class A, class B, class D>
void TwoImages(ARITH_LOGIC_OPERATIONS code, CodeSet offered, const ZROI<A>* a, const ZROI<B>* b,
               ZROI<D>* destination, const char* trace)
{
    using Sample = typename Layout<D>::Sample;
    constexpr Wide kTop = kTopOf<Sample>;
    ZOk();
    if (!Offers(offered, code, trace) || !CheckTwoImages(a, b, destination, trace))
        return;
    Compute<kTop>(code, trace, [&](auto op) {
        if constexpr (std::is_same_v<A, B>)
            CombineImages(op, a, b, destination);
        else
            CombineImages(MixedForm<kTop>(op), a, b, destination);
    });
}

template <class T>
void Fill(ARITH_LOGIC_OPERATIONS code, T constant, ZROI<T>* destination, const char* trace)
{
    ZOk();
    if (!Offers({ARITH_LOGIC_COPY}, code, trace) || !CheckOperands(trace, {HasPixels(destination)}))
        return;
    ForEachPixel([constant](T& pixel) { pixel = constant; }, destination);
}

/// Copies with code 0 and inverts with code 1; `extra` serves the other codes that the shape offers.
template <class T, class Extra>
void OneImage(ARITH_LOGIC_OPERATIONS code, CodeSet offered, const ZROI<T>* source, ZROI<T>* destination,
              const char* trace, Extra extra)
{
    using Sample = typename Layout<T>::Sample;
    ZOk();
    if (!Offers(offered, code, trace) ||
        !CheckOperands(trace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)}))
        return;
    if (code == ARITH_LOGIC_COPY) {
        ForEachRow([](const T* from, T* to, int width) { std::memmove(to, from, width * sizeof(T)); }, source,
                   destination);
        return;
    }
    if (code != ARITH_LOGIC_INVERT) {
        extra();
        return;
    }
    const Rows<const Sample> from(source);
    const Rows<Sample> to(destination);
    for (int y = 0; y < to.height && !to.IsEmpty(); ++y) {
        for (int x = 0; x < to.width * Layout<T>::kChannels; ++x)
            to[y][x] = static_cast<Sample>(~from[y][x]);
    }
}

} // namespace
} // namespace Zendrel::Imavio

using namespace Zendrel::Imavio;

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* source, ZROI<ZBW8>* destination)
{
    OneImage(operation, {0, 1}, source, destination, "ImgOper ( BW8 Image to Image)", [] {});
}

void ImgCopy(const ZROI<ZBW8>* source, ZROI<ZBW8>* destination)
{
    OneImage(ARITH_LOGIC_COPY, {0}, source, destination, "ImgCopy ( BW8 Image to Image)", [] {});
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* source, ZROI<ZC24>* destination)
{
    OneImage(operation, {0, 1, ARITH_LOGIC_OVERLAY}, source, destination, "ImgOper ( C24 Image to Image)",
             [&] {
                 ForEachPixel(
                     [](const ZC24& from, ZC24& to) {
                         if (!IsBlack(from))
                             to = from;
                     },
                     source, destination);
             });
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* source, ZROI<ZBW16>* destination)
{
    constexpr char kTrace[] = "ImgOper (BW16 Image to Image)";
    ZOk();
    if (!Offers({0, 1}, operation, kTrace) ||
        !CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return;
    ForEachPixel(
        [operation](const ZBW16& from, ZBW16& to) {
            to = operation == ARITH_LOGIC_COPY ? from.Value : static_cast<std::uint16_t>(~from.Value);
        },
        source, destination);
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* source, ZROI<ZC24>* destination)
{
    constexpr char kTrace[] = "ImgOper ( BW8 Image to C24 Image)";
    ZOk();
    if (!Offers({0, 1, ARITH_LOGIC_OVERLAY}, operation, kTrace) ||
        !CheckOperands(kTrace, {HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        return;
    const ZC24 overlay = ImgGetOverlayColor();
    ForEachPixel(
        [operation, overlay](const ZBW8& from, ZC24& to) {
            if (operation == ARITH_LOGIC_COPY)
                to = Gray(from);
            else if (operation == ARITH_LOGIC_INVERT)
                to = Gray(static_cast<std::uint8_t>(255 - from));
            else if (from != 0)
                to = overlay;
        },
        source, destination);
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW8 constant, ZROI<ZBW8>* destination)
{
    Fill(operation, constant, destination, "ImgOper ( BW8 Const to Image)");
}

void ImgCopy(ZBW8 value, ZROI<ZBW8>* destination)
{
    Fill(ARITH_LOGIC_COPY, value, destination, "ImgCopy ( BW8 Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZC24 constant, ZROI<ZC24>* destination)
{
    Fill(operation, constant, destination, "ImgOper ( C24 Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW16 constant, ZROI<ZBW16>* destination)
{
    Fill(operation, constant, destination, "ImgOper ( BW16 Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, ZBW8 b, ZROI<ZBW8>* destination)
{
    ImageAndConstant(operation, a, b, destination, "ImgOper ( BW8 Image, Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, ZC24 b, ZROI<ZC24>* destination)
{
    ImageAndConstant(operation, a, b, destination, "ImgOper ( C24 Image, Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* a, ZBW16 b, ZROI<ZBW16>* destination)
{
    ImageAndConstant(operation, a, b, destination, "ImgOper ( BW16 Image, Const to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW8 a, const ZROI<ZBW8>* b, ZROI<ZBW8>* destination)
{
    ConstantAndImage(operation, a, b, destination, "ImgOper ( BW8 Const, Image to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZC24 a, const ZROI<ZC24>* b, ZROI<ZC24>* destination)
{
    ConstantAndImage(operation, a, b, destination, "ImgOper ( C24 Const, Image to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, ZBW16 a, const ZROI<ZBW16>* b, ZROI<ZBW16>* destination)
{
    ConstantAndImage(operation, a, b, destination, "ImgOper ( BW16 Const, Image to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* b,
             ZROI<ZBW8>* destination)
{
    // The overlay of colour pixels has no meaning for gray levels.
    constexpr CodeSet kOffered = CodeSet::Range(0, 6) | CodeSet::Range(9, 33) | CodeSet::From(35);
    TwoImages(operation, kOffered, a, b, destination, "ImgOper ( BW8 Image, Image to Image)");
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW16>* a, const ZROI<ZBW16>* b,
             ZROI<ZBW16>* destination)
{
    TwoImages(operation, kNoShift, a, b, destination, "ImgOper ( BW16 Image, Image to Image)");
}

namespace {

/// The overlay of two operands into a colour image: `choose(a, b)` gives the new pixel.
template <class A, class B, class Choose>
void Overlay(const ZROI<A>* a, const ZROI<B>* b, ZROI<ZC24>* destination, const char* trace, Choose choose)
{
    if (CheckTwoImages(a, b, destination, trace))
        ForEachPixel([&](const A& pa, const B& pb, ZC24& out) { out = choose(pa, pb); }, a, b, destination);
}

template <class A, class B, class Choose>
void ColorTwoImages(ARITH_LOGIC_OPERATIONS code, const ZROI<A>* a, const ZROI<B>* b, ZROI<ZC24>* destination,
                    const char* trace, Choose choose)
{
    ZOk();
    if (code == ARITH_LOGIC_OVERLAY)
        Overlay(a, b, destination, trace, choose);
    else
        TwoImages(code, kNoShift, a, b, destination, trace);
}

} // namespace

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, const ZROI<ZC24>* b,
             ZROI<ZC24>* destination)
{
    ColorTwoImages(operation, a, b, destination, "ImgOper ( C24 Image, Image to Image)",
                   [](const ZC24& pa, const ZC24& pb) { return IsBlack(pb) ? pa : pb; });
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZC24>* b,
             ZROI<ZC24>* destination)
{
    ColorTwoImages(operation, a, b, destination, "ImgOper ( BW8 Image, C24 Image to C24 Image)",
                   [](const ZBW8& pa, const ZC24& pb) { return IsBlack(pb) ? Gray(pa) : pb; });
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZC24>* a, const ZROI<ZBW8>* b,
             ZROI<ZC24>* destination)
{
    const ZC24 overlay = ImgGetOverlayColor();
    ColorTwoImages(operation, a, b, destination, "ImgOper ( C24 Image, BW8 Image to C24 Image)",
                   [overlay](const ZC24& pa, const ZBW8& mask) { return mask != 0 ? overlay : pa; });
}

void ImgOper(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* mask,
             ZROI<ZC24>* destination)
{
    constexpr char kTrace[] = "ImgOper ( BW8 Image, BW8 Image to C24 Image)";
    ZOk();
    if (!Offers({ARITH_LOGIC_OVERLAY}, operation, kTrace))
        return;
    const ZC24 overlay = ImgGetOverlayColor();
    Overlay(a, mask, destination, kTrace,
            [overlay](const ZBW8& pa, const ZBW8& pm) { return pm != 0 ? overlay : Gray(pa); });
}

short ImgOper123(ARITH_LOGIC_OPERATIONS operation, const ZROI<ZBW8>* a, const ZROI<ZBW8>* b,
                 ZROI<ZBW8>* destination)
{
    constexpr char kTrace[] = "ImgOper123";
    const auto code = static_cast<ARITH_LOGIC_OPERATIONS>(static_cast<std::uint16_t>(operation));
    if (!CheckOperands(kTrace, {SameSize(a, b), SameSize(a, destination), HasPixels(a), HasPixels(b),
                                HasPixels(destination)}))
        return static_cast<short>(ZGetError());
    constexpr CodeSet kOffered = CodeSet::Range(2, 6) | CodeSet{9, 13, 14, 15, 19, 20};
    if (!Offers(kOffered, code, kTrace))
        return static_cast<short>(ZGetError());

    bool zeroDivisor = false;
    if (code == ARITH_LOGIC_DIVIDE || code == ARITH_LOGIC_MODULO) {
        ForEachPixel(
            [&](const ZBW8& pa, const ZBW8& pb, ZBW8& out) {
                zeroDivisor |= pb == 0;
                out = pb == 0 ? 255 : code == ARITH_LOGIC_DIVIDE ? pa / pb : pa % pb;
            },
            a, b, destination);
    } else {
        WithOperation<255>(code, [&](auto op) { CombineImages(op, a, b, destination); });
    }
    if (zeroDivisor)
        ZRaiseError(Z_ERROR_NULL_PIXEL, kTrace);
    return static_cast<short>(ZGetError());
}

namespace {

constexpr int kFillWithConstant = 35;

/// Entry p of the table of `code` with the constant c, or false for a code that the form does not offer.
bool LutEntry(int code, unsigned int c, unsigned int p, std::uint8_t& entry)
{
    switch (code) {
    case ARITH_LOGIC_COPY: entry = p; return true;
    case ARITH_LOGIC_INVERT: entry = 255 - p; return true;
    case ARITH_LOGIC_SHIFT_LEFT: entry = std::min(255u, p << c); return true;
    case ARITH_LOGIC_SHIFT_RIGHT: entry = p >> c; return true;
    case ARITH_LOGIC_SET_WHERE_NONZERO: entry = p == 0 ? 0 : c; return true;
    case kFillWithConstant: entry = c; return true;
    case ARITH_LOGIC_ADD:
    case ARITH_LOGIC_SUBTRACT:
    case ARITH_LOGIC_MULTIPLY:
    case ARITH_LOGIC_DIVIDE:
    case ARITH_LOGIC_MODULO:
    case ARITH_LOGIC_BITWISE_AND:
    case ARITH_LOGIC_BITWISE_OR:
    case ARITH_LOGIC_BITWISE_XOR:
    case ARITH_LOGIC_MINIMUM:
    case ARITH_LOGIC_MAXIMUM:
        WithOperation<255>(static_cast<ARITH_LOGIC_OPERATIONS>(code),
                           [&](auto op) { entry = static_cast<std::uint8_t>(op(p, c, 0)); });
        return true;
    case ARITH_LOGIC_AVERAGE: entry = (c + p) / 2; return true;
    default: return false;
    }
}

/// Builds the table of `code` in a lookup vector and maps the source through it. The vector clears the
/// thread's error code when it goes, so the outcome is answered instead.
Z_ERRORS ApplyTable(int code, unsigned int c, const ZROI<ZBW8>* source, ZROI<ZBW8>* destination,
                    const char* trace)
{
    ZVector table;
    table.SetType(ZVector::kLookupTable, 0, 0);
    auto* entries = static_cast<std::uint8_t*>(table.GetDataPtr());
    if (!entries)
        return ZRaiseError(Z_ERROR_NO_VECTOR_MEMORY, trace);
    for (unsigned int p = 0; p < 256; ++p) {
        if (!LutEntry(code, c, p, entries[p]))
            return ZRaiseError(Z_ERROR_INVALID_OPERATION, trace);
    }
    return static_cast<Z_ERRORS>(ImgLut(source, destination, &table));
}

} // namespace

short ImgOper1c2_Lut(short operation, const ZROI<ZBW8>* source, unsigned char constant,
                     ZROI<ZBW8>* destination)
{
    constexpr char kTrace[] = "ImgOper1c2_Lut";
    if (!CheckOperands(kTrace, {SameSize(source, destination), HasPixels(source), HasPixels(destination)}))
        return static_cast<short>(ZGetError());
    int code = operation;
    unsigned int c = constant;
    if (code == ARITH_LOGIC_SHIFT_LEFT && c > 8) {
        code = ARITH_LOGIC_SET_WHERE_NONZERO;
        c = 255;
    } else if (code == ARITH_LOGIC_SHIFT_RIGHT && c > 8) {
        code = kFillWithConstant;
        c = 0;
    }
    if ((code == ARITH_LOGIC_DIVIDE || code == ARITH_LOGIC_MODULO) && c == 0)
        return static_cast<short>(ZRaiseError(Z_ERROR_NULL_CONSTANT, kTrace));
    const Z_ERRORS outcome = ApplyTable(code, c, source, destination, kTrace);
    ZSetError(outcome);
    return static_cast<short>(outcome);
}

void ImgSetOverlayColor(ZC24 color)
{
    ZGetTLSPtr()->c24OverlayColor = color;
}

ZC24 ImgGetOverlayColor()
{
    return ZGetTLSPtr()->c24OverlayColor;
}

namespace {

[[noreturn]] void NotForBilevel()
{
    throw Zendrel::Imavio::Exception(Z_ERROR_NOT_AVAILABLE);
}

} // namespace

void ImgCopy(ZBW1, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgCopyAligned(ZBW1, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgCopy(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgCopyAligned(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgOper(ARITH_LOGIC_OPERATIONS, ZBW1, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgOperAligned(ARITH_LOGIC_OPERATIONS, ZBW1, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgOper(ARITH_LOGIC_OPERATIONS, const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgOperAligned(ARITH_LOGIC_OPERATIONS, const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    NotForBilevel();
}
void ImgOperAligned(ARITH_LOGIC_OPERATIONS, const ZROI<ZBW1>*, const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    NotForBilevel();
}
#endif
