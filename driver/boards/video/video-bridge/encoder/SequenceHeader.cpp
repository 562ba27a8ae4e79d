#include "SequenceHeader.h"

#include <algorithm>

namespace Talvo {
namespace {

constexpr uint32_t kExtensionStartCode = 0xB5;
constexpr BitField kMarker{1, 1};

/// Pictures in 1001 seconds.
uint32_t PictureRate(const EncoderSettings& settings)
{
    return static_cast<uint32_t>(settings.video.frameRate) * (settings.CodesFields() ? 2 : 1);
}

uint32_t FrameRateCode(uint32_t pictureRate)
{
    constexpr std::array<uint32_t, 8> kRates{24000, 24024, 25025, 30000, 30030, 50050, 60000, 60060};
    constexpr uint32_t kFallbackCode = 4;

    const auto found = std::ranges::find(kRates, pictureRate);
    return found != kRates.end() ? static_cast<uint32_t>(found - kRates.begin()) + 1 : kFallbackCode;
}

uint32_t AspectCode(const EncoderSettings& settings)
{
    // By line standard (625, 525) and by Aspect. MPEG-1 and MPEG-4 code the shape of a pixel.
    constexpr uint32_t kMpeg1Codes[2][3] = {{1, 8, 3}, {1, 12, 6}};
    constexpr uint32_t kMpeg4Codes[2][3] = {{1, 2, 4}, {1, 3, 5}};

    const VideoConfigRecord& video = settings.video;
    const bool isNtsc = settings.standard == kNtsc;
    switch (video.codec) {
    case kMpeg1: return kMpeg1Codes[isNtsc][video.aspect - 1];
    case kMpeg4: return video.timeBaseMode == 1 ? 1 : kMpeg4Codes[isNtsc][video.aspect - 1];
    default: return video.aspect;
    }
}

/// In units of 400 bits a second.
uint32_t BitRateField(const VideoConfigRecord& video)
{
    constexpr uint32_t kVariableRate = 0x3FFFF;

    if (video.targetBitRate != 0) {
        return static_cast<uint32_t>(video.peakBitRate / 400);
    }
    if (video.codec == kMpeg1) {
        return kVariableRate;
    }
    return video.constrained == 1 ? 24500 : 37500;
}

void PutMpegHeader(BitWriter& writer, const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    writer.PutStartCode(0xB3);
    writer.Put({{12, video.width},
                {12, video.height},
                {4, AspectCode(settings)},
                {4, FrameRateCode(PictureRate(settings))},
                {18, BitRateField(video)},
                kMarker,
                {13, video.codec == kMpeg2 ? 896u : 160u}}); // the buffer size, and three flags
    writer.AlignWithZeros();
}

void PutMpeg2SequenceExtension(BitWriter& writer, const EncoderSettings& settings)
{
    constexpr uint32_t kMainProfileMainLevel = 0x148;

    writer.PutStartCode(kExtensionStartCode);
    writer.Put({{12, kMainProfileMainLevel}, {1, !settings.CodesFields()}, {19, 0x20001}, {16, 0}});
    writer.AlignWithZeros();
}

void PutMpeg2DisplayExtension(BitWriter& writer, const EncoderSettings& settings)
{
    writer.PutStartCode(kExtensionStartCode);
    writer.Put({{16, (settings.standard << 9) + 0x2105},
                {16, 0x505},
                {14, settings.video.width},
                kMarker,
                {14, settings.video.height}});
    writer.AlignWithZeros();
}

void PutMpeg4Header(BitWriter& writer, const EncoderSettings& settings, TimeBase timeBase)
{
    constexpr uint32_t kTicksPerPicture = 1001;
    constexpr uint32_t kLeadingMarker = 0x2000;

    writer.PutStartCode(0xB0); // visual object sequence
    writer.Put({8, 0xF5});
    writer.PutStartCode(0xB5); // visual object
    writer.Put({8, 9});
    writer.PutStartCode(0);    // video object
    writer.PutStartCode(0x20); // video object layer
    writer.Put({{17, 401},
                {4, AspectCode(settings)},
                {20, PictureRate(settings) + 0x10000},
                {timeBase.bits + 2, (3u << timeBase.bits) + kTicksPerPicture},
                {14, settings.video.width + kLeadingMarker},
                {14, settings.video.height + kLeadingMarker},
                {14, 0x2830}});
    writer.AlignWithStuffing();
}

/// The encoder holds the first 64 bits of the header in one register file and the rest in another.
void AppendHeaderLoadLines(CommandProgram& program, const EncoderSettings& settings, TimeBase timeBase)
{
    constexpr uint32_t kHeadBits = 64;
    constexpr uint32_t kHeadWords = kHeadBits / 16;

    std::array<uint8_t, 36> header{};
    BitWriter writer(header);
    PutSequenceHeader(writer, settings, timeBase);
    if (settings.video.codec == kMpeg2) {
        PutMpeg2DisplayExtension(writer, settings);
    }
    if (writer.LengthBits() == 0) {
        return;
    }

    const auto word = [&](uint32_t index) -> uint32_t {
        return header[2 * index] << 8 | header[2 * index + 1];
    };
    const uint32_t tailBits = writer.LengthBits() - kHeadBits;
    program.AppendRegisters({{0xC800, word(0)},
                             {0xC801, word(1)},
                             {0xC802, word(2)},
                             {0xC803, word(3)},
                             {0xC406, kHeadBits},
                             {0xC407, tailBits},
                             {0xC61B, 1}});

    std::vector<RegisterWrite> tail;
    for (uint32_t index = 0; index < (tailBits + 31) / 32 * 2; ++index) {
        tail.push_back({0xC808 + index, word(kHeadWords + index)});
    }
    program.Append(MakeRegisterLine(tail));
}

} // namespace

void PutSequenceHeader(BitWriter& writer, const EncoderSettings& settings, TimeBase timeBase)
{
    switch (settings.video.codec) {
    case kMpeg1: PutMpegHeader(writer, settings); break;
    case kMpeg2:
        PutMpegHeader(writer, settings);
        PutMpeg2SequenceExtension(writer, settings);
        break;
    case kMpeg4: PutMpeg4Header(writer, settings, timeBase); break;
    default: break;
    }
}

void AppendSequenceHeaderLines(CommandProgram& program, const EncoderSettings& settings, TimeBase timeBase)
{
    if (settings.video.codec == kH263 || settings.video.codec == kMjpeg || settings.IsBareCodec()) {
        return;
    }
    const uint32_t rate = PictureRate(settings);
    program.AppendRegisters({{0xBF08, rate},
                             {0xBF09, 0},
                             {0xBFF2, timeBase.bits},
                             {0xBFF3, timeBase.mask},
                             {0xBFE6, 0},
                             {0xBFE7, rate / 1000 << 8}});
    if (settings.video.loadHeader == 1) {
        AppendHeaderLoadLines(program, settings, timeBase);
    }
}

} // namespace Talvo
