// The board families of this build. A family fills in the create functions of its rows.
#include "channels/Families.h"

#include "boards/video/pellian/ChannelPellian.h"
#include "boards/video/pellian/FilterDevice.h"
#include "boards/video/v3/BoardVantorCorrin.h"
#include "boards/video/v3/BoardVantorOrvane.h"
#include "boards/video/v3/BoardVantorPrell.h"
#include "boards/video/v3/ChannelVantorCorrin.h"
#include "boards/video/v3/ChannelVantorOrvane.h"
#include "boards/video/v3/ChannelVantorPrell.h"
#include "boards/video/video-bridge/BoardPellianTalvo.h"
#include "boards/video/video-bridge/BoardPellianWardel.h"
#include "boards/video/video-bridge/ChannelPellianTalvo.h"
#include "boards/video/video-bridge/ChannelPellianWardel.h"
#include "boards/video/zanthe/BoardEbon.h"
#include "boards/video/zanthe/BoardWenn.h"
#include "boards/video/zanthe/ChannelEbon.h"
#include "boards/video/zanthe/ChannelWenn.h"

namespace Driver {
namespace {

std::shared_ptr<BoardEnumerator> OpenFilterDevice()
{
    return std::make_shared<CFilterDevice>();
}

constexpr std::shared_ptr<BoardEnumerator> (*kOpenFilterDevice)() = OpenFilterDevice;

// clang-format off
constexpr BoardProbe kProbes[] = {
    // Vantor Zanthe generation
    {"EbonBoard", 6, CreateBoard<CBoardEbon>},
    {"WennBoard", 11, CreateBoard<CBoardWenn>},
    // Vantor V3
    {"PrellBoard", 23, CreateBoard<CBoardVantorPrell>},
    {"CorrinBoard", 24, CreateBoard<CBoardVantorCorrin>},
    {"OrvaneBoard", 25, CreateBoard<CBoardVantorOrvane>},
    // Video bridge
    {"PellianWardelBoard", 27, CreateBoard<CBoardPellianWardel>},
    {"PellianTalvoBoard", 28, CreateBoard<CBoardPellianTalvo>},
};
// clang-format on

using Create = decltype(ChannelModelRow::create);

// Pellian Quelt
constexpr Create kPellian = CreateChannel<CChannelPellian>;
// Vantor Zanthe generation
constexpr Create kZanthe = CreateChannel<CChannelZanthe>;
constexpr Create kEbon = CreateChannel<CChannelEbon>;
constexpr Create kWenn = CreateChannel<CChannelWenn>;
// Vantor V3
constexpr Create kPrell = CreateChannel<CChannelVantorPrell>;
constexpr Create kCorrin = CreateChannel<CChannelVantorCorrin>;
constexpr Create kOrvane = CreateChannel<CChannelVantorOrvane>;
// Video bridge
constexpr Create kWardel = CreateChannel<CChannelPellianWardel>;
constexpr Create kTalvo = CreateChannel<CChannelPellianTalvo>;

// Programs pass these indexes to TqCreate, so a row never moves.
// clang-format off
constexpr ChannelModelRow kChannelModelTable[46] = {
    /*  0 */ {"CHANNEL_", kModelFromBoard, 0, 0, kPellian},
    /*  1 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_X, kZanthe},
    /*  2 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_Y, kZanthe},
    /*  3 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_Z, kZanthe},
    /*  4 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_XBIS, kZanthe},
    /*  5 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_YBIS, kZanthe},
    /*  6 */ {"ZANTHE_", "Zanthe", 5, TQ_Connector_ZBIS, kZanthe},
    /*  7 */ {"EBON_", "Ebon", 6, TQ_Connector_X, kEbon},
    /*  8 */ {"EBON_", "Ebon", 6, TQ_Connector_Y, kEbon},
    /*  9 */ {"PELLIAN_QUELT2_", kModelFromBoard, 14, TQ_Connector_VID1, kPellian},
    /* 10 */ {"PELLIAN_QUELT2_", kModelFromBoard, 14, TQ_Connector_VID2, kPellian},
    /* 11 */ {"PELLIAN_QUELT2_", kModelFromBoard, 14, TQ_Connector_VID3, kPellian},
    /* 12 */ {"PELLIAN_QUELT2_", kModelFromBoard, 14, TQ_Connector_VID4, kPellian},
    /* 13 */ {nullptr, "EBON_CPCI", 10, TQ_Connector_CAM0},
    /* 14 */ {nullptr, "EBON_CPCI", 10, TQ_Connector_CAM1},
    /* 15 */ {nullptr, "EBON_CPCI", 10, TQ_Connector_CAM2},
    /* 16 */ {nullptr, "EBON_CPCI", 10, TQ_Connector_CAM3},
    /* 17 */ {nullptr, "RUVEL", 9, TQ_Connector_VID1},
    /* 18 */ {nullptr, "RUVEL", 9, TQ_Connector_VID2},
    /* 19 */ {nullptr, "RUVEL", 9, TQ_Connector_VID3},
    /* 20 */ {nullptr, "RUVEL", 9, TQ_Connector_VID4},
    /* 21 */ {"EBON_", "Ebon", 6, TQ_Connector_XBIS, kEbon},
    /* 22 */ {"EBON_", "Ebon", 6, TQ_Connector_YBIS, kEbon},
    /* 23 */ {"WENN_", "Wenn", 11, TQ_Connector_X, kWenn},
    /* 24 */ {"PRELL", "Prell", 23, TQ_Connector_X, kPrell},
    /* 25 */ {"CORRIN", "Corrin", 24, TQ_Connector_X, kCorrin},
    /* 26 */ {"ORVANE", "Orvane", 25, TQ_Connector_A, kOrvane},
    /* 27 */ {},
    /* 28 */ {"EBON_", "Ebon", 6, TQ_Connector_STEREOXY, kEbon},
    /* 29 */ {}, {}, {},
    /* 32 */ {"NULL", "Yorrel", 22, TQ_Connector_X1},
    /* 33 */ {"NULL", "Yorrel", 22, TQ_Connector_X2},
    /* 34 */ {"NULL", "Yorrel", 22, TQ_Connector_Y1},
    /* 35 */ {"NULL", "Yorrel", 22, TQ_Connector_Y2},
    /* 36 */ {},
    /* 37 */ {"PELLIAN_WARDEL", "PellianWardel", 27, TQ_Connector_VID1, kWardel},
    /* 38 */ {"PELLIAN_TALVO", "PellianTalvo", 28, TQ_Connector_VID1, kTalvo},
};
// clang-format on

} // namespace

const Families& InstalledFamilies()
{
    static constexpr Families kFamilies{kOpenFilterDevice, kProbes, kChannelModelTable};
    return kFamilies;
}

} // namespace Driver
