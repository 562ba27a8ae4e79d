#include "RateControl.h"

#include <algorithm>
#include <cmath>

namespace Talvo {
namespace {

constexpr int32_t kMaxPercent = 100;
constexpr int32_t kMaxTargetBitRate = 0x1000000;
constexpr int32_t kMaxPeakBitRate = 0x4000000;
constexpr int32_t kDefaultPeakBitRate = 9800000;
constexpr int32_t kDefaultBufferBits = 1835008;
constexpr uint32_t kUnlimitedBuffer = 0x10000000;
constexpr uint32_t kNeverDrop = 0x7FFF;

/// The relative cost of a group of pictures, by the number of B pictures in it.
constexpr uint32_t kGroupWeights[] = {4, 5, 6, 8};
constexpr double kDropBases[] = {16, 20, 24, 32};

/// The starting state of the rate control. Amounts of data are in 32-bit words.
struct RateControlBlock {
    uint32_t macroblocks;
    uint32_t convergence;
    uint32_t bPictures;
    std::array<uint32_t, 4> dropThresholds;
    uint32_t targetPerGroup;
    uint32_t peakPerFrame;
    uint32_t bufferSize;
    uint32_t complexity;
    uint32_t averagingWindow;
    uint32_t quantiser;
};

int32_t Resolve(int32_t rateWord, int32_t defaultValue)
{
    if (rateWord == kRateUnset) {
        return 0;
    }
    return rateWord == kRateDefault ? defaultValue : rateWord;
}

uint32_t Convergence(int32_t percent, uint32_t referenceDistance)
{
    const double fraction = percent / 100.0;
    return static_cast<uint32_t>(referenceDistance * std::pow(100.0, fraction * fraction));
}

uint32_t DropThreshold(size_t row, int32_t percent)
{
    return static_cast<uint32_t>(kDropBases[row] * std::pow(6.0, percent / 100.0));
}

/// One threshold for each B picture of a group, each closer to "never", and the last for P pictures.
std::array<uint32_t, 4> DropThresholds(int32_t percent, uint32_t bPictures)
{
    std::array<uint32_t, 4> thresholds{kNeverDrop, kNeverDrop, kNeverDrop, kNeverDrop};
    for (size_t picture = 0; picture < bPictures; ++picture) {
        thresholds[picture] = DropThreshold(picture, percent);
        percent = (percent + kMaxPercent) / 2;
    }
    if (percent < kMaxPercent) {
        thresholds[3] = DropThreshold(3, percent);
    }
    return thresholds;
}

int64_t PeakBitRate(const VideoConfigRecord& video)
{
    const int32_t peak =
        Resolve(video.peakBitRate, video.targetBitRate > 0 ? 4 * video.targetBitRate : kDefaultPeakBitRate);
    return peak != 0 ? peak : kMaxPeakBitRate;
}

uint32_t BufferSize(const VideoConfigRecord& video)
{
    // Three quarters of the buffer, in words.
    const int64_t bits = Resolve(video.bufferBits, kDefaultBufferBits);
    return bits != 0 ? static_cast<uint32_t>(3 * bits / 128) : kUnlimitedBuffer;
}

RateControlBlock ComputeBlock(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const uint32_t distance = settings.ReferenceDistance();
    const uint32_t pixels = video.width * video.height;
    const int64_t targetWords = video.targetBitRate / 32;

    RateControlBlock block{};
    block.macroblocks = pixels / 256;
    block.bPictures = distance - 1;
    block.convergence = Convergence(Resolve(video.convergence, kMaxPercent), distance);
    block.dropThresholds = DropThresholds(Resolve(video.dropThreshold, kMaxPercent), block.bPictures);
    block.targetPerGroup = static_cast<uint32_t>(targetWords * distance * 1001 / video.frameRate);
    block.peakPerFrame = static_cast<uint32_t>(PeakBitRate(video) / 32 * 1001 / video.frameRate);
    block.bufferSize = BufferSize(video);
    block.averagingWindow =
        static_cast<uint32_t>(targetWords * 1000 / video.frameRate * settings.averagingFrames);

    auto quantiser = static_cast<uint32_t>(video.fixedComplexity);
    if (quantiser > 0) {
        block.complexity = quantiser * block.targetPerGroup;
    } else {
        block.complexity = kGroupWeights[block.bPictures] * pixels / 16;
        quantiser = block.complexity / std::max(block.targetPerGroup, 1u);
    }
    block.quantiser = std::max(4 * settings.minQuantiser, std::min(4 * settings.maxQuantiser, quantiser));
    return block;
}

} // namespace

bool AreRatesValid(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const auto isPercentage = [](int32_t word) { return word >= kRateDefault && word <= kMaxPercent; };
    // Without B pictures, any threshold from 100 up just means "never drop".
    const bool neverDrops = !settings.HasBPictures() && video.dropThreshold > kMaxPercent;
    return video.frameRate > 0 && video.fixedComplexity >= 0 && video.targetBitRate >= 0 &&
           video.targetBitRate <= kMaxTargetBitRate && video.peakBitRate <= kMaxPeakBitRate &&
           isPercentage(video.convergence) && (isPercentage(video.dropThreshold) || neverDrops);
}

void AppendRateControlLines(CommandProgram& program, const EncoderSettings& settings,
                            const TemplateSizes& sizes, const TemplateSizes& secondSizes)
{
    const RateControlBlock block = ComputeBlock(settings);
    const auto& drop = block.dropThresholds;

    // A 32-bit quantity takes two registers, low half first.
    // clang-format off
    program.AppendRegisters({
        {0xBF20, block.convergence},    {0xBF21, block.bPictures},
        {0xBF22, drop[0]}, {0xBF23, drop[1]}, {0xBF24, drop[2]}, {0xBF25, drop[3]},
        {0xBF26, block.targetPerGroup}, {0xBF27, HighHalf(block.targetPerGroup)},
        {0xBF28, block.peakPerFrame},   {0xBF29, HighHalf(block.peakPerFrame)},
        {0xBF2A, block.bufferSize},     {0xBF2B, HighHalf(block.bufferSize)},
        {0xBF2C, 0},                    {0xBF2D, 0}});
    program.AppendRegisters({
        {0xBF2E, block.bufferSize},      {0xBF2F, HighHalf(block.bufferSize)},
        {0xBF30, block.complexity},      {0xBF31, HighHalf(block.complexity)},
        {0xBF32, block.complexity},      {0xBF33, HighHalf(block.complexity)},
        {0xBF34, block.complexity},      {0xBF35, HighHalf(block.complexity)},
        {0xBF36, block.complexity},      {0xBF37, HighHalf(block.complexity)},
        {0xBF38, 0},                     {0xBF39, 0},
        {0xBF3A, block.averagingWindow}, {0xBF3B, HighHalf(block.averagingWindow)}});
    program.AppendRegisters({
        {0xBF3C, block.averagingWindow}, {0xBF3D, HighHalf(block.averagingWindow)},
        {0xBF3E, 0}, {0xBF3F, 0}, {0xBF48, 0}, {0xBF49, 0},
        {0xBF4A, 0}, {0xBF4B, 4}, {0xBF4C, 0}, {0xBF4D, 0},
        {0xBF4E, block.quantiser},       {0xBF4F, HighHalf(block.quantiser)},
        {0xBF50, 0},                     {0xBF51, 0}});
    program.AppendRegisters({
        {0xBF40, block.targetPerGroup}, {0xBF41, HighHalf(block.targetPerGroup)},
        {0xBF42, 0}, {0xBF43, 0}, {0xBF44, 0}, {0xBF45, 0},
        {0xBF46, block.macroblocks}, {0xBF47, 0}, {0xBF64, 0}, {0xBF65, 0},
        {0xBF18, secondSizes[0]}, {0xBF19, secondSizes[1]}, {0xBF1A, secondSizes[2]}, {0xBF1B, secondSizes[3]}});
    program.AppendRegisters({
        {0xBF56, kGroupWeights[0]}, {0xBF57, 0}, {0xBF58, kGroupWeights[1]}, {0xBF59, 0},
        {0xBF5A, kGroupWeights[2]}, {0xBF5B, 0}, {0xBF5C, kGroupWeights[3]}, {0xBF5D, 0},
        {0xBF5E, 1}, {0xBF5F, 0}, {0xBF60, 1}, {0xBF61, 0}, {0xBF62, 0}, {0xBF63, 0}});
    program.AppendRegisters({
        {0xBF10, 0}, {0xBF11, 0}, {0xBF12, 0}, {0xBF13, 0}, {0xBF14, 0}, {0xBF15, 0}, {0xBF16, 0}, {0xBF17, 0},
        {0xBF7E, 0}, {0xBF7F, 1},
        {0xBF52, sizes[0]}, {0xBF53, sizes[1]}, {0xBF54, sizes[2]}, {0xBF55, sizes[3]}});
    // clang-format on
}

} // namespace Talvo
