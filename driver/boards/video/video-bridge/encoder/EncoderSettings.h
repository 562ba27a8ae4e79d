#pragma once

#include "SettingsRecords.h"

#include <cstdint>
#include <optional>

namespace Talvo {

/// Values of VideoConfigRecord::codec. Others are accepted, and get no codec-specific material.
enum Codec : uint32_t { kMpeg1 = 0, kMpeg2 = 1, kReservedCodec = 2, kH263 = 3, kMpeg4 = 4, kMjpeg = 8 };

/// Set in a codec value, it programs that codec's registers but no tables, templates or headers.
constexpr uint32_t kBareCodecBit = 0x40;

enum VideoStandard : uint32_t { kNoStandard, kPal, kNtsc, kSecam };
enum Aspect : uint32_t { kSquarePixels = 1, kAspect4To3, kAspect16To9 };
enum GopStructure : uint32_t { kIntraOnly = 1, kWithBPictures = 3 };
enum InterlaceMode : uint32_t { kKeepFields, kMergeFields, kCodeFields };

/// The rate words of a VideoConfigRecord may hold these in place of a number.
constexpr int32_t kRateUnset = -1;
constexpr int32_t kRateDefault = -2;

/// The resolution of the time stamps in an MPEG-4 stream.
struct TimeBase {
    uint32_t bits = 16;
    uint32_t mask = 0xFFFF;
};

/// The two records, corrected where their words depend on one another, and what follows from them.
struct EncoderSettings {
    VideoConfigRecord video{};
    FixedConfigRecord fixed{};

    VideoStandard standard = kNoStandard;
    bool interlaced = false;
    bool firstFieldOnly = false;
    bool secondFieldOnly = false;
    bool rateControlOn = false;

    // The fields of VideoConfigRecord::rateLimits.
    uint32_t minQuantiser = 0;
    uint32_t maxQuantiser = 0;
    uint32_t strictRate = 0;
    uint32_t adaptiveQuantiser = 0;
    uint32_t averagingFrames = 0;

    uint32_t BaseCodec() const { return video.codec & (kBareCodecBit - 1); }
    bool IsBareCodec() const { return (video.codec & kBareCodecBit) != 0; }
    bool HasBPictures() const { return video.gopStructure == kWithBPictures; }
    /// The distance from one reference picture to the next.
    uint32_t ReferenceDistance() const { return HasBPictures() ? 3 : 1; }
    bool CodesFields() const { return video.interlaceMode == kCodeFields; }
    bool MergesFields() const { return video.interlaceMode == kMergeFields; }
    uint32_t PicturesPerFrame() const { return video.interlaceMode / 2 + 1; }
    uint32_t Columns() const { return video.width / 16; } ///< of macroblocks
    uint32_t Rows() const { return video.height / 16; }   ///< of macroblocks
    uint32_t CaptureWidth() const { return (video.scaleX + 1) * video.width; }
    uint32_t CaptureHeight() const { return (video.scaleY + 1) * video.height; }
};

/// Nothing when the encoder cannot run with these records.
std::optional<EncoderSettings> MakeSettings(const VideoConfigRecord& video, const FixedConfigRecord& fixed);

TimeBase ComputeTimeBase(const EncoderSettings& settings);

/// The low byte of a quantiser, taken as signed, in both bytes of a register.
constexpr uint16_t QuantiserPair(uint32_t quantiser)
{
    return static_cast<uint16_t>(static_cast<int8_t>(quantiser) * 257);
}

} // namespace Talvo
