// The board families of this build. A family fills in the create functions of its rows.
#include "channels/Families.h"

#include "boards/BoardKinds.h"
#include "boards/video/pellian/ChannelPellian.h"
#include "boards/video/pellian/FilterDevice.h"
#include "boards/video/v3/V3Families.h"
#include "boards/video/video-bridge/BoardPellianTalvo.h"
#include "boards/video/video-bridge/BoardPellianWardel.h"
#include "boards/video/video-bridge/ChannelPellianTalvo.h"
#include "boards/video/video-bridge/ChannelPellianWardel.h"
#include "boards/video/zanthe/BoardEbon.h"
#include "boards/video/zanthe/BoardWenn.h"
#include "boards/video/zanthe/ChannelEbon.h"
#include "boards/video/zanthe/ChannelWenn.h"

#include <algorithm>

namespace Driver {
namespace {

std::shared_ptr<BoardEnumerator> OpenFilterDevice()
{
    return std::make_shared<CFilterDevice>();
}

constexpr std::shared_ptr<BoardEnumerator> (*kOpenFilterDevice)() = OpenFilterDevice;

template <size_t first, size_t second, size_t third>
constexpr std::array<BoardProbe, first + second + third> Joined(const std::array<BoardProbe, first>& a,
                                                                const std::array<BoardProbe, second>& b,
                                                                const std::array<BoardProbe, third>& c)
{
    std::array<BoardProbe, first + second + third> all{};
    std::ranges::copy(b, std::ranges::copy(a, all.begin()).out);
    std::ranges::copy(c, all.begin() + first + second);
    return all;
}

// clang-format off
constexpr auto kProbes = Joined(
    // Vantor Zanthe generation
    std::array<BoardProbe, 2>{{
        {"EbonBoard", 6, CreateBoard<CBoardEbon>},
        {"WennBoard", 11, CreateBoard<CBoardWenn>},
    }},
    // Vantor V3, one for each board record
    V3Families::kProbes,
    // Video bridge
    std::array<BoardProbe, 2>{{
        {"PellianWardelBoard", 27, CreateBoard<CBoardPellianWardel>},
        {"PellianTalvoBoard", 28, CreateBoard<CBoardPellianTalvo>},
    }});
// clang-format on

using Create = decltype(ChannelModelRow::create);

// Pellian Quelt
constexpr Create kPellian = CreateChannel<CChannelPellian>;
// Vantor Zanthe generation
constexpr Create kZanthe = CreateChannel<CChannelZanthe>;
constexpr Create kEbon = CreateChannel<CChannelEbon>;
constexpr Create kWenn = CreateChannel<CChannelWenn>;
// Video bridge
constexpr Create kWardel = CreateChannel<CChannelPellianWardel>;
constexpr Create kTalvo = CreateChannel<CChannelPellianTalvo>;

// Programs pass these indexes to TqCreate, so a row never moves. The V3 boards' rows are left empty here:
// each record names its row (channelModelRow), and WithChannelRows fills it at compile time.
// clang-format off
constexpr std::array<ChannelModelRow, 46> kOtherChannelModels = {{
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
    /* 24 */ {}, {}, {}, // the prell, corrin and orvane records' rows, which WithChannelRows fills below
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
}};
// clang-format on

constexpr auto kChannelModelTable =
    V3Families::WithChannelRows(kOtherChannelModels, std::make_index_sequence<Protocol::V3::kBoardCount>());

} // namespace

const Families& InstalledFamilies()
{
    static constexpr Families kFamilies{kOpenFilterDevice, kProbes, kChannelModelTable};
    return kFamilies;
}

} // namespace Driver
