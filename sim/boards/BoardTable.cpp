#include "sim/boards/BoardTable.h"

#include "protocol/VideoBridgeRequests.h"
#include "sim/boards/video-bridge/VideoBridgeBoard.h"

#include <stdexcept>

namespace Sim {

const std::vector<BoardType>& BoardTypes()
{
    // Name, description, core, factory; then the node's name and sharing, where they are unusual.
    static const std::vector<BoardType> types = {
        // Pellian boards on the Bt878

        // Pellian video-bridge boards
        {"wardel", "Pellian Wardel", "wardel",
         MakeBoard<VideoBridge::VideoBridgeBoard>(Protocol::VideoBridge::kWardel)},
        {"talvo", "Pellian Talvo", "wardel",
         MakeBoard<VideoBridge::VideoBridgeBoard>(Protocol::VideoBridge::kTalvo), "talvo"},

        // Vantor V3 boards

        // Vantor Zanthe boards

        // Corvex 2G and 3G boards

        // First-generation Corvex boards
    };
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
