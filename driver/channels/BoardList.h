#pragma once

#include "channels/QelCam2000Board.h"

namespace Driver {

constexpr size_t kMaxBoards = 16;

/// Owns boards, in the order of their driver indexes, and closes them, newest first, when it goes.
class BoardList {
public:
    BoardList() = default;
    BoardList(const BoardList&) = delete;
    BoardList& operator=(const BoardList&) = delete;
    ~BoardList();

    /// Gives `board` the next index and keeps it if `open` then succeeds; otherwise closes it again.
    TqStatus Add(BoardPtr board, const std::function<TqStatus()>& open);

    size_t GetCount() const { return boards_.size(); }
    /// Null beyond the list.
    BoardPtr Get(size_t index) const { return index < boards_.size() ? boards_[index] : nullptr; }

private:
    std::vector<BoardPtr> boards_;
};

/// The boards of the open driver, as handles reach them.
CHandleTable<CQelCam2000Board, kMaxBoards>& BoardTable();

} // namespace Driver
