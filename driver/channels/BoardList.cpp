#include "channels/BoardList.h"

namespace Driver {

BoardList::~BoardList()
{
    for (; !boards_.empty(); boards_.pop_back())
        boards_.back()->Close();
}

TqStatus BoardList::Add(BoardPtr board, const std::function<TqStatus()>& open)
{
    if (boards_.size() == kMaxBoards)
        return TQ_NO_MORE_RESOURCES;
    TQ_TRY(board->SetBoardIndex(static_cast<uint32_t>(boards_.size())));
    boards_.push_back(board);
    const TqStatus status = Guarded(open);
    if (status != TQ_OK) {
        board->Close();
        boards_.pop_back();
    }
    return status;
}

CHandleTable<CQelCam2000Board, kMaxBoards>& BoardTable()
{
    static auto* table = new CHandleTable<CQelCam2000Board, kMaxBoards>;
    return *table;
}

} // namespace Driver
