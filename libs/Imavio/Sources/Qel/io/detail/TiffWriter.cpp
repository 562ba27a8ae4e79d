#include "io/detail/Tiff.h"

#include "core/ThreadState.h"
#include "io/detail/PackBits.h"
#include "io/detail/RowFormats.h"
#include "io/detail/SaveFileContext.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Zendrel::Imavio::Files {
namespace {

using namespace Tiff;

struct TiffLayout {
    std::uint32_t samplesPerPixel;
    std::uint32_t bitsPerSample;
    std::uint32_t compression;
    std::uint32_t rowBytes;
    std::uint32_t rowsPerStrip;
    std::vector<std::uint32_t> stripOffsets;
    std::vector<std::uint32_t> stripByteCounts;
};

TiffLayout PlanLayout(const SaveFileContext& context)
{
    const IMAGE_FILE_TYPES type = context.fileType;
    const bool isBilevel = type == IMAGE_FILE_TIFF_BILEVEL || type == IMAGE_FILE_TIFF_BILEVEL_PACKED;
    const bool isPacked = type == IMAGE_FILE_TIFF_BILEVEL_PACKED || type == IMAGE_FILE_TIFF_GRAY_PACKED;

    TiffLayout layout{};
    layout.samplesPerPixel = type == IMAGE_FILE_TIFF_COLOR ? 3 : 1;
    layout.bitsPerSample = isBilevel ? 1 : context.bitsPerPixel / layout.samplesPerPixel;
    layout.compression = isPacked ? kPackBits : kUncompressed;
    layout.rowBytes = isBilevel ? (context.width + 7) / 8 : context.rowBytes;

    const std::uint32_t stripSize = ZGetTLSPtr()->un32StripSize;
    layout.rowsPerStrip = stripSize == 0 ? context.height : std::max(stripSize / layout.rowBytes, 1u);
    const std::uint32_t strips = (context.height - 1) / layout.rowsPerStrip + 1;
    layout.stripOffsets.resize(strips);
    layout.stripByteCounts.resize(strips);
    return layout;
}

/// Numerator and denominator, the latter the power of two that makes the numerator fill its 32 bits.
std::array<std::uint32_t, 2> FloatToRational(float value)
{
    constexpr std::uint32_t kLargestToDouble = 2147483646;
    constexpr std::uint32_t kLargestDenominator = 1u << 31;

    double scaled = value;
    std::uint32_t denominator = 1;
    while (TruncateToField(scaled, UINT32_MAX) <= kLargestToDouble && denominator < kLargestDenominator) {
        scaled *= 2;
        denominator *= 2;
    }
    return {TruncateToField(scaled, UINT32_MAX), denominator};
}

/// Builds what comes before the strips: header, directory, and the values that lie outside their entries.
class DirectoryWriter {
public:
    explicit DirectoryWriter(std::uint32_t entries)
        : dataPosition_(kHeaderBytes + 2 + entries * kEntryBytes + 4)
    {
        Append16(directory_, kMagicNumber);
        Append32(directory_, kHeaderBytes);
        Append16(directory_, entries);
    }

    void WriteTag(Tag tag, FieldType type, std::uint32_t value) { WriteEntry(tag, type, 1, value); }

    void WriteNumbers(Tag tag, FieldType type, const std::vector<std::uint32_t>& values)
    {
        if (values.size() == 1)
            return WriteTag(tag, type, values.front());
        WriteEntry(tag, type, values.size(), NextDataPosition());
        for (const std::uint32_t value : values)
            (type == kShort ? Append16 : Append32)(data_, value);
    }

    void WriteRational(Tag tag, float value)
    {
        WriteEntry(tag, kRational, 1, NextDataPosition());
        for (const std::uint32_t term : FloatToRational(value))
            Append32(data_, term);
    }

    /// Even a text that would fit in its entry goes to the data area, where older readers look for it.
    void WriteText(Tag tag, const char* text)
    {
        const std::size_t count = std::strlen(text) + 1;
        WriteEntry(tag, kAscii, count, NextDataPosition());
        data_.insert(data_.end(), text, text + count);
    }

    std::vector<std::uint8_t> Finish()
    {
        constexpr std::uint32_t kNoNextDirectory = 0;
        Append32(directory_, kNoNextDirectory);
        directory_.insert(directory_.end(), data_.begin(), data_.end());
        return std::move(directory_);
    }

private:
    std::uint32_t NextDataPosition() const { return dataPosition_ + data_.size(); }

    void WriteEntry(Tag tag, FieldType type, std::uint32_t count, std::uint32_t valueOrOffset)
    {
        Append16(directory_, tag);
        Append16(directory_, type);
        Append32(directory_, count);
        Append32(directory_, valueOrOffset);
    }

    const std::uint32_t dataPosition_;
    std::vector<std::uint8_t> directory_{'I', 'I'};
    std::vector<std::uint8_t> data_;
};

struct TextTag {
    Tag tag;
    const char* text;
};

std::vector<TextTag> TextsOf(const ZGenericROI& source)
{
    std::vector<TextTag> texts = {{kDocumentName, source.GetTitle()},
                                  {kArtist, source.GetAuthor()},
                                  {kDateTime, source.GetDate()},
                                  {kImageDescription, source.GetComment()}};
    std::erase_if(texts, [](const TextTag& entry) { return !entry.text; });
    return texts;
}

/// Writes everything before the strips, and answers its size.
std::uint32_t WriteTiffInfo(const TiffLayout& layout, SaveFileContext& context)
{
    constexpr std::uint32_t kFixedEntries = 12;
    const std::vector<TextTag> texts = TextsOf(context.source);
    const Density density = context.DensityPerInchOrCentimetre();

    DirectoryWriter writer(kFixedEntries + texts.size());
    writer.WriteTag(kImageWidth, kLong, context.width);
    writer.WriteTag(kImageLength, kLong, context.height);
    writer.WriteNumbers(kBitsPerSample, kShort,
                        std::vector<std::uint32_t>(layout.samplesPerPixel, layout.bitsPerSample));
    writer.WriteTag(kCompression, kShort, layout.compression);
    writer.WriteTag(kPhotometricInterpretation, kShort, layout.samplesPerPixel == 3 ? kRgb : kBlackIsZero);
    writer.WriteNumbers(kStripOffsets, kLong, layout.stripOffsets);
    writer.WriteTag(kSamplesPerPixel, kShort, layout.samplesPerPixel);
    writer.WriteTag(kRowsPerStrip, layout.rowsPerStrip > UINT16_MAX ? kLong : kShort, layout.rowsPerStrip);
    writer.WriteNumbers(kStripByteCounts, kLong, layout.stripByteCounts);
    writer.WriteRational(kXResolution, density.x);
    writer.WriteRational(kYResolution, density.y);
    writer.WriteTag(kResolutionUnit, kShort,
                    density.unit == DensityUnit::None   ? kNoUnit
                    : density.unit == DensityUnit::Inch ? kInch
                                                        : kCentimetre);
    for (const auto& [tag, text] : texts)
        writer.WriteText(tag, text);

    const std::vector<std::uint8_t> bytes = writer.Finish();
    context.file.Write(bytes);
    return bytes.size();
}

/// Brings source rows into the form that they have in a strip.
class RowEncoder {
public:
    RowEncoder(const TiffLayout& layout, const SaveFileContext& context)
        : layout_(layout), context_(context), row_(layout.rowBytes)
    {
    }

    /// Valid until the next call.
    std::span<const std::uint8_t> Encode(std::uint32_t y)
    {
        if (layout_.compression == kUncompressed)
            return Samples(y);
        code_.clear();
        EncodePackBits(Samples(y), code_);
        return code_;
    }

private:
    std::span<const std::uint8_t> Samples(std::uint32_t y)
    {
        if (layout_.samplesPerPixel == 3) {
            SwapRedAndBlue(context_.Row(y), row_.data());
        } else if (context_.bitsPerPixel == 1) {
            AlignBilevel(context_.Row(y).data(), context_.bitIndex, context_.width, row_.data());
            ClearBilevelPadding(row_, context_.width);
        } else if (layout_.bitsPerSample == 1) {
            PackBilevel(context_.Row(y), threshold_, row_.data());
        } else {
            return context_.Row(y);
        }
        return row_;
    }

    const TiffLayout& layout_;
    const SaveFileContext& context_;
    const std::uint8_t threshold_ = ZGetTLSPtr()->un8BilevelThreshold;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> code_;
};

void WriteStrips(std::uint32_t position, TiffLayout& layout, SaveFileContext& context)
{
    RowEncoder encoder(layout, context);
    for (std::uint32_t y = 0; y < context.height; ++y) {
        const std::uint32_t strip = y / layout.rowsPerStrip;
        if (y % layout.rowsPerStrip == 0)
            layout.stripOffsets[strip] = position;
        const std::span<const std::uint8_t> row = encoder.Encode(y);
        context.file.Write(row);
        layout.stripByteCounts[strip] += row.size();
        position += row.size();
    }
}

} // namespace

void WriteTiffFile(SaveFileContext& context)
{
    TiffLayout layout = PlanLayout(context);
    const std::uint32_t firstStrip = WriteTiffInfo(layout, context);
    WriteStrips(firstStrip, layout, context);
    // Only now is it known where the packed strips lie.
    context.file.SeekToWrite(0);
    WriteTiffInfo(layout, context);
}

} // namespace Zendrel::Imavio::Files
