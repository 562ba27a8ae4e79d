#pragma once

#include "framework/EventList.h"
#include "framework/IoRequest.h"
#include "framework/ListObject.h"

namespace Framework {

/// The event lists of one board, and the requests that manage them. Posting works in any context.
class CEventListTable : public CListObject<CEventList, 257> {
public:
    /// `outOfMemory` is what a create request answers when the list cannot be allocated.
    explicit CEventListTable(uint32_t capacity = 257, int32_t outOfMemory = kRefused)
        : CListObject(capacity), outOfMemory_(outOfMemory)
    {
    }

    int32_t CreateList(const IoRequest& request);
    int32_t DeleteList(const IoRequest& request);
    int32_t WaitOnList(const IoRequest& request);
    int32_t WakeList(const IoRequest& request);

    /// Does nothing when the index names no list.
    void Post(int32_t listIndex, const KernelEvent& event);
    void PostToAll(const KernelEvent& event) { PostToAllFrom(0, event); }
    /// Each call starts one list further on, so that no process is always the first to hear.
    void PostToAllInTurn(const KernelEvent& event);
    /// Posts to a grabber's list. When it has none (-1), all lists hear the signal and the grabber.
    void PostForGrabber(uint32_t grabber, int32_t listIndex, const KernelEvent& event);

private:
    void PostToAllFrom(uint32_t first, const KernelEvent& event);

    int32_t outOfMemory_;
    CAtomic<uint32_t> nextFirst_;
};

} // namespace Framework
