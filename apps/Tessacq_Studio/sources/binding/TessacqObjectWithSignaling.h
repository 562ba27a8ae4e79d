#pragma once

#include "binding/Callback.h"
#include "binding/Containers.h"
#include "binding/TessacqObject.h"

namespace Zendrel::Tessacq {

/// A board or a channel: it keeps one callback for each signal number. The callback of TQ_SIG_ANY gets
/// the signals that have none of their own.
///
/// The driver's thread reads the callbacks without a lock, so register them before enabling any signal
/// through SignalEnable, and change them only while no signal can come.
class TessacqObjectWithSignaling : public TessacqObject {
public:
    ~TessacqObjectWithSignaling() override;

    /// Owns `callback` from now on, also when it throws, and deletes the signal's earlier one.
    void RegisterCallbackInternal(Callback* callback, int signal);
    void RegisterRawCallback(CFunctionCallback::Function function, void* context, int signal);

    template <typename T, typename O>
    void RegisterCallback(T* target, void (T::*member)(O&, SignalInfo&), int signal)
    {
        RegisterCallbackInternal(new UserCallback<T, O>(target, member), signal);
    }

    void UnregisterCallback(int signal);

    /// Describes the signal's last occurrence.
    void GetSignalInfo(int signal, SignalInfo& info);
    /// Blocks until the signal occurs, or throws TQ_TIMEOUT.
    void WaitForSignal(int signal, unsigned int timeoutMs, SignalInfo& info);

protected:
    using TessacqObject::TessacqObject;

    /// For a destructor whose driver object lives on: the driver must not call into this one any more.
    void LeaveDriverCallback();

private:
    static void GlobalCallbackFunction(_TQ_CALLBACK_INFO* record);
    void CbRoutine(const _TQ_CALLBACK_INFO* record);
    void Convert(const _TQ_CALLBACK_INFO& record, SignalInfo& info);
    void ReplaceCallback(int signal, Callback* callback);

    Internal::AssociativeArray<Callback*> callbacks_;
    bool registered_ = false;
};

} // namespace Zendrel::Tessacq
