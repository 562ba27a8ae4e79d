#include "operators/Bilevel.h"

#include "core/Exception.h"
#include "operators/detail/Operands.h"
#include "operators/detail/Rows.h"

#include <algorithm>
#include <array>

using namespace Zendrel::Imavio;

namespace {

constexpr int kPixelsPerByte = 8;
constexpr unsigned int kFirstPixelBit = 0x80;

[[noreturn]] void Refuse()
{
    throw Exception(Z_ERROR_NOT_AVAILABLE);
}

void RequireAligned(const ZROI<ZBW1>* roi)
{
    if (roi && roi->GetBitIndex(0, 0) != 0)
        Refuse();
}

void RequireOperands(const ZGenericROI* source, const ZGenericROI* destination)
{
    if (const Z_ERRORS failure =
            RunChecks({HasPixels(source), HasPixels(destination), SameSize(source, destination)}))
        throw Exception(failure);
}

template <class Gray>
std::uint8_t PackByte(const Gray* pixels, int count)
{
    unsigned int byte = 0;
    for (int i = 0; i < count; ++i)
        byte |= pixels[i] != 0 ? kFirstPixelBit >> i : 0;
    return static_cast<std::uint8_t>(byte);
}

/// The bits of a row's last, partial byte that are pixels of the image to the right of the ROI.
std::uint8_t NeighbourBits(const ZROI<ZBW1>& roi)
{
    const int own = roi.GetWidth() % kPixelsPerByte;
    const int toTheRight = roi.GetTotalWidth() - roi.GetTotalOrgX() - roi.GetWidth();
    return static_cast<std::uint8_t>((0xFF >> own) & ~(0xFF >> std::min(own + toTheRight, kPixelsPerByte)));
}

template <class Gray>
void Pack(const ZROI<Gray>* source, ZROI<ZBW1>* destination)
{
    RequireOperands(source, destination);
    RequireAligned(destination);

    const Rows grays(source);
    const Rows<std::uint8_t> bits(destination);
    const int wholeBytes = grays.width / kPixelsPerByte;
    const int rest = grays.width % kPixelsPerByte;
    const std::uint8_t neighbours = NeighbourBits(*destination);
    for (int y = 0; y < grays.height; ++y) {
        const Gray* pixels = grays[y];
        std::uint8_t* byte = bits[y];
        for (int i = 0; i < wholeBytes; ++i, pixels += kPixelsPerByte)
            *byte++ = PackByte(pixels, kPixelsPerByte);
        if (rest)
            *byte = PackByte(pixels, rest) | (neighbours ? *byte & neighbours : 0);
    }
}

template <class Gray>
void Unpack(const ZROI<ZBW1>* source, ZROI<Gray>* destination, Gray on)
{
    RequireOperands(source, destination);
    RequireAligned(source);

    std::array<std::array<Gray, kPixelsPerByte>, 256> patterns;
    for (unsigned int byte = 0; byte < patterns.size(); ++byte) {
        for (int i = 0; i < kPixelsPerByte; ++i)
            patterns[byte][i] = byte & (kFirstPixelBit >> i) ? on : Gray(0);
    }

    const Rows<const std::uint8_t> bits(source);
    const Rows grays(destination);
    const int wholeBytes = grays.width / kPixelsPerByte;
    const int rest = grays.width % kPixelsPerByte;
    for (int y = 0; y < grays.height; ++y) {
        const std::uint8_t* byte = bits[y];
        Gray* pixels = grays[y];
        for (int i = 0; i < wholeBytes; ++i)
            pixels = std::copy_n(patterns[*byte++].begin(), kPixelsPerByte, pixels);
        if (rest)
            std::copy_n(patterns[*byte].begin(), rest, pixels);
    }
}

template <class Gray>
void PackOrReport(const ZROI<Gray>* source, ZROI<ZBW1>* destination, const char* trace)
try {
    Pack(source, destination);
} catch (const Exception& exception) {
    ZRaiseError(exception.GetCode(), trace);
}

template <class Gray>
void UnpackOrReport(const ZROI<ZBW1>* source, ZROI<Gray>* destination, Gray on, const char* trace)
try {
    if (destination) // here a misaligned source is found before the other faults
        RequireAligned(source);
    Unpack(source, destination, on);
} catch (const Exception& exception) {
    ZRaiseError(exception.GetCode(), trace);
}

} // namespace

void ImgConvert(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination)
{
    PackOrReport(source, destination, "ImgConvert (BW8 -> BW1)");
}

void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW8>* destination, unsigned char on)
{
    UnpackOrReport<ZBW8>(source, destination, on, "ImgConvert (BW1 -> BW8)");
}

void ImgConvertAligned(const ZROI<ZBW8>* source, ZROI<ZBW1>* destination)
{
    Pack(source, destination);
}

void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW8>* destination, unsigned char on)
{
    Unpack<ZBW8>(source, destination, on);
}

void ImgConvert(const ZROI<ZBW16>* source, ZROI<ZBW1>* destination)
{
    PackOrReport(source, destination, "ImgConvert (BW16 -> BW1)");
}

void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW16>* destination, unsigned short on)
{
    UnpackOrReport<ZBW16>(source, destination, on, "ImgConvert (BW1 -> BW16)");
}

void ImgConvertAligned(const ZROI<ZBW16>* source, ZROI<ZBW1>* destination)
{
    Pack(source, destination);
}

void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW16>* destination, unsigned short on)
{
    Unpack<ZBW16>(source, destination, on);
}

void ImgConvert(const ZROI<ZBW32>* source, ZROI<ZBW1>* destination)
{
    PackOrReport(source, destination, "ImgConvert (BW32 -> BW1)");
}

void ImgConvert(const ZROI<ZBW1>* source, ZROI<ZBW32>* destination, unsigned int on)
{
    UnpackOrReport<ZBW32>(source, destination, on, "ImgConvert (BW1 -> BW32)");
}

void ImgConvertAligned(const ZROI<ZBW32>* source, ZROI<ZBW1>* destination)
{
    Pack(source, destination);
}

void ImgConvertAligned(const ZROI<ZBW1>* source, ZROI<ZBW32>* destination, unsigned int on)
{
    Unpack<ZBW32>(source, destination, on);
}

void ImgOper(ARITH_LOGIC_OPERATIONS, const ZROI<ZBW1>*, const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void ImgBW1Alignment(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void ImgBW1UnAlignment(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void DuplicationCodeOfImgArithmeticCoreCopyForBW1(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void DuplicationCodeOfImgCopyForBW1(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void DuplicationCodeOfImgCopyAlignedForBW1(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void DuplicationCodeOfImgBW1AlignmentForBW1(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}

void DuplicationCodeOfImgBW1UnAlignmentForBW1(const ZROI<ZBW1>*, ZROI<ZBW1>*)
{
    Refuse();
}
