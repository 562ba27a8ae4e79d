#pragma once

#include "api/parameters/ParameterManager.h"
#include "channels/SignalSink.h"

namespace Driver {

/// The parameters that steer a signal sink, which channels and boards have alike.
class CSignalParameters {
public:
    /// Runs before a signal is switched on or off, and can refuse that.
    using SwitchHook = std::function<TqStatus(uint32_t signal, bool isEnabled)>;
    using GenerateHook = std::function<TqStatus(uint32_t signal)>;

    /// Adds SignalEnable, SignalEvent, SignalHandling and GenerateSignal to `owner`.
    CSignalParameters(CParameterManager& owner, CSignalSink& sink, GenerateHook generate,
                      SwitchHook onSwitch = nullptr);

private:
    TqStatus OnEnableSet(CParameter& value, uint32_t signal);
    TqStatus OnEventSet(CParameter& value, uint32_t signal);
    TqStatus OnHandlingSet(CParameter& value, uint32_t signal);
    TqStatus OnGenerateSet(CParameter& value, uint32_t);

    CSignalSink& sink_;
    GenerateHook generate_;
    SwitchHook onSwitch_;
    std::vector<bool> isEnabled_;
    CEnumCollection enable_;
    CIntegerCollection events_;
    CEnumCollection handling_;
    CIntegerParameter generated_;
};

} // namespace Driver
