#pragma once

#include "binding/Attachment.h"
#include "binding/Board.h"

#include <memory>
#include <vector>

namespace Zendrel::Tessacq {

/// The installed boards, by driver index. The first query loads the driver and builds the list; while
/// that fails or finds no board, each query tries again. Not locked.
class BoardList {
public:
    void Init();
    /// Deletes the boards; the next query builds the list again.
    void Clear();

    int GetCount();

    // Each answers the first board that matches, which stays the list's, or throws TQ_NO_BOARD_FOUND.
    // Texts are compared without regard to case.
    Board* GetBoardByDriverIndex(int driverIndex);
    Board* GetBoardByBoardIdentifier(const char* identifier);
    Board* GetBoardByBoardName(const char* name);
    Board* GetBoardByPciPosition(int position);

    Attachment& GetAttachment() { return attachment_; }

private:
    template <typename Predicate>
    Board* Find(Predicate matches);

    Attachment attachment_;
    std::vector<std::unique_ptr<Board>> boards_;
};

extern BoardList Boards;

} // namespace Zendrel::Tessacq
