// The three boards that the scripted driver has unless a test says otherwise.
#include "support/studio/scripted/Script.h"

namespace Testing::Script {
namespace {

using Parameters = std::vector<Parameter>;

constexpr std::uint32_t kAdjustLive = TQ_LEVEL_ADJUST | TQ_LEVEL_REACTIVE;
constexpr std::uint32_t kPrimaryLive = kAdjustLive | TQ_LEVEL_PRIMARY;
constexpr int kLineCount = 4;

Parameters Join(std::initializer_list<Parameters> groups)
{
    Parameters all;
    for (const Parameters& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

Parameters Identity(const std::string& name, int serialNumber, int type, const std::string& camFileBoardName,
                    const std::vector<int>& connectors)
{
    constexpr auto category = TQ_CategoryList_Board_Information;
    const std::string identifier = name + '_' + std::to_string(serialNumber);
    return {
        Text(TQ_BoardName, identifier).In(category).ReadOnly(),
        Text(TQ_BoardIdentifier, identifier).In(category).ReadOnly(),
        Text(TQ_NameBoard, "").In(category),
        Integer(TQ_SerialNumber, serialNumber).In(category).ReadOnly(),
        Integer(TQ_PciPosition, serialNumber % 10).In(category).ReadOnly(),
        Enum(TQ_BoardType, type).In(category).ReadOnly(),
        Text(TQ_EvolutionNumber, "1").In(category).ReadOnly(),
        Text(TQ_CamFileBoardName, camFileBoardName).ReadOnly(),
        Enum(TQ_BoardTopology, TQ_BoardTopology_UNIFORM).Only({TQ_BoardTopology_UNIFORM}).In(category),
        Enum(TQ_Connector, connectors.front()).Only(connectors).In(TQ_CategoryList_Board_Linkage),
        Enum(TQ_CategoryList, 1).ReadOnly(),
    };
}

Parameters InputsAndOutputs()
{
    const std::vector<Item> configurations{{"FREE", 1}, {"SOFT", 2}};
    const std::vector<Item> styles{{"TTL", 1}, {"ISO", 2}};
    Parameters lines{
        Enum(TQ_InputConfig, 1, configurations),
        Enum(TQ_InputFunction, TQ_InputFunction_FREE).ReadOnly(),
        Enum(TQ_InputState, TQ_InputState_LOW).ReadOnly(),
        Enum(TQ_InputStyle, 1, styles),
        Enum(TQ_InputPinName, 1, {{"IN", 1}}).ReadOnly(),
        Enum(TQ_OutputConfig, 1, configurations),
        Enum(TQ_OutputFunction, TQ_OutputFunction_FREE).ReadOnly(),
        Enum(TQ_OutputState, TQ_InputState_LOW).Only({TQ_InputState_LOW, TQ_InputState_HIGH}),
        Enum(TQ_OutputStyle, 1, styles),
        Enum(TQ_OutputPinName, 1, {{"OUT", 1}}).ReadOnly(),
        Enum(TQ_ConnectorName, 1, {{"SYSTEM", 1}}).ReadOnly(),
    };
    for (Parameter& line : lines)
        line = std::move(line).Elements(kLineCount).In(TQ_CategoryList_Input_Output_Control);
    return lines;
}

Parameters Acquisition(int width, int height, int colorFormat)
{
    constexpr auto cluster = TQ_CategoryList_Cluster;
    constexpr auto trigger = TQ_CategoryList_Trigger_Control;
    constexpr auto control = TQ_CategoryList_Acquisition_Control;
    return {
        Enum(TQ_ChannelState, TQ_ChannelState_IDLE).In(TQ_CategoryList_Channel_Management),
        Text(TQ_CamFile, "").In(TQ_CategoryList_Camera_Specification, TQ_LEVEL_SELECT),
        Integer(TQ_SurfaceCount, 0).Range(0, 4096).In(cluster),
        Enum(TQ_ClusterMode, TQ_ClusterMode_AUTO).In(cluster),
        Enum(TQ_ColorFormat, colorFormat).In(cluster, TQ_LEVEL_SELECT),
        Integer(TQ_ImageSizeX, width).Range(1, 65535).In(cluster, TQ_LEVEL_ADJUST),
        Integer(TQ_ImageSizeY, height).Range(1, 65535).In(cluster, TQ_LEVEL_ADJUST),
        Enum(TQ_ImageFlipY, TQ_ImageFlipY_OFF).In(cluster, TQ_LEVEL_ADJUST),
        Enum(TQ_TrigMode, TQ_TrigMode_IMMEDIATE).In(trigger, TQ_LEVEL_SELECT),
        Enum(TQ_NextTrigMode, TQ_NextTrigMode_SAME).In(trigger, TQ_LEVEL_SELECT),
        Enum(TQ_ForceTrig, TQ_ForceTrig_TRIG).In(trigger, TQ_LEVEL_EXPERT | TQ_LEVEL_REACTIVE),
        Integer(TQ_SeqLength_Fr, -1).Range(-1, 65535).In(control, TQ_LEVEL_ADJUST | TQ_LEVEL_PRIMARY),
        Float(TQ_FrameRate_Hz, 25.0).In(control).ReadOnly(),
        Integer(TQ_AcqTimeout_ms, 10000).In(TQ_CategoryList_Exception_Management),
    };
}

Parameters Exposure()
{
    constexpr auto category = TQ_CategoryList_Exposure_Control;
    return {
        Integer(TQ_ExposureDuration, 1000).Range(1, 20000000).In(category, kPrimaryLive),
        Integer(TQ_ExposureDurationMin, 10).In(category).ReadOnly(),
        Integer(TQ_ExposureDurationMax, 100000).In(category).ReadOnly(),
    };
}

Parameters Window(int width, int height)
{
    constexpr auto category = TQ_CategoryList_Grabber_Timing;
    return {
        Enum(TQ_WindowMode, TQ_WindowMode_FULL).In(category, TQ_LEVEL_SELECT),
        Integer(TQ_WindowSizeX_Px, width).Range(1, 65535).In(category, TQ_LEVEL_ADJUST),
        Integer(TQ_WindowSizeY_Ln, height).Range(1, 65535).In(category, TQ_LEVEL_ADJUST),
        Integer(TQ_WindowOrgX_Px, 0).Range(0, 65535).In(category, TQ_LEVEL_ADJUST),
        Integer(TQ_WindowOrgY_Ln, 0).Range(0, 65535).In(category, TQ_LEVEL_ADJUST),
        Enum(TQ_HorizontalMirror, TQ_ImageFlipY_OFF).In(TQ_CategoryList_Cluster, TQ_LEVEL_ADJUST),
        Integer(TQ_WindowOrgX, 0).Elements(4),
        Integer(TQ_WindowOrgY, 0).Elements(4),
        Integer(TQ_WindowWidth, 0).Elements(4),
        Integer(TQ_WindowHeight, 0).Elements(4),
    };
}

Parameters InCategory(std::uint32_t category, Parameters parameters)
{
    for (Parameter& parameter : parameters)
        parameter = std::move(parameter).In(category, kAdjustLive);
    return parameters;
}

Parameters LookupTables()
{
    return InCategory(TQ_CategoryList_Look_Up_Tables,
                      {
                          Enum(TQ_LUT_Method, TQ_LUT_Method_RESPONSE_CONTROL),
                          Float(TQ_LUT_Contrast, 1.0).Elements(4),
                          Float(TQ_LUT_Brightness, 0.0).Elements(4),
                          Float(TQ_LUT_Visibility, 0.0).Elements(4),
                          Enum(TQ_LUT_Negative, TQ_LUT_Negative_FALSE).Elements(4),
                          Float(TQ_LUT_Emphasis, 0.0).Elements(4),
                          Float(TQ_LUT_SlicingLevel, 0.5).Elements(4),
                          Float(TQ_LUT_SlicingBand, 0.5).Elements(4),
                          Float(TQ_LUT_LightResponse, 0.75).Elements(4),
                          Float(TQ_LUT_BandResponse, 0.5).Elements(4),
                          Float(TQ_LUT_DarkResponse, 0.25).Elements(4),
                          Integer(TQ_LUT_UseIndex, 0).Range(0, 32),
                          Integer(TQ_LUT_StoreIndex, 0).Range(0, 32),
                          Integer(TQ_LUT_InDataWidth, 8).ReadOnly(),
                          Integer(TQ_LUT_OutDataWidth, 8).ReadOnly(),
                          Integer(TQ_LUT__Data, 0),
                      });
}

Parameters WhiteBalance()
{
    return InCategory(TQ_CategoryList_White_Balance, {
                                                         Enum(TQ_WBO_Mode, TQ_WBO_Mode_NONE),
                                                         Enum(TQ_WBO_Status, TQ_WBO_Status_OK).ReadOnly(),
                                                         Integer(TQ_WBO_GainR, 1000).Range(1000, 10000),
                                                         Integer(TQ_WBO_GainG, 1000).Range(1000, 10000),
                                                         Integer(TQ_WBO_GainB, 1000).Range(1000, 10000),
                                                         Integer(TQ_WBO_OrgX, 0).Range(0, 65535),
                                                         Integer(TQ_WBO_OrgY, 0).Range(0, 65535),
                                                         Integer(TQ_WBO_Width, 256).Range(1, 65535),
                                                         Integer(TQ_WBO_Height, 128).Range(1, 65535),
                                                         Integer(TQ_WBOStatus8839, 0),
                                                         Integer(TQ_WBOStatus8840, 0),
                                                         Integer(TQ_WBOStatus8842, 0),
                                                         Integer(TQ_WBOStatus9780, 0),
                                                     });
}

Parameters Bayer()
{
    return InCategory(TQ_CategoryList_Camera_Features,
                      {
                          Enum(TQ_CfaPattern, 1, {{"GB", 1}, {"BG", 2}, {"RG", 3}, {"GR", 4}}),
                          Enum(TQ_CfaDecoding, 2, {{"LUMINANCE", 1}, {"COLOR", 2}}),
                      });
}

Parameters ShadingCorrection()
{
    return InCategory(TQ_CategoryList_Grabber_Conditioning, {
                                                                Float(TQ_SHC_Dark, 0.0).Elements(3),
                                                                Float(TQ_SHC_Light, 1.0).Elements(3),
                                                                Integer(TQ_SHC_UseIndex, 0).Range(0, 1),
                                                                Integer(TQ_SHC_StoreIndex, 0).Range(0, 1),
                                                                Integer(TQ_SHC_OutDataWidth, 8).ReadOnly(),
                                                                Integer(TQ_SHC_DarkBackground, 0),
                                                                Integer(TQ_SHC_LightBackground, 0),
                                                            });
}

Parameters LineScan()
{
    constexpr auto category = TQ_CategoryList_Acquisition_Control;
    return {
        Enum(TQ_ScanMode, 1, {{"WEB", 1}, {"PAGE", 2}}).In(category, TQ_LEVEL_SELECT),
        Integer(TQ_LinesPerPage, 1000).Range(1, 65535).In(category, TQ_LEVEL_ADJUST | TQ_LEVEL_PRIMARY),
        Integer(TQ_LinesToAcquire, -1).In(category, TQ_LEVEL_ADJUST),
        Integer(TQ_Setting2916, 2),
        Integer(TQ_Setting3406, -1),
        Integer(TQ_Setting3408, -1),
    };
}

} // namespace

Board VideoBoard()
{
    constexpr auto conditioning = TQ_CategoryList_Grabber_Conditioning;
    return {
        Identity("QUELT2", 1001, TQ_BoardType_PELLIAN_QUELT2, "Pellian Quelt 2",
                 {TQ_Connector_VID1, TQ_Connector_VID2, TQ_Connector_VID3, TQ_Connector_VID4}),
        Join({Acquisition(768, 576, TQ_ColorFormat_RGB24),
              {Enum(TQ_Standard, TQ_Standard_PAL).In(TQ_CategoryList_Camera_Specification, TQ_LEVEL_SELECT),
               Integer(TQ_Gain, 0).Range(-1000, 1000).In(conditioning, kPrimaryLive),
               Integer(TQ_Offset, 0).Range(-1000, 1000).In(conditioning, kPrimaryLive)}})};
}

Board AreaScanBoard()
{
    // The registry has no type for a board that the driver library does not drive.
    constexpr int kFenn = 100;
    return {Join({Identity("FENN", 2002, kFenn, "Corvex Fenn", {TQ_Connector_A, TQ_Connector_B}),
                  {Enum(TQ_BoardType, kFenn, {{"CORVEX_FENN", kFenn}})
                       .In(TQ_CategoryList_Board_Information)
                       .ReadOnly()},
                  InputsAndOutputs()}),
            Join({Acquisition(640, 480, TQ_ColorFormat_BAYER8), Exposure(), Window(640, 480), Bayer(),
                  WhiteBalance(), LookupTables()})};
}

Board LineScanBoard()
{
    return {Identity("TINTARA", 3003, TQ_BoardType_TINTARA, "Corvex Tintara", {TQ_Connector_X}),
            Join({Acquisition(1024, 1000, TQ_ColorFormat_RGB24), Exposure(), LineScan(), ShadingCorrection(),
                  LookupTables()})};
}

} // namespace Testing::Script
