// The two records in which the channel model hands over the encoder's settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Talvo {

struct FilterRecord {
    int32_t left;
    int32_t centre;
    int32_t right;
};

/// The expansion of the set TCFGVIDEOEX.
struct VideoConfigRecord {
    uint32_t standardBits;
    uint32_t unused1[2];
    uint32_t sourceHeight;
    uint32_t scanMode; ///< 0 progressive, 1 interlaced, anything else one field only
    uint32_t inputFormat;
    uint32_t inputTiming;
    uint32_t pinOption5;
    uint32_t pinOptions[5]; ///< the input's pin options 0 to 4
    uint32_t inputWidth;
    uint32_t unused14;
    uint32_t firstFieldOnly;
    uint32_t streamOptions;
    uint32_t searchOption;
    uint32_t filterModes[2]; ///< 1 and 2 switch a filter on; with 2 its taps add up to 16
    FilterRecord filters[2];
    uint32_t controlBits;
    uint32_t codec;
    uint32_t gopStructure;
    uint32_t gopOption;
    uint32_t gopLength;
    uint32_t timeBaseMode;
    uint32_t constrained;
    uint32_t interlaceMode;
    uint32_t searchRange;
    uint32_t groupHeaders;
    uint32_t loadHeader;
    uint32_t aspect;
    uint32_t repeatHeader;
    uint32_t unused39;
    uint32_t width;
    uint32_t height;
    uint32_t cropX;
    uint32_t cropY;
    int32_t offsetX;
    int32_t offsetY;
    uint32_t scaleX; ///< the input is this many times wider than the picture, less one
    uint32_t scaleY;
    uint32_t inputSampling;
    uint32_t unused49;
    int32_t frameRate; ///< frames in 1001 seconds
    uint32_t frameSkip;
    uint32_t pulldown;
    int32_t targetBitRate;
    int32_t peakBitRate;
    int32_t bufferBits;
    int32_t convergence;
    int32_t dropThreshold;
    int32_t fixedComplexity;
    uint32_t quantisers[3];
    uint32_t rateLimits;
};
static_assert(sizeof(VideoConfigRecord) == 63 * 4);
static_assert(offsetof(VideoConfigRecord, filterModes) == 18 * 4);
static_assert(offsetof(VideoConfigRecord, codec) == 27 * 4);
static_assert(offsetof(VideoConfigRecord, width) == 40 * 4);
static_assert(offsetof(VideoConfigRecord, frameRate) == 50 * 4);

/// The expansion of the set TVIDEOCFGFIX: tuning of the video input stage that a user does not change.
struct FixedConfigRecord {
    uint32_t inputControl;
    uint32_t inputLevels[6]; ///< bytes, two to a register
    uint32_t coderOption;
    uint32_t unused8;
    uint32_t thresholds[9];
    uint32_t fieldModes[3]; ///< the first that is 1 chooses how fields are merged
    uint32_t outputOption;
    uint32_t unused22[2];
    uint32_t memoryLayout;
    uint32_t transformOption;
    uint32_t pictureOption;
    uint32_t headerControl;
};
static_assert(sizeof(FixedConfigRecord) == 28 * 4);
static_assert(offsetof(FixedConfigRecord, fieldModes) == 18 * 4);

} // namespace Talvo
