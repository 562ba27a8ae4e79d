#pragma once

#include "binding/Attachment.h"
#include "binding/Exception.h"

namespace Zendrel::Tessacq {

class Surface;
class TessacqObjectWithSignaling;

/// One occurrence of a signal.
struct SignalInfo {
    Attachment attachment;
    int Signal = 0;
    /// For the two surface signals, else null. A wrapper that the binding made is the channel's.
    Tessacq::Surface* Surface = nullptr;
};

/// Runs on the driver's callback thread. An exception that leaves it only drops that one signal.
class Callback {
public:
    virtual ~Callback() = default;
    virtual void RunUntyped(TessacqObjectWithSignaling* object, SignalInfo& info) = 0;
};

/// Calls a plain function.
class CFunctionCallback : public Callback {
public:
    using Function = void (*)(void* context, TessacqObjectWithSignaling* object, SignalInfo& info);

    CFunctionCallback(void* context, Function function) : context_(context), function_(function)
    {
        if (!function)
            throw Exception(TQ_INTERNAL_ERROR, "Invalid callback function");
    }

    void RunUntyped(TessacqObjectWithSignaling* object, SignalInfo& info) override
    {
        function_(context_, object, info);
    }

private:
    void* const context_;
    const Function function_;
};

/// Calls a member of a `T`, which it borrows. The signalling object must be an `O`.
template <typename T, typename O>
class UserCallback : public Callback {
public:
    using Member = void (T::*)(O&, SignalInfo&);

    UserCallback(T* target, Member member) : target_(target), member_(member)
    {
        if (!target || !member)
            throw Exception(TQ_INTERNAL_ERROR, "Invalid callback object or function");
    }

    void RunUntyped(TessacqObjectWithSignaling* object, SignalInfo& info) override
    {
        (target_->*member_)(static_cast<O&>(*object), info);
    }

private:
    T* const target_;
    const Member member_;
};

} // namespace Zendrel::Tessacq
