#include "CommandProgramBuilder.h"

#include "JpegHeader.h"
#include "RateControl.h"
#include "SequenceHeader.h"
#include "SettingsLine.h"
#include "SetupLines.h"

#include <algorithm>

using namespace Talvo;
using enum FragmentTag;

namespace {

constexpr uint32_t kTemplatePage = 6400;

struct CodecFragments {
    uint32_t codec;
    FragmentTag registers;
    FragmentTag transforms[2];
    FragmentTag quantisers;
};

constexpr CodecFragments kCodecFragments[] = {
    {kMpeg1, MPEG1_REG, {T1212_SRAM, T123_SRAM}, QTBL12_DRAM},
    {kMpeg2, MPEG2_REG, {T1212_SRAM, T123_SRAM}, QTBL12_DRAM},
    {kH263, H263_REG, {T3412_SRAM, T343_SRAM}, QTBLH3_DRAM},
    {kMpeg4, MPEG4_REG, {T3412_SRAM, T343_SRAM}, QTBLM4_DRAM},
    {kMjpeg, MJPEG_REG, {TMJ12_SRAM, TMJ3_SRAM}, QTBL12_DRAM},
};

/// Null for a codec without fragments of its own.
const CodecFragments* FragmentsOf(uint32_t codec)
{
    const auto* found = std::ranges::find(kCodecFragments, codec, &CodecFragments::codec);
    return found != std::end(kCodecFragments) ? found : nullptr;
}

/// The second MPEG-4 set lies behind the frame stores, of which B pictures need more.
uint32_t SecondTemplatePage(const EncoderSettings& settings)
{
    return settings.HasBPictures() && settings.fixed.memoryLayout == 2 ? 0x14F900 : 0xAF900;
}

} // namespace

CCommandProgramBuilder::CCommandProgramBuilder(std::span<const uint8_t> initBuffer)
    : fragments_(ReadFragments(initBuffer))
{
}

std::span<const uint16_t> CCommandProgramBuilder::FindFragment(FragmentTag tag) const
{
    const auto found = std::ranges::find(fragments_, tag, &Fragment::tag);
    if (found == fragments_.end()) {
        return {};
    }
    return found->words;
}

bool CCommandProgramBuilder::SetSettings(const VideoConfigRecord& video, const FixedConfigRecord& fixed)
{
    settings_ = IsValid() ? MakeSettings(video, fixed) : std::nullopt;
    return settings_.has_value();
}

bool CCommandProgramBuilder::Build()
{
    program_.Clear();
    if (!settings_) {
        return false;
    }
    const TimeBase timeBase = ComputeTimeBase(*settings_);
    AppendFixedMaterial();
    const bool templatesFit = AppendTemplates(timeBase);
    AppendConfiguration(timeBase);
    if (!templatesFit || program_.Overflowed()) {
        program_.Clear();
        return false;
    }
    return true;
}

void CCommandProgramBuilder::CopyFragment(FragmentTag tag)
{
    program_.AppendVerbatim(FindFragment(tag));
}

void CCommandProgramBuilder::AppendFixedMaterial()
{
    const CodecFragments* codec = FragmentsOf(settings_->video.codec);
    CopyFragment(DQVMEC_REG);
    if (codec != nullptr) {
        CopyFragment(codec->registers);
    }
    for (const FragmentTag tag : {DMA_SRAM, ICX_SRAM, ICY_SRAM, IVLC_SRAM}) {
        CopyFragment(tag);
    }
    if (codec != nullptr) {
        CopyFragment(codec->transforms[0]);
        CopyFragment(codec->transforms[1]);
    }
    AppendSchedulerLines(program_, FindFragment(SCH_SRAM));
    if (codec != nullptr) {
        CopyFragment(codec->quantisers);
    }
    CopyFragment(VLCBOOK_DRAM);
    CopyFragment(settings_->HasBPictures() ? OSDFONTIPB_DRAM : OSDFONTIP_DRAM);
}

bool CCommandProgramBuilder::AppendTemplates(TimeBase timeBase)
{
    templateSizes_ = {};
    secondTemplateSizes_ = {};
    const auto download = [this](const std::optional<TemplateSet>& set, uint32_t page, TemplateSizes& sizes) {
        if (set) {
            program_.AppendDownload(page, set->bytes);
            sizes = set->sizes;
        }
        return set.has_value();
    };

    const EncoderSettings& settings = *settings_;
    if (settings.video.codec == kMjpeg) {
        program_.AppendDownload(kTemplatePage, MakeJpegHeaderSet(settings));
    }
    if (!HasPictureTemplates(settings)) {
        return true;
    }
    if (!download(MakePictureTemplates(settings, timeBase), kTemplatePage, templateSizes_)) {
        return false;
    }
    return settings.video.codec != kMpeg4 || download(MakeSecondMpeg4Templates(settings, timeBase),
                                                      SecondTemplatePage(settings), secondTemplateSizes_);
}

void CCommandProgramBuilder::AppendConfiguration(TimeBase timeBase)
{
    constexpr uint16_t kFillPattern[] = {0xAAAA, 0xAAAA};
    constexpr uint16_t kClearedWords[16] = {};
    constexpr uint16_t kFillPatternAddress = 0x3A00;
    constexpr uint16_t kStatusAddresses[] = {0x3FE0, 0x3FF0};

    const EncoderSettings& settings = *settings_;
    AppendRateControlLines(program_, settings, templateSizes_, secondTemplateSizes_);
    AppendVideoInputLine(program_, settings.fixed);
    program_.AppendMemoryBlock(kFillPatternAddress, kFillPattern);
    AppendGpioBlock(program_, settings, FindFragment(GPIO_SRAM));
    for (const uint16_t address : kStatusAddresses) {
        program_.AppendMemoryBlock(address, kClearedWords);
    }
    AppendEncoderSetupLines(program_, settings);
    AppendSequenceHeaderLines(program_, settings, timeBase);
    AppendAudioLine(program_, settings);
    program_.Append(MakeSettingsLine(settings));
}
