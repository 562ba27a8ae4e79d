#include "EncoderSettings.h"

#include "RateControl.h"

#include <algorithm>
#include <bit>

namespace Talvo {
namespace {

VideoStandard StandardOf(uint32_t standardBits)
{
    struct Family {
        uint32_t bits;
        VideoStandard standard;
    };
    constexpr Family kFamilies[] = {{0x7F0, kPal}, {0x807, kNtsc}, {0xFF000, kSecam}};
    for (const Family& family : kFamilies) {
        if ((standardBits & family.bits) != 0) {
            return family.standard;
        }
    }
    return kNoStandard;
}

void TranslateScanMode(EncoderSettings& settings)
{
    VideoConfigRecord& video = settings.video;
    const bool oneField = video.scanMode > 1;
    settings.interlaced = video.scanMode == 1;
    settings.firstFieldOnly = oneField && video.firstFieldOnly != 0;
    settings.secondFieldOnly = oneField && video.firstFieldOnly == 0;
    if (!settings.interlaced) {
        video.interlaceMode = kKeepFields;
    }
}

void TranslateFrameRate(EncoderSettings& settings)
{
    VideoConfigRecord& video = settings.video;
    // Half of 25 frames a second is coded as 12.
    if (video.frameRate == 12512 || video.frameRate == 12513) {
        video.frameRate = 12012;
    }
    if (video.pulldown == 1) {
        video.frameRate = static_cast<int32_t>(int64_t{video.frameRate} * 4 / 5);
        settings.fixed.fieldModes[1] = 0;
        settings.fixed.fieldModes[2] = 1;
    }
}

void TranslateRateLimits(EncoderSettings& settings)
{
    VideoConfigRecord& video = settings.video;
    settings.minQuantiser = video.rateLimits & 0x7F;
    settings.strictRate = video.rateLimits >> 7 & 1;
    settings.maxQuantiser = video.rateLimits >> 8 & 0x7F;
    settings.adaptiveQuantiser = (video.controlBits & 1) != 0 ? 0 : video.rateLimits >> 15 & 1;
    settings.averagingFrames = video.rateLimits >> 17;
    settings.rateControlOn = video.fixedComplexity > 0 || video.targetBitRate > 0;

    if (!settings.rateControlOn && video.codec == kMpeg4) {
        for (uint32_t& quantiser : video.quantisers) {
            quantiser = std::max(quantiser, 2u);
        }
    }
}

/// Drops the header options that the picture format rules out.
void TranslateHeaderControl(EncoderSettings& settings)
{
    constexpr uint32_t kWholeHeight = 0x8000;
    constexpr uint32_t kBothFields = 0x4000;

    const VideoConfigRecord& video = settings.video;
    const bool halved = video.height == video.sourceHeight / 2 && video.scaleY == 1;
    if (video.height != video.sourceHeight && !halved) {
        settings.fixed.headerControl &= ~kWholeHeight;
    }
    if (video.interlaceMode == kKeepFields) {
        settings.fixed.headerControl &= ~kBothFields;
    }
}

EncoderSettings TranslateSettings(const VideoConfigRecord& video, const FixedConfigRecord& fixed)
{
    EncoderSettings settings{.video = video, .fixed = fixed, .standard = StandardOf(video.standardBits)};
    if (video.codec == kMjpeg) {
        settings.video.gopStructure = kIntraOnly;
    }
    TranslateScanMode(settings);
    TranslateFrameRate(settings);
    TranslateRateLimits(settings);
    TranslateHeaderControl(settings);
    return settings;
}

bool IsCodingValid(const EncoderSettings& settings)
{
    constexpr uint32_t kPulldownGopLength = 12;

    const VideoConfigRecord& video = settings.video;
    const bool pulldown = video.pulldown == 1;
    if (video.constrained == 1 &&
        (video.codec > kMpeg2 || (pulldown && video.gopLength != kPulldownGopLength))) {
        return false;
    }
    if ((pulldown && !settings.MergesFields()) || (settings.CodesFields() && video.codec != kMpeg2)) {
        return false;
    }
    if (video.codec == kH263) {
        return video.searchRange == 32 && !settings.HasBPictures();
    }
    return video.searchRange == 32 || video.searchRange == 64 || video.searchRange == 128;
}

bool IsFilterValid(uint32_t mode, const FilterRecord& taps)
{
    return mode != 2 || int64_t{taps.left} + taps.centre + taps.right == 16;
}

bool IsAxisValid(uint32_t captureSize, uint32_t scale, uint32_t crop)
{
    return (scale == 0 || captureSize % 32 == 0) && (crop == 0 || captureSize % 16 == 0);
}

bool IsValid(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    return video.aspect >= kSquarePixels && video.aspect <= kAspect16To9 && IsCodingValid(settings) &&
           IsFilterValid(video.filterModes[0], video.filters[0]) &&
           IsFilterValid(video.filterModes[1], video.filters[1]) &&
           IsAxisValid(settings.CaptureWidth(), video.scaleX, video.cropX) &&
           IsAxisValid(settings.CaptureHeight(), video.scaleY, video.cropY) && AreRatesValid(settings);
}

} // namespace

std::optional<EncoderSettings> MakeSettings(const VideoConfigRecord& video, const FixedConfigRecord& fixed)
{
    EncoderSettings settings = TranslateSettings(video, fixed);
    if (!IsValid(settings)) {
        return std::nullopt;
    }
    // MPEG-1 has no constrained form, but asking for one still restricts the GOP length above.
    if (video.codec == kMpeg1) {
        settings.video.constrained = 0;
    }
    return settings;
}

TimeBase ComputeTimeBase(const EncoderSettings& settings)
{
    constexpr uint32_t kDefaultTicks = 30030;
    constexpr uint32_t kMaxTicks = 65535;

    const uint32_t ticks = settings.video.timeBaseMode == 1 ? settings.video.frameRate : kDefaultTicks;
    const uint32_t bits = std::bit_width(std::min(ticks, kMaxTicks) + 1);
    return {bits, (1u << bits) - 1};
}

} // namespace Talvo
