#include "channels/BoardSelection.h"

#include "channels/BoardList.h"

namespace Driver {
namespace {

constexpr StaticAttributes kSelection{TQ_CategoryList_Board_Linkage, TQ_LEVEL_SELECT | TQ_LEVEL_READ_ONLY,
                                      true};

std::string ReadAsText(CBoard& board, TqParamId id)
{
    std::string text;
    board.GetStr(board.FindParamById(id), text);
    return text;
}

BoardPtr FindBoard(TqParamId id, const CParameter& value)
{
    std::string wanted;
    value.GetStr(wanted);
    for (uint32_t index = 0; BoardPtr board = BoardTable().GetSlot(index); ++index) {
        if (EqualsNoCase(ReadAsText(*board, id), wanted))
            return board;
    }
    return nullptr;
}

} // namespace

BoardSelection::BoardSelection(CParameterManager& owner, const BoardPtr& current, Select select)
    : current_(current), select_(std::move(select))
{
    Add(owner, TQ_DriverIndex, driverIndex_);
    Add(owner, TQ_PciPosition, pciPosition_);
    Add(owner, TQ_BoardName, name_);
    Add(owner, TQ_BoardIdentifier, identifier_);
}

void BoardSelection::Add(CParameterManager& owner, TqParamId id, CParameter& parameter)
{
    const auto set = [this, id](CParameter& value, uint32_t) {
        const BoardPtr board = FindBoard(id, value);
        return board ? select_(board) : TQ_NO_BOARD_FOUND;
    };
    const auto get = [this, id](CParameter& value, uint32_t) {
        return current_ ? value.Assign(std::string_view(ReadAsText(*current_, id))) : TQ_OK;
    };
    owner.AddStatic(id, kSelection, parameter, CParameterBinder{set, get}.RestoringOnRefusal());
}

} // namespace Driver
