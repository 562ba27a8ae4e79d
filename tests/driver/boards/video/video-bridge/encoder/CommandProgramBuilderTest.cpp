#include "CommandProgramBuilder.h"
#include "Settings.h"

#include <gmock/gmock.h>

#include <map>

using namespace Talvo;
using enum FragmentTag;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

using Words = std::vector<uint32_t>;

/// Each fragment is one line filled with its own tag, unless `wordCounts` gives it another length.
std::vector<uint8_t> InitBuffer(std::map<FragmentTag, uint32_t> wordCounts = {})
{
    wordCounts.insert({{SCH_SRAM, 14}, {GPIO_SRAM, 132}});
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t word) { bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)}); };
    for (uint16_t tag = 0xFFF9; tag >= 0xFFE0; --tag) {
        const uint32_t count = wordCounts.try_emplace(FragmentTag{tag}, 20).first->second;
        put(tag);
        put(count);
        put(count >> 16);
        for (uint32_t i = 0; i < count; ++i) {
            put(tag);
        }
    }
    return bytes;
}

/// A built program, and the register values that it leaves behind.
struct Program {
    explicit Program(const VideoConfigRecord& video, const FixedConfigRecord& fixed = {},
                     const std::vector<uint8_t>& initBuffer = InitBuffer())
    {
        CCommandProgramBuilder builder(initBuffer);
        built = builder.SetSettings(video, fixed) && builder.Build();
        lines.assign(builder.Lines().begin(), builder.Lines().end());
        for (const CommandLine& line : LinesOfKind(kRegisterLine)) {
            for (size_t pair = 0; pair < std::min(line[0] & 0xFFu, 14u); ++pair) {
                registers[line[2 + 2 * pair]] = line[3 + 2 * pair];
            }
        }
    }

    std::vector<CommandLine> LinesOfKind(uint16_t kind) const
    {
        std::vector<CommandLine> found;
        std::ranges::copy_if(lines, back_inserter(found),
                             [&](auto& line) { return (line[0] & 0xF000) == kind; });
        return found;
    }

    Words Column(uint16_t kind, size_t word) const
    {
        Words column;
        for (const CommandLine& line : LinesOfKind(kind)) {
            column.push_back(line[word]);
        }
        return column;
    }

    Words Registers(uint16_t first, uint16_t last) const
    {
        Words values;
        for (uint16_t address = first; address <= last; ++address) {
            values.push_back(registers.at(address));
        }
        return values;
    }

    uint32_t Wide(uint16_t address) const { return registers.at(address) | registers.at(address + 1) << 16; }

    bool built;
    std::vector<CommandLine> lines;
    std::map<uint16_t, uint32_t> registers;
};

TEST(CommandProgramBuilder, NeedsAllFragmentsWhole)
{
    std::vector<uint8_t> bytes = InitBuffer();
    bytes.insert(bytes.end(), 9, 0xEE);
    EXPECT_TRUE(CCommandProgramBuilder(bytes).IsValid());

    CCommandProgramBuilder cutShort({bytes.data(), bytes.size() - 10});
    EXPECT_FALSE(cutShort.SetSettings(PalMpeg1(), {}));
    EXPECT_FALSE(cutShort.Build());

    bytes[5] = 0x80; // twice this count wraps to the true length in 32 bits
    EXPECT_FALSE(CCommandProgramBuilder(bytes).IsValid());
}

TEST(CommandProgramBuilder, CopiesTheFragmentsOfTheCodec)
{
    const struct {
        uint32_t codec, gopStructure;
        Words tags;
    } cases[] = {
        {kMpeg1, 2, {0xE0, 0xE1, 0xEF, 0xE6, 0xE7, 0xE8, 0xE9, 0xEB, 0xF5, 0xF2, 0xF3}},
        {kMpeg2, 3, {0xE0, 0xE2, 0xEF, 0xE6, 0xE7, 0xE8, 0xE9, 0xEB, 0xF5, 0xF2, 0xF4}},
        {kH263, 2, {0xE0, 0xE3, 0xEF, 0xE6, 0xE7, 0xE8, 0xEA, 0xEC, 0xF6, 0xF2, 0xF3}},
        {kMpeg4, 3, {0xE0, 0xE4, 0xEF, 0xE6, 0xE7, 0xE8, 0xEA, 0xEC, 0xF7, 0xF2, 0xF4}},
        {kMjpeg, 3, {0xE0, 0xE5, 0xEF, 0xE6, 0xE7, 0xE8, 0xED, 0xEE, 0xF5, 0xF2, 0xF3}},
        {kMpeg4 | kBareCodecBit, 2, {0xE0, 0xEF, 0xE6, 0xE7, 0xE8, 0xF2, 0xF3}},
    };
    for (const auto& c : cases) {
        VideoConfigRecord video = PalMpeg1();
        video.codec = c.codec;
        video.gopStructure = c.gopStructure;
        Words tags = Program(video).Column(0xF000, 19);
        std::ranges::for_each(tags, [](uint32_t& tag) { tag -= 0xFF00; });
        EXPECT_EQ(tags, c.tags) << "codec " << c.codec;
    }
}

TEST(CommandProgramBuilder, RefusesSettingsThatTheEncoderCannotRun)
{
    using Video = VideoConfigRecord;
    // clang-format off
    const struct {
        const char* what;
        bool accepted;
        void (*change)(Video&);
    } cases[] = {
        {"no aspect", false, [](Video& v) { v.aspect = 0; }},
        {"unknown aspect", false, [](Video& v) { v.aspect = 4; }},
        {"constrained MPEG-4", false, [](Video& v) { v.codec = kMpeg4; v.constrained = 1; }},
        {"constrained pulldown, GOP 15", false,
         [](Video& v) { Interlace(v, kMergeFields); v.constrained = v.pulldown = 1; }},
        {"constrained pulldown, GOP 12", true,
         [](Video& v) { Interlace(v, kMergeFields); v.constrained = v.pulldown = 1; v.gopLength = 12; }},
        {"taps add up", true, [](Video& v) { v.filterModes[0] = 2; v.filters[0] = {-2, 20, -2}; }},
        {"second filter's taps do not", false,
         [](Video& v) { v.filterModes[0] = v.filterModes[1] = 2; v.filters[0] = {4, 8, 4}; }},
        {"progressive pulldown", false, [](Video& v) { v.interlaceMode = v.pulldown = 1; }},
        {"field-coded pulldown", false,
         [](Video& v) { Interlace(v, kCodeFields); v.codec = kMpeg2; v.pulldown = 1; }},
        {"field-coded MPEG-1", false, [](Video& v) { Interlace(v, kCodeFields); }},
        {"scaled width off the grid", false, [](Video& v) { v.scaleX = v.scaleY = 1; v.width = 360; }},
        {"cropped height off the grid", false, [](Video& v) { v.cropY = 1; v.height = 280; }},
        {"odd search range", false, [](Video& v) { v.searchRange = 48; }},
        {"wide search in H.263", false, [](Video& v) { v.codec = kH263; v.searchRange = 64; }},
        {"B pictures in H.263", false, [](Video& v) { v.codec = kH263; v.gopStructure = 3; }},
        {"negative target", false, [](Video& v) { v.targetBitRate = kRateUnset; }},
        {"target too high", false, [](Video& v) { v.targetBitRate = 0x1000001; }},
        {"peak too high", false, [](Video& v) { v.peakBitRate = 0x4000001; }},
        {"negative complexity", false, [](Video& v) { v.fixedComplexity = -1; }},
        {"no frame rate", false, [](Video& v) { v.frameRate = 0; }},
        {"pulldown to no frame rate", false,
         [](Video& v) { Interlace(v, kMergeFields); v.frameRate = v.pulldown = 1; }},
        {"convergence 101", false, [](Video& v) { v.convergence = 101; }},
        {"drop threshold -3", false, [](Video& v) { v.dropThreshold = -3; }},
        {"drop threshold 101", true, [](Video& v) { v.dropThreshold = 101; }},
        {"the same with B pictures", false, [](Video& v) { v.dropThreshold = 101; v.gopStructure = 3; }},
        {"frame-coded D1", true, [](Video& v) { v.codec = kMpeg2; v.width = 720; v.height = 576; }},
        {"field-coded D1 outgrows its template slot", false,
         [](Video& v) { Interlace(v, kCodeFields); v.codec = kMpeg2; v.width = 720; v.height = 576; }},
        {"MPEG-4 D1", true, [](Video& v) { v.codec = kMpeg4; v.width = 720; v.height = 576; }},
        {"huge MPEG-4", false, [](Video& v) { v.codec = kMpeg4; v.width = v.height = 0xFFFFFFF0; }},
        {"huge MPEG-1", false, [](Video& v) { v.width = v.height = 0xFFFFFFF0; }},
    };
    // clang-format on
    for (const auto& c : cases) {
        Video video = PalMpeg1();
        c.change(video);
        const Program program(video);
        EXPECT_EQ(program.built, c.accepted) << c.what;
        EXPECT_EQ(program.lines.empty(), !c.accepted) << c.what;
    }
}

TEST(CommandProgramBuilder, AProgramHoldsAtMost2048Lines)
{
    const size_t others = Program(PalMpeg1()).lines.size() - 1;
    const auto words = static_cast<uint32_t>((2048 - others) * kWordsPerLine);
    EXPECT_EQ(Program(PalMpeg1(), {}, InitBuffer({{VLCBOOK_DRAM, words}})).lines.size(), 2048u);
    EXPECT_FALSE(Program(PalMpeg1(), {}, InitBuffer({{VLCBOOK_DRAM, words + 1}})).built);
}

TEST(CommandProgramBuilder, LoadsTheSchedulerThreeEntriesToALine)
{
    const auto shortLines = Program(PalMpeg1()).LinesOfKind(kRegisterLine);
    EXPECT_EQ(shortLines[1][0], 0x2018);
    const CommandLine last{0x2008, 0, 0xE402, 0xFFF0, 0xE401, 0x8601, 0xE402, 0xFFF0, 0xE401, 0x0601};
    EXPECT_EQ(shortLines[2], WithTrailer(last, 0x6402));

    // Words 92 to 132 lose bits 8 to 11, in the low half of each entry only.
    const auto lines = Program(PalMpeg1(), {}, InitBuffer({{SCH_SRAM, 138}})).LinesOfKind(kRegisterLine);
    EXPECT_THAT((Words{lines[15][3], lines[15][11], lines[15][15], lines[22][3], lines[22][11]}),
                ElementsAre(0xFFF0, 0xF0F0, 0xFFF0, 0xF0F0, 0xFFF0));
}

TEST(CommandProgramBuilder, DownloadsTemplatesWindowByWindow)
{
    VideoConfigRecord video = PalMpeg1();
    const Program mpeg1(video);
    EXPECT_THAT(mpeg1.Column(kWindowEndLine, 31), ElementsAre(25, 26, 27, 28, 29));
    EXPECT_THAT(mpeg1.Column(kWindowEndLine, 0), testing::Each(0x4008));
    EXPECT_THAT(mpeg1.Column(kWindowEndLine, 1), testing::Each(0xBFF8));

    video.codec = kMpeg4;
    video.gopStructure = kWithBPictures;
    FixedConfigRecord fixed{};
    EXPECT_EQ(Program(video, fixed).Column(kWindowEndLine, 31).at(5), 0xAF9u);
    fixed.memoryLayout = 2;
    const Program mpeg4(video, fixed);
    EXPECT_EQ(mpeg4.Column(kWindowEndLine, 31).at(9), 0x14FDu);
    // 65 or 67 header bits (one more in the second set) and 396 macroblocks, stuffed to whole bytes.
    EXPECT_THAT(mpeg4.Registers(0xBF52, 0xBF55), ElementsAre(464, 3240, 2840, 3240));
    EXPECT_THAT(mpeg4.Registers(0xBF18, 0xBF1B), ElementsAre(464, 3240, 2848, 3240));

    video.codec = kMjpeg;
    EXPECT_THAT(Program(video).Column(kWindowEndLine, 0), ElementsAre(0x4008, 0x4008, 0x4012));
}

TEST(CommandProgramBuilder, StartsTheRateControl)
{
    VideoConfigRecord video = PalMpeg1();
    video.gopStructure = kWithBPictures;
    video.targetBitRate = 1600000;
    video.peakBitRate = video.bufferBits = kRateDefault;
    video.convergence = video.dropThreshold = 50;
    video.rateLimits = 10 << 17 | 31 << 8 | 1;
    const Program program(video);
    EXPECT_THAT(program.Registers(0xBF20, 0xBF25), ElementsAre(9, 2, 39, 76, 0x7FFF, 152));
    EXPECT_EQ(program.Wide(0xBF26), 6000u);
    EXPECT_EQ(program.Wide(0xBF28), 8000u);
    EXPECT_EQ(program.Wide(0xBF2A), 43008u);
    EXPECT_EQ(program.Wide(0xBF36), 38016u);
    EXPECT_EQ(program.Wide(0xBF3C), 19980u);
    EXPECT_EQ(program.Wide(0xBF4E), 6u);

    video.fixedComplexity = 200;
    EXPECT_EQ(Program(video).Wide(0xBF30), 1200000u);
    EXPECT_EQ(Program(video).Wide(0xBF4E), 124u);

    video = PalMpeg1();
    video.convergence = video.dropThreshold = kRateDefault;
    const Program unlimited(video);
    EXPECT_THAT(unlimited.Registers(0xBF20, 0xBF25), ElementsAre(100, 0, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF));
    EXPECT_EQ(unlimited.Wide(0xBF28), 83886u);
    EXPECT_EQ(unlimited.Wide(0xBF2A), 0x10000000u);
}

TEST(CommandProgramBuilder, DerivesFrameRateTimeBaseAndAudioCadence)
{
    VideoConfigRecord video = PalMpeg1();
    video.frameRate = 12512;
    EXPECT_EQ(Program(video).registers.at(0xBF08), 12012u);
    EXPECT_THAT(Program(video).Registers(0xBFF2, 0xBFF3), ElementsAre(15, 0x7FFF));

    video.timeBaseMode = 1;
    video.frameRate = 200000;
    EXPECT_THAT(Program(video).Registers(0xBFF2, 0xBFF3), ElementsAre(17, 0xFFFF));

    video.standardBits = 1;
    video.frameRate = 30000;
    const Program ntsc(video);
    EXPECT_THAT(ntsc.Registers(0xBFF4, 0xBFF7), ElementsAre(3, 2, 1602, 1601));
    EXPECT_EQ(ntsc.Wide(0xBF98), uint32_t(-3442));
    EXPECT_THAT(Program(PalMpeg1()).Registers(0xBFF4, 0xBFF7), ElementsAre(1, 0, 1920, 1921));

    Interlace(video, kMergeFields);
    video.frameRate = 30030;
    video.pulldown = 1;
    EXPECT_EQ(Program(video).registers.at(0xBF08), 24024u);
}

TEST(CommandProgramBuilder, PatchesTheGpioBlock)
{
    VideoConfigRecord video = PalMpeg1();
    video.codec = kMpeg4;
    video.searchRange = 64;
    video.quantisers[0] = 1;
    video.quantisers[1] = 9;
    video.quantisers[2] = 0xFE;
    const auto lines = Program(video).LinesOfKind(kMemoryBlockLine);
    const auto block = std::span(lines).last(12);
    const auto word = [&](size_t index) -> uint32_t { return block[index / 28][2 + index % 28]; };
    EXPECT_THAT((Words{word(82), word(83), word(87), word(91), word(95)}),
                ElementsAre(0xFFF1, 0x0202, 0x0909, 0xFDFE, 0x323F));
    // Quantiser 31 has the scalers 46 and 25.
    EXPECT_EQ(block[9], (CommandLine{0x1004, 0xBEFC, 0x8000, 0x4000, 0x0B06, 2621}));

    EXPECT_EQ(Program(video, {}, InitBuffer({{GPIO_SRAM, 130}})).LinesOfKind(kMemoryBlockLine).size(),
              lines.size() - 10);
}

TEST(CommandProgramBuilder, LoadsTheHeaderOnlyWhenAskedAndWhenThereIsOne)
{
    VideoConfigRecord video = PalMpeg1();
    EXPECT_FALSE(Program(video).registers.contains(0xC800));

    video.loadHeader = 1;
    video.codec = kMpeg2;
    const Program mpeg2(video);
    EXPECT_THAT(mpeg2.Registers(0xC800, 0xC803), ElementsAre(0, 0x1B3, 0x1601, 0x2023));
    EXPECT_THAT(mpeg2.Registers(0xC406, 0xC407), ElementsAre(64, 208));
    EXPECT_THAT(mpeg2.Registers(0xC808, 0xC815), ElementsAre(0x249F, 0x2380, 0, 0x1B5, 0x148A, 1, 0, 0, 0x1B5,
                                                             0x2305, 0x505, 0x582, 0x900, 0));
    video.codec = 5;
    const Program unknown(video);
    EXPECT_TRUE(unknown.registers.contains(0xBF08));
    EXPECT_FALSE(unknown.registers.contains(0xC800));
}

TEST(CommandProgramBuilder, EndsWithTheSettingsLine)
{
    VideoConfigRecord video = PalMpeg1();
    Interlace(video, kCodeFields);
    video.codec = kMpeg2;
    video.gopStructure = kWithBPictures;
    video.pinOption5 = video.pinOptions[1] = video.inputFormat = 1;
    video.scaleX = video.scaleY = video.cropX = 1;
    video.offsetX = 8;
    video.offsetY = 16;
    video.filterModes[0] = 1;
    video.filters[0] = {-2, 20, 3};
    video.frameSkip = 3;
    video.quantisers[0] = 5;
    video.targetBitRate = 1000000;
    video.rateLimits = 0x8000;
    FixedConfigRecord fixed{};
    fixed.transformOption = 1;
    fixed.headerControl = 0xC001;
    const Program program(video, fixed);
    EXPECT_THAT(program.lines.back(),
                ElementsAreArray({0x8000, 0,      0,      0,      0,      0,      0,      2,
                                  0x1022, 0x52EC, 0x0282, 64,     0,      0xCA83, 0x03C1, 0xD4C,
                                  0x0916, 0x0505, 0xA183, 0x89A0, 0x1F15, 21,     0xA800, 0xFFFF,
                                  32,     0x36B,  0x6B6,  0xA01,  0xD4C,  0x1097, 5,      435}));
    EXPECT_EQ(program.registers.at(0xC404), 68u);
    EXPECT_EQ(program.registers.at(0xC40A), 0x1609u);
    EXPECT_EQ(program.registers.at(0xBFF0), 0xC001u);
    EXPECT_EQ(Program(PalMpeg1(), fixed).registers.at(0xBFF0), 1u);
}

} // namespace
