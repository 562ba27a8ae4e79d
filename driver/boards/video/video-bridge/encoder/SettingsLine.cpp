#include "SettingsLine.h"

#include <algorithm>

namespace Talvo {
namespace {

uint32_t InputWord(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    uint32_t pins = video.pinOption5 << 5;
    for (size_t pin = 0; pin < std::size(video.pinOptions); ++pin) {
        pins += video.pinOptions[pin] << pin;
    }
    const bool takesFrames = settings.interlaced && video.interlaceMode <= kMergeFields;
    return settings.secondFieldOnly << 15 | takesFrames << 14 | video.inputFormat << 12 |
           settings.firstFieldOnly << 11 | video.inputWidth << 10 | settings.MergesFields() << 9 |
           video.inputSampling << 8 | video.inputTiming << 6 | pins;
}

uint32_t IsFilterOn(uint32_t mode)
{
    return mode == 1 || mode == 2;
}

uint32_t CaptureWord(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const uint32_t rows = settings.CaptureHeight() / 16 / settings.PicturesPerFrame();
    return IsFilterOn(video.filterModes[1]) << 15 | video.scaleY << 14 | rows << 8 |
           IsFilterOn(video.filterModes[0]) << 7 | video.scaleX << 6 | settings.CaptureWidth() / 16;
}

uint32_t CropWord(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const auto top = static_cast<uint32_t>(video.offsetY / 4 / int64_t{settings.PicturesPerFrame()});
    return video.cropY << 15 | top << 8 | video.cropX << 7 | static_cast<uint32_t>(video.offsetX / 4);
}

/// Five bits: sign and magnitude.
uint32_t PackTap(int64_t tap)
{
    return static_cast<uint32_t>(tap >= 0 ? tap & 15 : (-tap & 15) | 16);
}

uint32_t FilterWord(const VideoConfigRecord& video, size_t filter)
{
    const FilterRecord& taps = video.filters[filter];
    return (video.filterModes[filter] == 1) << 15 | PackTap(taps.left) << 10 | (taps.centre & 31) << 5 |
           PackTap(taps.right);
}

uint32_t CodingWord(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    return (settings.rateControlOn << 15) + (settings.CodesFields() << 13) + (video.gopOption << 12) +
           ((settings.BaseCodec() == kMpeg4) << 11) + (video.searchOption << 10) +
           ((settings.fixed.pictureOption & 1) << 9) + (settings.HasBPictures() ? 0x180 : 0) +
           ((video.controlBits & 1) << 2) + (settings.adaptiveQuantiser << 1) + (video.codec < kBareCodecBit);
}

uint32_t TransformWord(const EncoderSettings& settings)
{
    const uint32_t option = (settings.fixed.transformOption & 1) << 11;
    switch (settings.BaseCodec()) {
    case kMpeg1:
    case kMpeg2:
    case kMjpeg: return 0x81A0 | option;
    case kH263:
    case kMpeg4: return 0x8120 | option;
    case kReservedCodec: return 0xC120 | option;
    default: return option;
    }
}

/// Where the stream buffer lies in the encoder's external memory.
std::array<uint32_t, 4> StreamBufferWords(const EncoderSettings& settings)
{
    if (settings.fixed.memoryLayout == 1) {
        return {0xF0B, 11, 0x5800, 0x7FFF};
    }
    if (settings.HasBPictures()) {
        return {0x1F15, 21, 0xA800, 0xFFFF};
    }
    return {0x1F0B, 11, 0x5800, 0xFFFF};
}

} // namespace

CommandLine MakeSettingsLine(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const uint32_t pictureRows = settings.Rows() / (settings.CodesFields() ? 2 : 1);
    const bool usesBothFields = settings.MergesFields() || settings.CodesFields();
    const auto streamBuffer = StreamBufferWords(settings);

    // clang-format off
    const uint32_t words[kWordsPerLine] = {
        kSettingsLine, 0, 0, 0, 0, 0, 0, 2,
        InputWord(settings),
        CaptureWord(settings),
        CropWord(settings),
        64,
        FilterWord(video, 1),
        FilterWord(video, 0),
        video.frameSkip << 8 | usesBothFields << 7 | 0x41,
        settings.HasBPictures() ? 0xD4Cu : 0x36Bu,
        (pictureRows << 8) + settings.Columns(),
        QuantiserPair(video.quantisers[0]),
        CodingWord(settings),
        TransformWord(settings),
        streamBuffer[0], streamBuffer[1], streamBuffer[2], streamBuffer[3],
        32, 0x36B, 0x6B6, 0xA01, 0xD4C, 0x1097, // the frame stores
        video.gopStructure != kIntraOnly ? video.gopLength / settings.ReferenceDistance() : 0,
        settings.Rows() * settings.Columns() * 110 / 100};
    // clang-format on

    CommandLine line;
    std::ranges::transform(words, line.begin(), [](uint32_t word) { return static_cast<uint16_t>(word); });
    return line;
}

} // namespace Talvo
