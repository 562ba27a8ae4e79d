#include "SetupLines.h"

#include <algorithm>
#include <numeric>

namespace Talvo {
namespace {

constexpr uint32_t kSchedulerControl = 0xE401;
constexpr uint32_t kSchedulerData = 0xE402;

// ---- The GPIO_SRAM block ----

/// The MPEG-4 DC scalers (ISO/IEC 14496-2) of a quantiser from 1 to 31.
uint32_t LumaDcScaler(uint32_t quantiser)
{
    if (quantiser <= 8) {
        return std::max(8u, 2 * quantiser);
    }
    return quantiser <= 24 ? quantiser + 8 : 2 * quantiser - 16;
}

uint32_t ChromaDcScaler(uint32_t quantiser)
{
    if (quantiser <= 4) {
        return 8;
    }
    return quantiser <= 24 ? (quantiser + 13) / 2 : quantiser - 6;
}

/// Both scalers with 14 fractional bits, and the reciprocal of the second.
std::array<uint16_t, 4> DcScalerEntry(uint32_t luma, uint32_t chroma)
{
    const uint32_t fixedLuma = luma << 14;
    const uint32_t fixedChroma = chroma << 14;
    return {static_cast<uint16_t>(fixedLuma), static_cast<uint16_t>(fixedChroma),
            static_cast<uint16_t>(HighHalf(fixedLuma) << 8 | HighHalf(fixedChroma)),
            static_cast<uint16_t>(0x10000 / chroma)};
}

uint16_t SearchRangeWord(const VideoConfigRecord& video)
{
    if (video.codec == kReservedCodec || video.codec == kH263 || video.searchRange == 32) {
        return 0x211F;
    }
    return video.searchRange == 64 ? 0x323F : 0x547F;
}

// ---- The set-up lines ----

/// The register values that follow from the codec alone.
struct CodecRegisters {
    uint32_t codec;
    uint32_t useMatrices;
    uint32_t coderMode;
    uint32_t streamMode;
    uint32_t codecBit;
};

constexpr CodecRegisters kCodecRegisters[] = {{kMpeg1, 1, 0xD3, 2, 1},         {kMpeg2, 1, 0xD3, 4, 2},
                                              {kReservedCodec, 0, 0x61, 0, 0}, {kH263, 0, 0x61, 8, 4},
                                              {kMpeg4, 0, 0xF1, 17, 8},        {kMjpeg, 1, 0xD3, 32, 16}};

CodecRegisters RegistersOf(const EncoderSettings& settings)
{
    const auto* found = std::ranges::find(kCodecRegisters, settings.BaseCodec(), &CodecRegisters::codec);
    return found != std::end(kCodecRegisters) ? *found : CodecRegisters{};
}

uint32_t FieldMergeMode(const EncoderSettings& settings)
{
    constexpr uint32_t kModes[] = {10, 8, 9};
    constexpr uint32_t kNoMerging = 9;

    if (!settings.MergesFields()) {
        return kNoMerging;
    }
    for (size_t i = 0; i < std::size(kModes); ++i) {
        if (settings.fixed.fieldModes[i] == 1) {
            return kModes[i];
        }
    }
    return 0;
}

uint32_t StreamFlags(const EncoderSettings& settings)
{
    const VideoConfigRecord& video = settings.video;
    const bool constrained = video.constrained != 0;
    return RegistersOf(settings).codecBit | (video.repeatHeader & 1) << 6 | constrained << 9 |
           (video.groupHeaders != 0) << 10 | (constrained && video.pulldown != 0) << 11;
}

// clang-format off
void AppendCoderLine(CommandProgram& program, const EncoderSettings& settings)
{
    const CodecRegisters codec = RegistersOf(settings);
    const RegisterWrite writes[] = {
        {0xC002, 0x14B4}, {0xC003, 0x28B4}, {0xC004, 0x3C5A}, {0xDC05, 0x2A77},
        {0xC6C3, codec.useMatrices}, {0xC680, codec.coderMode},
        {0xC780, 0x140}, {0xE009, 1}, {0xC60F, 8}, {0xD4FF, 2},
        {0xE403, 0x924}, {0xE406, 0x4B}, {0xD411, 1}, {0xD410, 0xA1D6}};
    program.Append(WithTrailer(MakeRegisterLine(writes), 0x2801));
}

void AppendPictureLine(CommandProgram& program, const EncoderSettings& settings)
{
    constexpr uint32_t kFieldPictures = 64;

    program.AppendRegisters({
        {kSchedulerData, settings.IsBareCodec() ? 0x180u : 0x18Bu}, {kSchedulerControl, 0x8B01},
        {0xD472, settings.MergesFields() ? 0x1B0u : 0x170u},
        {0xD475, FieldMergeMode(settings)},
        {0xC404, RegistersOf(settings).streamMode + (settings.CodesFields() ? kFieldPictures : 0)},
        {0xBF0A, StreamFlags(settings)}, {0xBF0B, 0},
        {0xDD5A, settings.HasBPictures() ? 20u : 10u},
        {0xBF0C, 0}, {0xBF0D, 0},
        {0xC683, settings.fixed.coderOption},
        {0xC40A, (settings.Columns() << 8) + settings.Rows() / settings.PicturesPerFrame()},
        {0xE01A, settings.fixed.outputOption}});
}

void AppendSchedulerEntryLine(CommandProgram& program, const EncoderSettings& settings)
{
    program.AppendRegisters({
        {kSchedulerData, 0x88}, {kSchedulerControl, settings.IsBareCodec() ? 0x8E01u : 0x8F01u},
        {0xBF6A, 0}, {0xBF6B, 0}, {0xBF6C, 0}, {0xBF6D, 0}, {0xBF6E, 0}, {0xBF6F, 0}});
}

void AppendQuantiserLine(CommandProgram& program, const EncoderSettings& settings)
{
    const uint32_t frameStores = settings.HasBPictures() ? 0x1401 : 0xA01;
    program.AppendRegisters({
        {0xBF66, settings.averagingFrames}, {0xBF67, HighHalf(settings.averagingFrames)},
        {0xBF68, settings.minQuantiser}, {0xBF69, settings.maxQuantiser},
        {0xBFE0, 0}, {0xBFE1, 0}, {0xBFE2, 0}, {0xBFE3, settings.ReferenceDistance()},
        {0xC031, settings.video.streamOptions}, {0xC01C, 0x1F},
        {0xDD8C, 0x15}, {0xDD94, 0x15}, {0xDD88, frameStores}, {0xDD90, frameStores}});
}

void AppendStreamLine(CommandProgram& program, const EncoderSettings& settings)
{
    constexpr uint32_t kStreamControlBits = 0x1A;

    const VideoConfigRecord& video = settings.video;
    const uint32_t options =
        (video.controlBits & kStreamControlBits) + video.streamOptions + (settings.strictRate << 15);
    program.AppendRegisters({
        {0xBFE4, 0}, {0xBFE5, 0}, {0xBFE6, 0}, {0xBFE7, static_cast<uint32_t>(video.frameRate) / 1000 << 8},
        {0xBFE8, 0x3A00}, {0xBFE9, 0}, {0xBFEA, 0}, {0xBFEB, 0},
        {0xBFEC, options}, {0xBFED, 0}, {0xBFEE, 0}, {0xBFEF, 0},
        {0xBFF0, settings.fixed.headerControl}, {0xBFF1, 0}});
}
// clang-format on

// ---- The audio line ----

/// A nominal frame rate, and the rate that dropping frames of the source really gives, times 1001.
struct FrameRate {
    int32_t nominalHz;
    uint32_t actual;
};

constexpr FrameRate kRatesFrom25Hz[] = {{25, 25025}, {12, 12512}, {8, 8341}, {6, 6256}, {5, 5005},
                                        {4, 4170},   {3, 3128},   {2, 2085}, {1, 1001}};
constexpr FrameRate kRatesFrom30Hz[] = {{30, 30000}, {15, 15000}, {10, 10000}, {7, 7500}, {6, 6000},
                                        {5, 5000},   {4, 4285},   {3, 3000},   {2, 2000}, {1, 1000}};

uint32_t ActualFrameRate(const EncoderSettings& settings)
{
    using Rates = std::span<const FrameRate>;
    const Rates rates = settings.standard == kNtsc ? Rates(kRatesFrom30Hz) : Rates(kRatesFrom25Hz);
    for (const FrameRate& rate : rates) {
        if (rate.nominalHz * 1001 == settings.video.frameRate) {
            return rate.actual;
        }
    }
    return rates.front().actual;
}

} // namespace

void AppendSchedulerLines(CommandProgram& program, std::span<const uint16_t> words)
{
    constexpr size_t kEntriesPerLine = 3;
    constexpr size_t kFirstMaskedEntry = 46;
    constexpr size_t kLastMaskedEntry = 66;
    constexpr uint32_t kMaskedBits = 0x0F00;

    const size_t entries = words.size() / 2;
    for (size_t first = 0; first < entries; first += kEntriesPerLine) {
        std::vector<RegisterWrite> writes;
        for (size_t entry = first; entry < std::min(first + kEntriesPerLine, entries); ++entry) {
            const bool masked = entry >= kFirstMaskedEntry && entry <= kLastMaskedEntry;
            const auto address = static_cast<uint32_t>(entry << 8);
            writes.push_back({kSchedulerData, words[2 * entry] & ~(masked ? kMaskedBits : 0)});
            writes.push_back({kSchedulerControl, address + 0x8001});
            writes.push_back({kSchedulerData, words[2 * entry + 1]});
            writes.push_back({kSchedulerControl, address + 1});
        }
        // Unlike other register lines, these count words and not pairs.
        CommandLine line = MakeRegisterLine(writes);
        line[0] = static_cast<uint16_t>(kRegisterLine + 2 * writes.size());
        program.Append(WithTrailer(line, static_cast<uint32_t>(0x6400 + first / kEntriesPerLine)));
    }
}

void AppendVideoInputLine(CommandProgram& program, const FixedConfigRecord& fixed)
{
    const auto levels = [&](size_t low) {
        return (fixed.inputLevels[low + 1] << 8) + fixed.inputLevels[low];
    };
    const auto squared = [&](size_t index) { return fixed.thresholds[index] * fixed.thresholds[index]; };
    // clang-format off
    program.AppendRegisters({
        {0xD46A, levels(0)}, {0xD46B, levels(2)}, {0xD46C, levels(4)}, {0xD468, fixed.inputControl},
        {0xD476, squared(0)}, {0xD477, squared(1)}, {0xD478, squared(2)},
        {0xD479, fixed.thresholds[3]}, {0xD47A, fixed.thresholds[4]},
        {0xD47B, squared(5)}, {0xD47C, squared(6)},
        {0xD47D, fixed.thresholds[7]}, {0xD47E, fixed.thresholds[8]}});
    // clang-format on
}

void AppendGpioBlock(CommandProgram& program, const EncoderSettings& settings,
                     std::span<const uint16_t> words)
{
    constexpr size_t kFragmentWords = 132;
    constexpr size_t kQuantiserWords[] = {83, 87, 91};
    constexpr size_t kSearchRangeWord = 95;
    constexpr uint32_t kMaxQuantiser = 31;
    constexpr uint32_t kPlainDcScaler = 8;

    if (words.size() != kFragmentWords) {
        return;
    }
    std::vector<uint16_t> block(words.begin(), words.end());
    for (size_t i = 0; i < std::size(kQuantiserWords); ++i) {
        block[kQuantiserWords[i]] = QuantiserPair(settings.video.quantisers[i]);
    }
    block[kSearchRangeWord] = SearchRangeWord(settings.video);
    for (uint32_t quantiser = 1; quantiser <= kMaxQuantiser; ++quantiser) {
        const auto entry = settings.video.codec == kMpeg4
                               ? DcScalerEntry(LumaDcScaler(quantiser), ChromaDcScaler(quantiser))
                               : DcScalerEntry(kPlainDcScaler, kPlainDcScaler);
        block.insert(block.end(), entry.begin(), entry.end());
    }
    program.AppendMemoryBlock(kWindowAddress, block);
}

void AppendEncoderSetupLines(CommandProgram& program, const EncoderSettings& settings)
{
    AppendCoderLine(program, settings);
    AppendPictureLine(program, settings);
    AppendSchedulerEntryLine(program, settings);
    AppendQuantiserLine(program, settings);
    AppendStreamLine(program, settings);
}

void AppendAudioLine(CommandProgram& program, const EncoderSettings& settings)
{
    constexpr uint32_t kSamplesPer1001Seconds = 48000 * 1001;

    // In each cycle, `longFrames` frames carry one sample more than the `shortFrames` others.
    const uint32_t frames = ActualFrameRate(settings);
    const uint32_t samples = kSamplesPer1001Seconds / frames;
    const uint32_t remainder = kSamplesPer1001Seconds % frames;
    const uint32_t cycles = std::gcd(frames, remainder);
    const uint32_t longFrames = remainder / cycles;
    const uint32_t shortFrames = frames / cycles - longFrames;
    const uint32_t maxDrift = samples * 215 / 100;
    // clang-format off
    program.AppendRegisters({
        {0xBF98, -maxDrift}, {0xBF99, HighHalf(-maxDrift)}, {0xBF92, 0}, {0xBF93, 0},
        {0xBFF4, std::max(longFrames, shortFrames)},     {0xBFF5, std::min(longFrames, shortFrames)},
        {0xBFF6, samples + (longFrames >= shortFrames)}, {0xBFF7, samples + (shortFrames >= longFrames)},
        {0xBFF8, 0}, {0xBFF9, 0},
        {0xBFFA, maxDrift}, {0xBFFB, HighHalf(maxDrift)}, {0xBF94, 0}, {0xBF95, 0}});
    // clang-format on
}

} // namespace Talvo
