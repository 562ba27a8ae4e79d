#include "binding/Channel.h"

#include "binding/Loader.h"

#include <memory>

namespace Zendrel::Tessacq {
namespace {

constexpr TqHandle kHandleClassMask = 0xF0000000;
constexpr TqHandle kSurfaceClass = TQ_DEFAULT_SURFACE_HANDLE & kHandleClassMask;

int DriverIndexOf(const Board& board)
{
    int driverIndex = 0;
    board.GetParam(TQ_DriverIndex, driverIndex);
    return driverIndex;
}

} // namespace

Channel::Channel()
{
    CreateDriverObject(TQ_CHANNEL, "Channel");
    roiExtents_.AddListener(this);
}

// These two delegate, so that the destructor deletes the driver's channel when their bodies throw.

Channel::Channel(Board* board, const char* connector) : Channel()
{
    SetParam(TQ_DriverIndex, DriverIndexOf(*board));
    SetParam(TQ_Connector, connector);
}

Channel::Channel(Board* board, int connector) : Channel()
{
    SetParam(TQ_DriverIndex, DriverIndexOf(*board));
    SetParam(TQ_Connector, connector);
}

Channel::~Channel()
{
    try {
        if (DeleteDriverObject() != TQ_OK)
            LeaveDriverCallback();
    } catch (const Exception&) {
        // Without the library there is no channel left to delete.
    }
    for (int i = 0; i < surfaces_.GetCount(); ++i)
        delete surfaces_.At(i);
}

void Channel::Delete()
{
    if (const TqStatus status = DeleteDriverObject(); status != TQ_OK)
        ThrowTessacqException(status, OperationType::Delete, "Channel");
}

void Channel::Prepare()
{
    const int state = GetState();
    if (state == TQ_ChannelState_ORPHAN)
        SetParam(TQ_ChannelState, TQ_ChannelState_IDLE);
    else if (state != TQ_ChannelState_ACTIVE)
        SetParam(TQ_ChannelState, TQ_ChannelState_READY);
}

void Channel::SetActive()
{
    SetParam(TQ_ChannelState, TQ_ChannelState_ACTIVE);
}

void Channel::SetIdle()
{
    if (GetState() == TQ_ChannelState_ACTIVE)
        SetParam(TQ_ChannelState, TQ_ChannelState_IDLE);
}

Surface* Channel::GetSurface(TqHandle surface)
{
    if ((surface & kHandleClassMask) != kSurfaceClass)
        ThrowTessacqException(TQ_INVALID_VALUE, OperationType::None);

    const std::lock_guard lock(surfacesMutex_);
    int context = 0;
    if (const TqStatus status = _TqGetParamInt(surface, TQ_sctxt, &context); status != TQ_OK)
        throw Exception(status, "\265C++ Internal Error");
    if (Surface* known = Surface::FromContext(context))
        return known;

    auto wrapper = std::make_unique<Surface>(surface);
    surfaces_.Add(wrapper.get());
    return wrapper.release();
}

void Channel::Listen(IBroadcaster*)
{
    const int count = roiExtents_.NbItems();
    SetParam(TQ_WindowMode, count == 0 ? TQ_WindowMode_FULL : TQ_WindowMode_MULTIPLE);
    if (count == 0)
        return;

    for (int i = 0; i < count; ++i) {
        const auto& extent = roiExtents_[i];
        SetWindow(i, extent.GetOrgX(), extent.GetOrgY(), extent.GetWidth(), extent.GetHeight());
    }
    ClearWindowsFrom(count);
}

int Channel::GetState() const
{
    int state = 0;
    GetParam(TQ_ChannelState, state);
    return state;
}

void Channel::SetWindow(int index, int orgX, int orgY, int width, int height)
{
    const auto element = static_cast<TqParamId>(index);
    SetParam(TQ_WindowOrgX + element, orgX);
    SetParam(TQ_WindowOrgY + element, orgY);
    SetParam(TQ_WindowWidth + element, width);
    SetParam(TQ_WindowHeight + element, height);
}

void Channel::ClearWindowsFrom(int firstIndex)
{
    // Only by refusing an element does the driver tell how many windows it has.
    try {
        for (int index = firstIndex; index <= static_cast<int>(TQ_PARAM_ELEMENT_MASK); ++index)
            SetWindow(index, 0, 0, 0, 0);
    } catch (const Exception& refusal) {
        if (refusal.GetCode() != TQ_OUT_OF_BOUND)
            throw;
    }
}

} // namespace Zendrel::Tessacq
