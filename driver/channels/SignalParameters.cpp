#include "channels/SignalParameters.h"

#include <fcntl.h>

namespace Driver {
namespace {

constexpr int kNoEvent = -1;
constexpr StaticAttributes kHidden{TQ_CategoryList_Signaling, TQ_LEVEL_PRIVATE | TQ_LEVEL_READ_ONLY, true};
constexpr StaticAttributes kExpert{TQ_CategoryList_Signaling, TQ_LEVEL_EXPERT};

} // namespace

CSignalParameters::CSignalParameters(CParameterManager& owner, CSignalSink& sink, GenerateHook generate,
                                     SwitchHook onSwitch)
    : sink_(sink),
      generate_(std::move(generate)),
      onSwitch_(std::move(onSwitch)),
      isEnabled_(sink.GetSignalCount()),
      enable_(sink.GetSignalCount(), {TQ_SignalEnable, TQ_SignalEnable_OFF}),
      events_(sink.GetSignalCount(), CIntegerParameter(kNoEvent)),
      handling_(sink.GetSignalCount(), {TQ_SignalHandling, TQ_SignalHandling_ANY})
{
    const auto binder = [this](auto setter) { return CParameterSignaler(this, setter).RestoringOnRefusal(); };
    owner.AddStatic(TQ_SignalEnable, kHidden, enable_, binder(&CSignalParameters::OnEnableSet));
    owner.AddStatic(TQ_SignalEvent, kHidden, events_, binder(&CSignalParameters::OnEventSet));
    owner.AddStatic(TQ_GenerateSignal, kExpert, generated_, binder(&CSignalParameters::OnGenerateSet));
    owner.AddStatic(TQ_SignalHandling, kExpert, handling_, binder(&CSignalParameters::OnHandlingSet));
}

TqStatus CSignalParameters::OnEnableSet(CParameter& value, uint32_t signal)
{
    const bool isEnabled = value.Int(signal) == TQ_SignalEnable_ON;
    if (isEnabled == isEnabled_[signal])
        return TQ_OK;
    if (signal == TQ_SIG_ANY)
        return TQ_INVALID_VALUE;

    // The sink goes first, so that it does not miss what the hook sets off.
    sink_.SetEnabled(signal, isEnabled);
    const TqStatus status = onSwitch_ ? onSwitch_(signal, isEnabled) : TQ_OK;
    if (status == TQ_OK)
        isEnabled_[signal] = isEnabled;
    else
        sink_.SetEnabled(signal, !isEnabled);
    return status;
}

TqStatus CSignalParameters::OnEventSet(CParameter&, uint32_t signal)
{
    // With a copy of its own the driver never writes to a descriptor that has been closed and reused.
    const int64_t descriptor = events_[signal].Value();
    const bool canCopy = descriptor >= 0 && descriptor <= INT32_MAX;
    FileDescriptor copy(canCopy ? fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0) : kNoEvent);
    if (descriptor != kNoEvent && !copy.IsValid())
        return TQ_INVALID_VALUE;
    sink_.SetEvent(signal, std::move(copy));
    return TQ_OK;
}

TqStatus CSignalParameters::OnHandlingSet(CParameter& value, uint32_t signal)
{
    sink_.SetHandling(signal, value.Int(signal));
    return TQ_OK;
}

TqStatus CSignalParameters::OnGenerateSet(CParameter&, uint32_t)
{
    if (generated_.Value() <= TQ_SIG_ANY || generated_.Value() >= sink_.GetSignalCount())
        return TQ_RANGE_ERROR;
    return generate_(static_cast<uint32_t>(generated_.Value()));
}

} // namespace Driver
