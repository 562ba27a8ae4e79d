#include "io/detail/TiffDirectory.h"

#include "core/Exception.h"

#include <algorithm>
#include <string>

namespace Zendrel::Imavio::Files {
namespace {

using namespace Tiff;

constexpr std::size_t kValueFieldBytes = 4;

/// Other writers put a short text inside its entry; ours always puts an offset there.
bool HoldsItsText(const TiffDirectoryEntry& entry)
{
    if (entry.count > kValueFieldBytes)
        return false;
    const auto isPrintable = [](std::uint8_t character) { return character >= ' ' && character <= '~'; };
    const auto terminator = entry.value.begin() + (entry.count - 1);
    return *terminator == 0 && std::all_of(entry.value.begin(), terminator, isPrintable);
}

class DirectoryReader {
public:
    explicit DirectoryReader(LoadFileContext& context) : context_(context)
    {
        directory_.littleEndian = context.header[0] == 'I';
    }

    TiffDirectory Read()
    {
        const std::span header = context_.header;
        if (Number(header.subspan(2, 2)) != kMagicNumber)
            throw Exception(Z_ERROR_BAD_FILE_FORMAT);
        const std::uint32_t position = Number(header.subspan(4, 4));
        if (position == 0)
            return directory_;

        const std::uint32_t entries = Number(context_.file.ReadBlock(position, 2));
        for (std::uint32_t index = 0; index < entries; ++index)
            Take(ReadEntry(position + 2 + index * kEntryBytes));
        return directory_;
    }

private:
    std::uint32_t Number(std::span<const std::uint8_t> bytes) const
    {
        return DecodeNumber(bytes, directory_.littleEndian);
    }

    TiffDirectoryEntry ReadEntry(std::uint32_t position)
    {
        const std::vector<std::uint8_t> block = context_.file.ReadBlock(position, kEntryBytes);
        const std::span bytes = block;
        return {.tag = static_cast<std::uint16_t>(Number(bytes.subspan(0, 2))),
                .type = static_cast<std::uint16_t>(Number(bytes.subspan(2, 2))),
                .count = Number(bytes.subspan(4, 4)),
                .value = {bytes[8], bytes[9], bytes[10], bytes[11]}};
    }

    void Take(const TiffDirectoryEntry& entry)
    {
        switch (entry.tag) {
        case kNewSubfileType: TakeNumber(entry, directory_.newSubfileType); break;
        case kImageWidth: TakeNumber(entry, context_.width); break;
        case kImageLength: TakeNumber(entry, context_.height); break;
        case kBitsPerSample: TakeNumber(entry, directory_.bitsPerSample); break;
        case kCompression: TakeNumber(entry, directory_.compression); break;
        case kPhotometricInterpretation: TakeNumber(entry, directory_.photometricInterpretation); break;
        case kSamplesPerPixel: TakeNumber(entry, directory_.samplesPerPixel); break;
        case kPlanarConfiguration: TakeNumber(entry, directory_.planarConfiguration); break;
        case kStripOffsets: directory_.stripOffsets = entry; break;
        case kStripByteCounts: directory_.stripByteCounts = entry; break;
        case kDocumentName: context_.target.SetTitle(Text(entry).c_str()); break;
        case kImageDescription: context_.target.SetComment(Text(entry).c_str()); break;
        case kDateTime: context_.target.SetDate(Text(entry).c_str()); break;
        case kArtist: context_.target.SetAuthor(Text(entry).c_str()); break;
        case kXResolution: context_.xResolution = Rational(entry); break;
        case kYResolution: context_.yResolution = Rational(entry); break;
        case kResolutionUnit: context_.unit = Unit(entry); break;
        default: break;
        }
    }

    void TakeNumber(const TiffDirectoryEntry& entry, std::uint32_t& number)
    {
        try {
            number = TagValues(entry, 1, directory_.littleEndian, context_.file).front();
        } catch (const Exception&) {
            // An unreadable value keeps its default; the layout checks decide whether that will do.
        }
    }

    /// Empty when the text cannot be read: the pixels matter more.
    std::string Text(const TiffDirectoryEntry& entry)
    {
        if (entry.count == 0)
            return {};
        if (HoldsItsText(entry))
            return {entry.value.begin(), entry.value.begin() + (entry.count - 1)};
        try {
            const std::vector<std::uint8_t> bytes = context_.file.ReadBlock(Number(entry.value), entry.count);
            return {bytes.begin(), bytes.end() - 1};
        } catch (const Exception&) {
            return {};
        }
    }

    /// 0, which stands for no resolution, when the denominator is 0.
    float Rational(const TiffDirectoryEntry& entry)
    {
        const std::vector<std::uint8_t> bytes = context_.file.ReadBlock(Number(entry.value), 8);
        const double numerator = Number(std::span(bytes).first(4));
        const double denominator = Number(std::span(bytes).last(4));
        return denominator == 0 ? 0 : static_cast<float>(numerator / denominator);
    }

    const ZMeasurementUnit* Unit(const TiffDirectoryEntry& entry)
    {
        std::uint32_t unit = kNoUnit;
        TakeNumber(entry, unit);
        return unit == kInch ? &ZUnit_inch : unit == kCentimetre ? &ZUnit_cm : &ZUnitNone;
    }

    LoadFileContext& context_;
    TiffDirectory directory_;
};

} // namespace

TiffDirectory ReadTiffDirectory(LoadFileContext& context)
{
    return DirectoryReader(context).Read();
}

std::vector<std::uint32_t> TagValues(const TiffDirectoryEntry& entry, std::uint32_t count, bool littleEndian,
                                     ImageFile& file)
{
    const std::size_t valueBytes = entry.type == kByte ? 1 : entry.type == kShort ? 2 : 4;
    std::span<const std::uint8_t> bytes = entry.value;
    if (entry.count == 1)
        return std::vector<std::uint32_t>(count, DecodeNumber(bytes.first(valueBytes), littleEndian));
    if (entry.count < count)
        throw Exception(Z_ERROR_FILE_READ);

    std::vector<std::uint8_t> array;
    if (entry.count * valueBytes > kValueFieldBytes) {
        array = file.ReadBlock(DecodeNumber(entry.value, littleEndian), count * valueBytes);
        bytes = array;
    }
    std::vector<std::uint32_t> values(count);
    for (std::size_t index = 0; index < count; ++index)
        values[index] = DecodeNumber(bytes.subspan(index * valueBytes, valueBytes), littleEndian);
    return values;
}

} // namespace Zendrel::Imavio::Files
