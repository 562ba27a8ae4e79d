#include "PictureTemplates.h"

#include "BitWriter.h"
#include "SequenceHeader.h"

namespace Talvo {
namespace {

constexpr size_t kSlotOffsets[] = {0, 368, 2000, 3432, 5064, 5080, 5120};
constexpr size_t kPictureSlots = 4;
constexpr size_t kPictureHeaderSlot = 4;
constexpr size_t kSequenceHeaderSlot = 5;
/// Its macroblocks refer to both neighbours, and so carry two motion vectors.
constexpr size_t kBidirectionalSlot = 3;

enum PictureType : uint32_t { kPPicture = 1, kBPicture = 2 };

constexpr BitField kZeroMotionVector{2, 3};

PictureType TypeInSlot(size_t slot)
{
    return slot == 0 ? kPPicture : kBPicture;
}

/// Has `write` fill one slot, and records the length. False when the slot is too small.
template <typename Write>
bool FillSlot(TemplateSet& set, size_t slot, Write write)
{
    const auto area =
        std::span(set.bytes).subspan(kSlotOffsets[slot], kSlotOffsets[slot + 1] - kSlotOffsets[slot]);
    BitWriter writer(area.subspan(2));
    write(writer);
    area[0] = static_cast<uint8_t>(writer.LengthBits());
    area[1] = static_cast<uint8_t>(writer.LengthBits() >> 8);
    if (slot < kPictureSlots) {
        set.sizes[slot] = static_cast<uint16_t>(writer.LengthBits());
    }
    return !writer.Overflowed();
}

// ---- MPEG-1 and MPEG-2 ----

/// macroblock_address_increment 1 to 33 (ISO/IEC 11172-2, table B.1).
constexpr BitField kAddressIncrements[] = {
    {1, 1},   {3, 3},   {3, 2},   {4, 3},   {4, 2},   {5, 3},   {5, 2},   {7, 7},   {7, 6},
    {8, 11},  {8, 10},  {8, 9},   {8, 8},   {8, 7},   {8, 6},   {10, 23}, {10, 22}, {10, 21},
    {10, 20}, {10, 19}, {10, 18}, {11, 35}, {11, 34}, {11, 33}, {11, 32}, {11, 31}, {11, 30},
    {11, 29}, {11, 28}, {11, 27}, {11, 26}, {11, 25}, {11, 24}};
constexpr BitField kAddressEscape{11, 8};

/// macroblock_type by slot: predicted and not coded.
constexpr BitField kMpegMacroblockTypes[kPictureSlots] = {{3, 1}, {4, 2}, {3, 2}, {2, 2}};

enum FieldNumber : uint32_t { kFirstField = 1, kSecondField = 2 };

void PutMpeg2PictureExtension(BitWriter& writer, const EncoderSettings& settings, PictureType type,
                              FieldNumber field)
{
    constexpr uint32_t kFramePictureFlags = 0x3418;
    constexpr uint32_t kTopFieldFirst = 0x800;

    const uint32_t fieldFlags = field << 12 | (settings.video.constrained == 0 ? kTopFieldFirst : 0);
    writer.PutStartCode(0xB5);
    writer.Put({{12, 0x844}, // the extension's id and the forward f-codes
                {8, type == kBPicture ? 0x44u : 0xFFu},
                {16, settings.CodesFields() ? fieldFlags : kFramePictureFlags}});
}

void PutMpegPictureHeader(BitWriter& writer, const EncoderSettings& settings, PictureType type,
                          FieldNumber field)
{
    const bool isMpeg2 = settings.video.codec == kMpeg2;
    const uint32_t fCode = isMpeg2 ? 7 : 4;
    writer.PutStartCode(0);
    writer.Put({{13, type + 1}, {16, 0xFFFF}, {4, fCode}, {4, type == kBPicture ? fCode : 0}, {3, 0}});
    if (isMpeg2) {
        PutMpeg2PictureExtension(writer, settings, type, field);
    }
    writer.AlignWithZeros();
}

void PutMpegMacroblock(BitWriter& writer, const EncoderSettings& settings, size_t slot, uint32_t increment,
                       FieldNumber field)
{
    constexpr uint32_t kLargestIncrement = std::size(kAddressIncrements);
    constexpr BitField kFieldMotionType{2, 1};

    for (; increment > kLargestIncrement && !writer.Overflowed(); increment -= kLargestIncrement) {
        writer.Put(kAddressEscape);
    }
    if (writer.Overflowed()) {
        return;
    }
    writer.Put({kAddressIncrements[increment - 1], kMpegMacroblockTypes[slot]});
    if (settings.CodesFields()) {
        writer.Put(kFieldMotionType);
    }
    for (int vectors = slot == kBidirectionalSlot ? 2 : 1; vectors > 0; --vectors) {
        if (settings.CodesFields()) {
            writer.Put({1, field - 1});
        }
        writer.Put(kZeroMotionVector);
    }
}

/// One slice a row. A slice must code its first and last macroblock; those between are skipped.
void PutMpegSlices(BitWriter& writer, const EncoderSettings& settings, size_t slot, uint32_t rows,
                   FieldNumber field)
{
    constexpr BitField kQuantiserScaleOne{6, 2};

    for (uint32_t row = 0; row < rows && !writer.Overflowed(); ++row) {
        writer.PutStartCode(row + 1);
        writer.Put(kQuantiserScaleOne);
        PutMpegMacroblock(writer, settings, slot, 1, field);
        if (settings.Columns() > 1) {
            PutMpegMacroblock(writer, settings, slot, settings.Columns() - 1, field);
        }
        writer.AlignWithZeros();
    }
}

void PutMpegPicture(BitWriter& writer, const EncoderSettings& settings, size_t slot)
{
    const uint32_t firstRows = settings.Rows() / settings.PicturesPerFrame();
    const bool hasSecondField = settings.CodesFields() && firstRows > 0;
    PutMpegPictureHeader(writer, settings, TypeInSlot(slot), kFirstField);
    PutMpegSlices(writer, settings, slot, hasSecondField ? firstRows : settings.Rows(), kFirstField);
    if (hasSecondField) {
        PutMpegPictureHeader(writer, settings, TypeInSlot(slot), kSecondField);
        PutMpegSlices(writer, settings, slot, settings.Rows() - firstRows, kSecondField);
    }
}

bool FillMpegSlots(TemplateSet& set, const EncoderSettings& settings)
{
    bool fits = true;
    for (size_t slot = 0; slot < kPictureSlots; ++slot) {
        fits &= FillSlot(set, slot, [&](BitWriter& writer) { PutMpegPicture(writer, settings, slot); });
    }
    return fits;
}

// ---- MPEG-4 ----

/// A whole macroblock by slot: "not coded" in a P picture, else a type and zero motion vectors.
constexpr BitField kMpeg4Macroblocks[kPictureSlots] = {
    {1, 0b1}, {8, 0b01'0001'11}, {7, 0b01'001'11}, {8, 0b01'01'11'11}};

void PutVopHeader(BitWriter& writer, PictureType type, TimeBase timeBase, bool startsNewSecond)
{
    writer.PutStartCode(0xB6);
    writer.Put({2, type});
    if (startsNewSecond) {
        writer.Put({1, 1});
    }
    // The end of modulo_time_base, a marker, a time increment of 0, a marker and vop_coded.
    writer.Put({{2, 1}, {timeBase.bits, 0}, {2, 3}});
    if (type == kPPicture) {
        writer.Put({1, 0}); // vop_rounding_type
    }
    writer.Put({{8, 1}, {3, 4}});
    if (type == kBPicture) {
        writer.Put({3, 4});
    }
}

bool FillMpeg4Slots(TemplateSet& set, const EncoderSettings& settings, TimeBase timeBase,
                    bool startsNewSecond)
{
    const uint64_t macroblocks = uint64_t{settings.Columns()} * settings.Rows();
    bool fits = true;
    for (size_t slot = 0; slot <= kPictureHeaderSlot; ++slot) {
        fits &= FillSlot(set, slot, [&](BitWriter& writer) {
            PutVopHeader(writer, TypeInSlot(slot), timeBase, startsNewSecond);
            for (uint64_t i = 0; slot < kPictureSlots && i < macroblocks && !writer.Overflowed(); ++i) {
                writer.Put(kMpeg4Macroblocks[slot]);
            }
            writer.AlignWithStuffing();
        });
    }
    return fits;
}

// ---- H.263 ----

uint32_t H263SourceFormat(uint32_t width)
{
    switch (width) {
    case 128: return 0x1020;
    case 176: return 0x1040;
    case 352: return 0x1060;
    case 704: return 0x1080;
    default: return 0;
    }
}

/// Macroblock rows in a group of blocks; 0 for a width that is coded without groups.
uint32_t H263RowsPerGroup(uint32_t width)
{
    if (width <= 352) {
        return 1;
    }
    return width == 704 || width == 1408 ? width / 352 : 0;
}

void PutH263Picture(BitWriter& writer, const EncoderSettings& settings)
{
    constexpr uint32_t kInterPicture = 0x10;
    constexpr BitField kNotCoded{1, 1};

    writer.Put({{22, 0x20}, {8, 0}, {13, H263SourceFormat(settings.video.width) | kInterPicture}, {7, 4}});
    const uint32_t rowsPerGroup = H263RowsPerGroup(settings.video.width);
    for (uint32_t row = 0; row < settings.Rows() && !writer.Overflowed(); ++row) {
        // Zeros are stuffing only in front of a start code; anywhere else they would read as macroblocks.
        if (rowsPerGroup != 0 && row != 0 && row % rowsPerGroup == 0) {
            writer.AlignWithZeros();
            writer.Put({{17, 1}, {5, row / rowsPerGroup}, {7, 2}});
        }
        for (uint32_t column = 0; column < settings.Columns() && !writer.Overflowed(); ++column) {
            writer.Put(kNotCoded);
        }
    }
    writer.AlignWithZeros();
}

bool FillPictureSlots(TemplateSet& set, const EncoderSettings& settings, TimeBase timeBase)
{
    switch (settings.video.codec) {
    case kH263: return FillSlot(set, 0, [&](BitWriter& writer) { PutH263Picture(writer, settings); });
    case kMpeg4: return FillMpeg4Slots(set, settings, timeBase, false);
    default: return FillMpegSlots(set, settings);
    }
}

} // namespace

bool HasPictureTemplates(const EncoderSettings& settings)
{
    const uint32_t codec = settings.video.codec;
    return codec == kMpeg1 || codec == kMpeg2 || codec == kH263 || codec == kMpeg4;
}

std::optional<TemplateSet> MakePictureTemplates(const EncoderSettings& settings, TimeBase timeBase)
{
    TemplateSet set;
    const auto putHeader = [&](BitWriter& writer) { PutSequenceHeader(writer, settings, timeBase); };
    if (!FillPictureSlots(set, settings, timeBase) || !FillSlot(set, kSequenceHeaderSlot, putHeader)) {
        return std::nullopt;
    }
    return set;
}

std::optional<TemplateSet> MakeSecondMpeg4Templates(const EncoderSettings& settings, TimeBase timeBase)
{
    TemplateSet set;
    if (!FillMpeg4Slots(set, settings, timeBase, true)) {
        return std::nullopt;
    }
    return set;
}

} // namespace Talvo
