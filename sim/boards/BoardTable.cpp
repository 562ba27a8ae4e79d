#include "sim/boards/BoardTable.h"

namespace Sim {

const std::vector<BoardType>& BoardTypes()
{
    // Name, description, core, factory; then the node's name and sharing, where they are unusual.
    static const std::vector<BoardType> types = {
        // Pellian boards on the Bt878

        // Pellian video-bridge boards

        // Vantor V3 boards

        // Vantor Zanthe boards

        // Corvex 2G and 3G boards

        // First-generation Corvex boards
    };
    return types;
}

const BoardType* FindBoardType(std::string_view name)
{
    for (const BoardType& type : BoardTypes()) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

} // namespace Sim
