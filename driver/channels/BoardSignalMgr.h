#pragma once

#include "channels/EventThread.h"
#include "channels/SignalParameters.h"

namespace Driver {

/// Where the state of an input line can be read.
struct InterruptSource {
    uint32_t registerAddress = 0;
    uint32_t mask = 0;
};

/// The signals of a board. Signal n is a change of input line n; its information is 1 when the line went
/// low and 2 when it went high.
class CBoardSignalMgr : public CBoard {
public:
    /// Starts the signal thread, unless signals are off.
    TqStatus Open(int deviceIndex) override;
    void Close() override;

    /// Before Open. A board with signals off has neither an event queue nor a thread.
    void SetSignalsOff(bool signalsOff) { signalsOff_ = signalsOff; }
    const std::shared_ptr<CSignalSink>& GetSink() const { return sink_; }

    virtual TqStatus GetInputInterruptSource(uint32_t line, InterruptSource& source) = 0;

protected:
    explicit CBoardSignalMgr(ModelPtr model);

    virtual TqStatus AddLineEvent(const _TQIOCTL_IO_MONITOR& monitor);
    virtual TqStatus RemoveLineEvent(const _TQIOCTL_IO_MONITOR& monitor);

private:
    uint32_t CountInputLines() const;
    TqStatus SwitchLine(uint32_t line, bool isEnabled);
    TqStatus GenerateSignal(uint32_t line);

    bool signalsOff_ = false;
    int32_t maxInputIndex_ = 0;
    std::shared_ptr<CSignalSink> sink_;
    CSignalParameters signalParameters_;
    EventThread signalThread_;
};

} // namespace Driver
