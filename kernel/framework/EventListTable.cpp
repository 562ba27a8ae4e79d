#include "framework/EventListTable.h"

namespace Framework {

int32_t CEventListTable::CreateList(const IoRequest& request)
{
    uint32_t kind; // every kind of list behaves alike
    if (!request.Read(kind) || !request.HasRoomFor<uint32_t>())
        return kRefused;
    const auto list = CRef<CEventList>::Adopt(new (NonPagedPool) CEventList(request.OwnerKey()));
    if (!list)
        return outOfMemory_;
    const int32_t index = AddEntry(list.Get());
    return index < 0 ? kRefused : request.Reply(index);
}

int32_t CEventListTable::DeleteList(const IoRequest& request)
{
    uint32_t index;
    return ResultOf(request.Read(index) && FreeEntry(index));
}

int32_t CEventListTable::WaitOnList(const IoRequest& request)
{
    uint32_t index;
    if (!request.Read(index) || !request.HasRoomFor<KernelEvent>())
        return kRefused;
    const CRef<CEventList> list = Acquire(index);
    return list ? request.Reply(list->WaitForEvent()) : kRefused;
}

int32_t CEventListTable::WakeList(const IoRequest& request)
{
    uint32_t index;
    if (request.Read(index))
        With(index, [](CEventList& list) { list.Wake(); });
    return kOk;
}

void CEventListTable::Post(int32_t listIndex, const KernelEvent& event)
{
    With(listIndex, [&event](CEventList& list) { list.AddEvent(event.signal, event.value, event.value2); });
}

void CEventListTable::PostToAllInTurn(const KernelEvent& event)
{
    uint32_t first = nextFirst_.Increment() - 1;
    if (first >= Count()) {
        first = 0;
        nextFirst_.Store(0);
    }
    PostToAllFrom(first, event);
}

void CEventListTable::PostForGrabber(uint32_t grabber, int32_t listIndex, const KernelEvent& event)
{
    constexpr uint32_t kAboutGrabber = 2;
    if (listIndex == -1)
        PostToAll({event.signal, kAboutGrabber, grabber});
    else
        Post(listIndex, event);
}

void CEventListTable::PostToAllFrom(uint32_t first, const KernelEvent& event)
{
    const uint32_t count = Count();
    for (uint32_t i = 0; i < count; ++i)
        Post((first + i) % count, event);
}

} // namespace Framework
