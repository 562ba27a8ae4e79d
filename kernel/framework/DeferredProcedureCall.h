#pragma once

#include "framework/Basics.h"
#include "framework/Locks.h"

namespace Framework {

/// Runs a member of `T` soon after an interrupt. The destructor waits for a running call.
template <typename T>
class CDeferredProcedureCall : CPinned {
public:
    using Routine = void (T::*)(unsigned int argument);

    CDeferredProcedureCall(T* target, Routine routine) : target_(target), routine_(routine)
    {
        OsCreateDpc(&dpc_, IntermediateTaskRoutine, this);
    }
    ~CDeferredProcedureCall() { OsDeleteDpc(&dpc_); }

    /// False when it was queued already: the routine then runs once, with the last argument.
    bool Queue(unsigned int argument = 0)
    {
        argument_.Store(argument);
        return OsQueueDpc(&dpc_);
    }

private:
    static void IntermediateTaskRoutine(void* self)
    {
        static_cast<CDeferredProcedureCall*>(self)->DispatchDpc();
    }
    void DispatchDpc() { (target_->*routine_)(argument_.Load()); }

    OsDpc dpc_;
    T* target_;
    Routine routine_;
    CAtomic<unsigned int> argument_;
};

} // namespace Framework
