#include "sim/boards/BoardTable.h"

#include "protocol/VideoBridgeRequests.h"
#include "sim/boards/bt878/JaskBoard.h"
#include "sim/boards/corvex/CorvexBoard.h"
#include "sim/boards/corvex/FirstCorvexBoard.h"
#include "sim/boards/v3/V3Board.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"
#include "sim/boards/zanthe/ZantheBoard.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Sim {
namespace {

/// Adds a board for each V3 record where the family stands in the list, before the Zanthe boards.
std::vector<BoardType> WithV3Types(std::vector<BoardType> types)
{
    auto at = std::ranges::find(types, "ebon", &BoardType::name);
    for (const Protocol::V3::BoardRecord& record : Protocol::V3::kBoards) {
        at = types.insert(at, {record.name, std::string("Vantor ") + record.title, record.name,
                               MakeBoard<V3::V3Board>(std::cref(record))});
        ++at;
    }
    return types;
}

} // namespace

const std::vector<BoardType>& BoardTypes()
{
    // Name, description, core, factory; then the node's name and sharing, where they are unusual.
    static const std::vector<BoardType> types = WithV3Types({
        // Pellian boards on the Bt878
        {"oldane", "Pellian Oldane", "pellianquelt", MakeBoard<OldaneBoard>(), "", true},
        {"quelt2", "Pellian Quelt 2", "pellianquelt", MakeBoard<Quelt2Board>(), "", true},
        {"quelt3i", "Pellian Quelt 3I", "pellianquelt", MakeBoard<Quelt3IBoard>(), "", true},
        {"ombrel", "Pellian Ombrel", "pellianquelt", MakeBoard<OmbrelBoard>(), "", true},
        {"kibbet4", "Kibbet 4", "pellianquelt", MakeBoard<Kibbet4Board>(), "", true},
        {"jask", "Pellian Jask", "pellianquelt", MakeBoard<JaskBoard>(), "", true},

        // Pellian video-bridge boards
        {"wardel", "Pellian Wardel", "wardel",
         MakeBoard<VideoBridge::VideoBridgeBoard>(Protocol::VideoBridge::kWardel)},
        {"talvo", "Pellian Talvo", "wardel",
         MakeBoard<VideoBridge::VideoBridgeBoard>(Protocol::VideoBridge::kTalvo), "talvo"},

        // Vantor Zanthe boards
        {"ebon", "Vantor Ebon", "ebon", MakeBoard<Zanthe::ZantheBoard>(Zanthe::kEbon)},
        {"wenn", "Vantor Wenn", "wenn", MakeBoard<Zanthe::ZantheBoard>(Zanthe::kWenn)},

        // Corvex 2G and 3G boards
        {"cfa", "Corvex Rapidko CFA PCIe", "cxcfae",
         MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("cfa"))},
        {"quillo", "Corvex Quillo", "cxquillo", MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("quillo"))},
        {"fenn", "Corvex Fenn", "cxb1", MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("fenn"))},
        {"osker", "Corvex Osker", "cxfm1", MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("osker"))},
        {"tolvane", "Corvex Tolvane", "cxb2", MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("tolvane"))},
        {"vandel", "Corvex Vandel", "cxvandel", MakeBoard<Corvex::CorvexBoard>(Corvex::ModelNamed("vandel"))},

        // First-generation Corvex boards, and the variants of their device ids
        {"tarn", "Corvex Tarn", "cxtarn",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("tarn"))},
        {"dravo", "Corvex Dravo 2", "cxdravo",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("dravo"))},
        {"tintara", "Rapidko Tintara", "cxtntra",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("tintara"))},
        {"tarn-cp", "Corvex Tarn cPCI", "cxtarn",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("tarn-cp"))},
        {"dravo-1", "Corvex Dravo", "cxdravo",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("dravo-1"))},
        {"dravo-cp", "Corvex Dravo 2 cPCI", "cxdravo",
         MakeBoard<Corvex::FirstCorvexBoard>(Corvex::FirstModelNamed("dravo-cp"))},
    });
    return types;
}

const BoardType& FindBoardType(std::string_view name)
{
    for (const BoardType& type : BoardTypes()) {
        if (type.name == name)
            return type;
    }
    throw std::invalid_argument("unknown board '" + std::string(name) + "'");
}

std::vector<const BoardType*> ParseBoardList(std::string_view list)
{
    std::vector<const BoardType*> types;
    while (!list.empty()) {
        const std::string_view name = list.substr(0, list.find(','));
        types.push_back(&FindBoardType(name));
        list.remove_prefix(std::min(name.size() + 1, list.size()));
    }
    return types;
}

} // namespace Sim
