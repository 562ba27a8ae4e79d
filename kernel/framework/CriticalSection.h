// Short stretches of code that must not overlap a board's interrupt routine.
#pragma once

#include "Os.h"

namespace Framework {

/// Lives on the stack for one run.
class CCriticalSection {
public:
    /// Answers what Execute answers. Without an interrupt handle nothing runs and the answer is false.
    bool Run() { return interrupt_ != 0 && OsSynchronizeIrqExecution(_SyncRoutine, this, interrupt_, 0); }

protected:
    explicit CCriticalSection(OsIrqHandle interrupt) : interrupt_(interrupt) {}
    ~CCriticalSection() = default;

    virtual bool Execute() = 0;

private:
    static bool _SyncRoutine(void* self) { return static_cast<CCriticalSection*>(self)->Execute(); }

    OsIrqHandle interrupt_;
};

/// Runs `action` as a critical section; false when there is no interrupt handle.
template <typename Action>
bool RunApartFromInterrupt(OsIrqHandle interrupt, Action action)
{
    struct Section final : CCriticalSection {
        Section(OsIrqHandle handle, Action& toRun) : CCriticalSection(handle), action(toRun) {}
        bool Execute() override
        {
            action();
            return true;
        }
        Action& action;
    };
    return Section(interrupt, action).Run();
}

/// Writes a transfer-control register, which the interrupt routine reads back, through the device's
/// SetTransferControl(value, mask), or SetTransferControl(value, mask, engine) where it has several.
template <typename Device>
class CTransferRegCriticalSection final : public CCriticalSection {
public:
    CTransferRegCriticalSection(Device& device, uint32_t value, uint32_t mask, uint32_t engine = 0)
        : CCriticalSection(device.InterruptHandle()),
          device_(device),
          value_(value),
          mask_(mask),
          engine_(engine)
    {
    }

private:
    bool Execute() override
    {
        if constexpr (requires { device_.SetTransferControl(value_, mask_, engine_); })
            device_.SetTransferControl(value_, mask_, engine_);
        else
            device_.SetTransferControl(value_, mask_);
        return true;
    }

    Device& device_;
    uint32_t value_;
    uint32_t mask_;
    uint32_t engine_;
};

} // namespace Framework
