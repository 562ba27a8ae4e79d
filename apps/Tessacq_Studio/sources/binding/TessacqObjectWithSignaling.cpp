#include "binding/TessacqObjectWithSignaling.h"

#include "binding/Loader.h"

#include <memory>

namespace Zendrel::Tessacq {
namespace {

void Check(TqStatus status, OperationType operation)
{
    if (status != TQ_OK)
        ThrowTessacqException(status, operation);
}

} // namespace

TessacqObjectWithSignaling::~TessacqObjectWithSignaling()
{
    callbacks_.DeleteAll();
}

void TessacqObjectWithSignaling::RegisterCallbackInternal(Callback* callback, int signal)
{
    std::unique_ptr<Callback> owned(callback);
    if (signal < 0)
        ThrowTessacqException(TQ_OUT_OF_BOUND, OperationType::RegisterCallback);
    ReplaceCallback(signal, owned.release());

    if (!registered_) {
        Check(_TqRegisterCallback(GetHandle(), &GlobalCallbackFunction, this),
              OperationType::RegisterCallback);
        registered_ = true;
    }
}

void TessacqObjectWithSignaling::RegisterRawCallback(CFunctionCallback::Function function, void* context,
                                                     int signal)
{
    RegisterCallbackInternal(new CFunctionCallback(context, function), signal);
}

void TessacqObjectWithSignaling::UnregisterCallback(int signal)
{
    if (signal < 0)
        ThrowTessacqException(TQ_OUT_OF_BOUND, OperationType::UnregisterCallback);
    ReplaceCallback(signal, nullptr);

    if (registered_ && !callbacks_.HoldsAnyValue()) {
        Check(_TqRegisterCallback(GetHandle(), nullptr, nullptr), OperationType::UnregisterCallback);
        registered_ = false;
    }
}

void TessacqObjectWithSignaling::GetSignalInfo(int signal, SignalInfo& info)
{
    _TQ_CALLBACK_INFO record{};
    Check(_TqGetSignalInfo(GetHandle(), signal, &record), OperationType::GetSignalInfo);
    Convert(record, info);
}

void TessacqObjectWithSignaling::WaitForSignal(int signal, unsigned int timeoutMs, SignalInfo& info)
{
    _TQ_CALLBACK_INFO record{};
    Check(_TqWaitSignal(GetHandle(), signal, timeoutMs, &record), OperationType::WaitSignal);
    Convert(record, info);
}

void TessacqObjectWithSignaling::LeaveDriverCallback()
{
    if (registered_)
        _TqRegisterCallback(GetHandle(), nullptr, nullptr);
    registered_ = false;
}

void TessacqObjectWithSignaling::GlobalCallbackFunction(_TQ_CALLBACK_INFO* record)
{
    try {
        if (record->Context)
            static_cast<TessacqObjectWithSignaling*>(record->Context)->CbRoutine(record);
    } catch (...) {
        // The driver's thread has nobody to tell, and must go on to the next signal.
    }
}

void TessacqObjectWithSignaling::CbRoutine(const _TQ_CALLBACK_INFO* record)
{
    SignalInfo info;
    Convert(*record, info);
    if (info.Signal <= TQ_SIG_ANY)
        return;

    Callback* callback = callbacks_.At(info.Signal);
    if (!callback)
        callback = callbacks_.At(TQ_SIG_ANY);
    if (callback)
        callback->RunUntyped(this, info);
}

void TessacqObjectWithSignaling::Convert(const _TQ_CALLBACK_INFO& record, SignalInfo& info)
{
    const bool hasSurface =
        record.Signal == TQ_SIG_SURFACE_PROCESSING || record.Signal == TQ_SIG_SURFACE_FILLED;
    info.Signal = record.Signal;
    info.Surface = hasSurface ? GetSurface(record.SignalInfo) : nullptr;
}

void TessacqObjectWithSignaling::ReplaceCallback(int signal, Callback* callback)
{
    const std::unique_ptr<Callback> earlier(callbacks_.At(signal));
    callbacks_.Assign(signal, callback);
}

} // namespace Zendrel::Tessacq
