#include "channels/BoardSignalMgr.h"

namespace Driver {
namespace {

constexpr uint32_t kWentLow = 1;
constexpr uint32_t kWentHigh = 2;

} // namespace

CBoardSignalMgr::CBoardSignalMgr(ModelPtr model)
    : CBoard(std::move(model)),
      sink_(std::make_shared<CSignalSink>(TQ_BOARD, CountInputLines())),
      signalParameters_(*this, *sink_, std::bind_front(&CBoardSignalMgr::GenerateSignal, this),
                        std::bind_front(&CBoardSignalMgr::SwitchLine, this))
{
}

/// With line 0, which does not exist.
uint32_t CBoardSignalMgr::CountInputLines() const
{
    const CParameter* lines = GetParameter(FindParamById(TQ_InputState));
    return lines ? lines->GetCount() : 1;
}

TqStatus CBoardSignalMgr::Open(int)
{
    if (signalsOff_)
        return TQ_OK;
    if (const int index = FindParamById(TQ_MaxInputIndex); index != kNoParameter)
        TQ_TRY(GetInt(index, maxInputIndex_));
    return signalThread_.Start(*this, EventThread::Priority::Normal, [this](const KernelEvent& event) {
        if (event.signal == Protocol::kEventIoLine)
            sink_->Post(event.value, event.value2);
    });
}

void CBoardSignalMgr::Close()
{
    sink_->Close();
    CBoard::Close();
    signalThread_.Stop();
}

TqStatus CBoardSignalMgr::AddLineEvent(const _TQIOCTL_IO_MONITOR& monitor)
{
    return Send(IOCTL_TQ_ADD_BOARD_EVENT, monitor);
}

TqStatus CBoardSignalMgr::RemoveLineEvent(const _TQIOCTL_IO_MONITOR& monitor)
{
    return Send(IOCTL_TQ_REMOVE_BOARD_EVENT, monitor);
}

/// Each edge has a subscription of its own, since not every core knows one for both.
TqStatus CBoardSignalMgr::SwitchLine(uint32_t line, bool isEnabled)
{
    if (!signalThread_.IsRunning())
        return TQ_NOT_SUPPORTED;
    if (static_cast<int32_t>(line) > maxInputIndex_)
        return TQ_OUT_OF_BOUND;
    InterruptSource source;
    TQ_TRY(GetInputInterruptSource(line, source));
    const auto monitor = [&](uint32_t edge) {
        return _TQIOCTL_IO_MONITOR{signalThread_.Queue(), line, source.registerAddress, source.mask, edge};
    };

    if (!isEnabled) {
        TQ_TRY(RemoveLineEvent(monitor(kWentLow)));
        return RemoveLineEvent(monitor(kWentHigh));
    }
    TQ_TRY(AddLineEvent(monitor(kWentLow)));
    const TqStatus status = AddLineEvent(monitor(kWentHigh));
    if (status != TQ_OK)
        RemoveLineEvent(monitor(kWentLow));
    return status;
}

TqStatus CBoardSignalMgr::GenerateSignal(uint32_t line)
{
    sink_->Post(line, 0);
    return TQ_OK;
}

} // namespace Driver
