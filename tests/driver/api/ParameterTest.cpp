#include "fixture/DemoFamily.h"
#include "fixture/DemoMachine.h"

#include "api/parameters/DualParameterMgr.h"

#include <sys/stat.h>

#include <algorithm>

namespace Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Parameters : public DemoMachine {
protected:
    void SetUp() override
    {
        Open();
        channel_ = NewChannel();
    }

    TqParameterInfo Info(TqParamId id) const
    {
        TqParameterInfo info{};
        EXPECT_EQ(TqGetParamInfo(channel_, id, &info), TQ_OK);
        return info;
    }

    std::vector<std::string> OfferedItems(TqParamId id) const
    {
        const TqParameterInfo info = Info(id);
        std::vector<std::string> names;
        for (const TqEnumItem& item : std::span(info.EnumList, info.EnumCount)) {
            if (!info.EnumFilter || info.EnumFilter[(item.Value - 1) / 32] >> (item.Value - 1) % 32 & 1)
                names.push_back(item.Name);
        }
        return names;
    }

    TqHandle channel_ = 0;
};

TEST_F(Parameters, DefaultsFollowTheirInputsUntilSetAndBoundsAlways)
{
    Set(channel_, "standard", "ntsc");
    EXPECT_EQ(Int(channel_, "ImageWidth_Px"), 48);
    EXPECT_EQ(Int(channel_, "BufferSize.0"), 48 * 36);
    EXPECT_EQ(Info(TQ_ImageSizeX).Max, 48);

    Set(channel_, "ImageSizeY", "10");
    Set(channel_, "Standard", "119");
    Set(channel_, "ImageSizeX", "0x3E");
    Set(channel_, "ColorFormat", "RGB24");
    EXPECT_EQ(Int(channel_, "BufferPitch:0"), 188);
    EXPECT_EQ(Int(channel_, "BufferSize:0"), 1880);

    Set(channel_, "Standard", "NTSC");
    EXPECT_EQ(Int(channel_, "ImageSizeX"), 48);
    EXPECT_EQ(Int(channel_, "ImageSizeY"), 10);
}

TEST_F(Parameters, FiltersFollowConditionsAndDisplaceAnItemThatIsNoLongerAllowed)
{
    Set(channel_, "ColorFormat", "RGB24PL");
    EXPECT_THAT(OfferedItems(TQ_ColorFormat), ElementsAre("Y8", "RGB24", "RGB24PL"));
    EXPECT_NE(Info(TQ_BufferSize + 2).EnumFilter[0], 0u);

    Set(channel_, "Standard", "NTSC");
    EXPECT_THAT(OfferedItems(TQ_ColorFormat), ElementsAre("Y8", "RGB24"));
    EXPECT_EQ(Text(channel_, "ColorFormat"), "Y8");
    EXPECT_EQ(Info(TQ_BufferSize + 2).EnumFilter[0], 0u);
    EXPECT_EQ(Info(TQ_TargetFrameRate_Hz).EnumFilter[0], 0u);
    EXPECT_EQ(TqSetParamInt(channel_, TQ_ColorFormat, TQ_ColorFormat_RGB24PL), TQ_BAD_PARAMETER);
}

TEST_F(Parameters, RefusedSetsSayWhyAndChangeNothing)
{
    const std::tuple<const char*, const char*, TqStatus> cases[] = {
        {"ImageSizeX", "65", TQ_RANGE_ERROR},     {"ImageSizeX", "wide", TQ_INVALID_VALUE},
        {"Offset", "4294967296", TQ_RANGE_ERROR}, {"TargetFrameRate_Hz", "nan", TQ_INVALID_VALUE},
        {"ColorFormat", "Y16", TQ_INVALID_VALUE}, {"ImagePixelSize", "2", TQ_NOT_SUPPORTED},
        {"ElapsedGrab", "1", TQ_NOT_SUPPORTED},   {"SurfaceCount", "-1", TQ_RANGE_ERROR},
        {"Timeout", "-2", TQ_RANGE_ERROR},        {"SignalEvent:1", "9999", TQ_INVALID_VALUE},
        {"DriverIndex", "1", TQ_IN_USE},          {"BoardName", "none", TQ_NO_BOARD_FOUND},
        {"Cluster:0", "5", TQ_INVALID_HANDLE}};
    for (const auto& [name, value, status] : cases) {
        const std::string before = Text(channel_, name);
        EXPECT_EQ(TqSetParamNmStr(channel_, name, value), status) << name;
        EXPECT_EQ(Text(channel_, name), before) << name;
    }
    for (const char* name : {"Nothing", "WSTSet", "Geometry", "BufferSize:x", ""})
        EXPECT_EQ(TqSetParamNmInt(channel_, name, 1), TQ_BAD_PARAMETER) << name;
    for (const char* name : {"BufferSize:4", "BufferSize:-1", "ImageSizeX:1", "SignalEnable:13"})
        EXPECT_EQ(TqSetParamNmInt(channel_, name, 1), TQ_OUT_OF_BOUND) << name;
}

TEST_F(Parameters, ValuesConvertBetweenTypes)
{
    int32_t integer = 0;
    EXPECT_EQ(Int(channel_, "TargetFrameRate_Hz"), 26);
    EXPECT_EQ(Text(channel_, "TargetFrameRate_Hz"), "25.5");
    EXPECT_EQ(TqGetParamInt(channel_, TQ_CamFile, &integer), TQ_INVALID_VALUE);
    EXPECT_EQ(TqGetParamInt(channel_, TQ_NO_PARAM_ID, &integer), TQ_BAD_PARAMETER);
    char text[4] = "old";
    EXPECT_EQ(TqGetParamStr(channel_, TQ_ChannelState, text, sizeof text), TQ_OVERFLOW);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(TqGetParamStr(channel_, TQ_Standard, text, sizeof text), TQ_OK);
    EXPECT_STREQ(text, "PAL");
}

TEST_F(Parameters, EnumerationListsTheModelFirstAndCollectionsAsSuch)
{
    using Listing = std::pair<TqHandle, std::vector<TqParameterInfo>>;
    Listing listing{channel_, {}};
    const auto collect = [](int ordinal, TqParameterInfo* info, void* context) {
        auto& [channel, records] = *static_cast<Listing*>(context);
        EXPECT_EQ(ordinal, std::ssize(records));
        EXPECT_EQ(Int(channel, "DriverIndex"), 0);
        records.push_back(*info);
    };
    ASSERT_EQ(TqEnumerateParameters(channel_, collect, &listing), TQ_OK);

    const auto find = [&](std::string_view name) {
        return std::ranges::find(listing.second, name, &TqParameterInfo::Name);
    };
    EXPECT_LT(find("ShortAddress"), find("DriverIndex"));
    EXPECT_EQ(find("BufferSize")->Type, TQ_TYPE_INTEGER_COLLECTION);
    EXPECT_EQ(find("BufferSize.1")->ID, TQ_NO_PARAM_ID);
    EXPECT_EQ(find("SignalEnable")->Type, TQ_TYPE_ENUM_COLLECTION);
    EXPECT_EQ(find("ChannelState")->Level, 0x81u);
    EXPECT_EQ(Info(TQ_BufferSize + 1).Type, TQ_TYPE_INTEGER);
    EXPECT_EQ(Info(TQ_SignalEnable + 1).Type, TQ_TYPE_ENUM);
}

TEST_F(Parameters, BoardLevelValuesAreTheBoardsAndRulesRewriteWhatWasSet)
{
    const TqHandle other = NewChannel("Y");
    Set(channel_, "Gain:1", "7");
    EXPECT_EQ(Int(TQ_BOARD, "Gain:1"), 7);
    EXPECT_EQ(Int(other, "TotalGain"), 107);
    EXPECT_EQ(Int(TQ_BOARD + 1, "Gain:1"), 100);

    for (const auto& [asker, answer] :
         {std::pair{"SECOND", "GRANTED"}, {"FIRST", "REFUSED"}, {"SECOND", "GRANTED"}}) {
        Set(TQ_BOARD, "Request", asker);
        EXPECT_EQ(Text(TQ_BOARD, "Request"), answer);
    }
}

TEST_F(Parameters, ALimitThatTheBoardHoldsIsReadAgainBeforeAValueIsJudged)
{
    EXPECT_EQ(TqSetParamNmInt(channel_, "Boost", 150), TQ_RANGE_ERROR);
    Set(TQ_BOARD, "Gain:1", "200");
    EXPECT_EQ(TqSetParamNmInt(channel_, "Boost", 150), TQ_OK);
    Set(TQ_BOARD, "Gain:1", "100");
    EXPECT_EQ(TqSetParamNmInt(channel_, "Boost", 120), TQ_RANGE_ERROR);
    EXPECT_EQ(Int(channel_, "Boost"), 100) << "held to the limit that it has now";
}

TEST_F(Parameters, OnlyDirtyCodesAreSentAgain)
{
    Set(channel_, "Connector", "Y");
    EXPECT_THAT(TakeCodes(), IsEmpty());
    Set(channel_, "ChannelState", "READY");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0x5E2, 256}, Words{kCommandsDoneMark}, Words{0x01010000, 64},
                                         Words{0x0FF5, 1}));
    const int32_t signature = Int(TQ_BOARD, "Signature:1");
    EXPECT_GT(signature, 0);

    Set(channel_, "ImageSizeX", "32");
    Set(channel_, "Offset", "-1");
    Set(channel_, "Offset", "-1");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0x0FF5, 0xF01}));
    Set(channel_, "ChannelState", "READY");
    EXPECT_THAT(TakeCodes(), ElementsAre(Words{0x01010000, 32}));
    EXPECT_NE(Int(TQ_BOARD, "Signature:1"), signature);

    EXPECT_EQ(TqSetParamNmInt(channel_, "Offset", 16), TQ_RANGE_ERROR);
    EXPECT_THAT(TakeCodes(), IsEmpty());
}

TEST_F(Parameters, SequencesAreLaidOutAgainWhenOneIsEnabledAndMustFit)
{
    Set(channel_, "ChannelState", "READY");
    EXPECT_EQ(Int(channel_, "LongAddress"), -1);
    TakeCodes();

    Set(channel_, "UseLong", "1");
    Set(channel_, "ChannelState", "READY");
    std::vector<Words> codes = TakeCodes();
    codes.resize(2);
    EXPECT_THAT(codes, ElementsAre(Words{0x5E1, 1, 2, 3}, Words{0x5E2, 4}));

    Set(channel_, "UseLong", "2");
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(TqSetParamInt(channel_, TQ_ChannelState, TQ_ChannelState_READY), TQ_INTERNAL_ERROR);
    EXPECT_EQ(Text(channel_, "ChannelState"), "IDLE");
}

TEST_F(Parameters, CameraFilesApplyInOrderAndStopAtTheFirstRefusal)
{
    const std::filesystem::path cameras = root_.Path() / "cameras";
    WriteFile(cameras / "Maker/Small.cam",
              "; Title\r\n\r\nImageSizeX=16 ; narrow\r\n BufferPitch:0 = 100\r\nColorFormat = rgb24");
    Set(channel_, "CamFile", "Small.cam");
    EXPECT_EQ(Int(channel_, "BufferSize"), 1200);
    EXPECT_EQ(Text(channel_, "ColorFormat"), "RGB24");

    const std::pair<const char*, TqStatus> cases[] = {{"ImageSizeX = 99\nOffset = 3", TQ_RANGE_ERROR},
                                                      {"Unknown = 1", TQ_BAD_PARAMETER},
                                                      {"no value", TQ_INVALID_VALUE},
                                                      {"camfile = Bad.cam", TQ_NOT_SUPPORTED}};
    for (const auto& [content, status] : cases) {
        WriteFile(cameras / "Bad.cam", content);
        EXPECT_EQ(TqSetParamStr(channel_, TQ_CamFile, (cameras / "Bad.cam").c_str()), status) << content;
    }
    for (const char* name : {"Missing.cam", "Maker", ""})
        EXPECT_EQ(TqSetParamStr(channel_, TQ_CamFile, name), TQ_FILE_NOT_FOUND) << name;
    EXPECT_EQ(Int(channel_, "Offset"), 0);
    EXPECT_EQ(Text(channel_, "CamFile"), "Small.cam");
}

TEST_F(Parameters, ACameraFileThatCannotBeUsedIsLoggedWithWhereAndWhy)
{
    namespace fs = std::filesystem;
    const fs::path cameras = root_.Path() / "cameras";
    const fs::path log = root_.Path() / "Tessacq.log";
    fs::create_directories(cameras / "Maker/Folder.cam");
    ASSERT_EQ(mkfifo((cameras / "Maker/Fifo.cam").c_str(), 0600), 0);
    WriteFile(cameras / "Garbage.cam",
              "; Title\nImageSizeX = 16\n\x01\x7F\xFE\tgarbage\r\nBufferPitch = 1\n");
    WriteFile(cameras / "Refused.cam", "ImageSizeX = 99");
    ASSERT_EQ(TqSetParamStr(TQ_CONFIGURATION, TQ_ErrorLog, log.c_str()), TQ_OK);

    const struct {
        std::string name;
        TqStatus status;
        std::string logged;
    } cases[] = {
        {"Fifo", TQ_FILE_NOT_FOUND,
         "the camera file " + (cameras / "Maker/Fifo.cam").string() + " cannot be read (not a regular file)"},
        {"Folder.cam", TQ_FILE_NOT_FOUND,
         "the camera file " + (cameras / "Maker/Folder.cam").string() + " cannot be read (Is a directory)"},
        {(cameras / "Maker/Fifo.cam").string(), TQ_FILE_NOT_FOUND,
         "Fifo.cam cannot be read (not a regular file)"},
        {"Missing.cam", TQ_FILE_NOT_FOUND,
         "there is no camera file 'Missing.cam' in " + cameras.string() + " or below it"},
        {"Garbage", TQ_INVALID_VALUE,
         "the camera file " + (cameras / "Garbage.cam").string() +
             ", line 3: '\\x01\\x7F\\xFE\\x09garbage' is not of the form Name = Value: Invalid Value (-13)"},
        {"Refused.cam", TQ_RANGE_ERROR,
         "the camera file " + (cameras / "Refused.cam").string() +
             ", line 1: 'ImageSizeX = 99' is refused: Value not in range (-14)"},
    };
    for (const auto& [name, status, logged] : cases) {
        EXPECT_EQ(TqSetParamStr(channel_, TQ_CamFile, name.c_str()), status) << name;
        EXPECT_THAT(fs::exists(log) ? ReadFile(log) : "", ::testing::HasSubstr(logged)) << name;
        fs::remove(log);
    }
}

TEST(ParameterNames, MeanWhatTheTablesSayNowInAnySpelling)
{
    struct Object : Driver::CDualParameterMgr {};
    Object object;
    Driver::CIntegerParameter first;
    Driver::CIntegerParameter second;
    const Driver::StaticAttributes attributes{0, TQ_LEVEL_SELECT};
    const int alpha = object.AddUnnumbered("Alpha", attributes, first);

    for (const char* spelling : {"alpha", "ALPHA", "alpha", "aLpHa"})
        EXPECT_EQ(object.Locate(std::string_view(spelling)).index, alpha) << spelling;
    EXPECT_EQ(object.Locate(std::string_view("Alpha:3")).element, 3u);
    EXPECT_EQ(object.Locate(std::string_view("alpha:3")).index, alpha);

    // A name that meant nothing is looked up again once the object has it.
    EXPECT_EQ(object.Locate(std::string_view("Beta")).index, Driver::kNoParameter);
    const int beta = object.AddUnnumbered("beta", attributes, second);
    EXPECT_EQ(object.Locate(std::string_view("Beta")).index, beta);
    EXPECT_EQ(object.Locate(std::string_view("alpha")).index, alpha);
}

} // namespace
} // namespace Testing
