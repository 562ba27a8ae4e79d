#pragma once

#include "support/studio/scripted/Script.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Testing::Script {

/// One call of the C API. By-name calls are logged with the id that the name stands for.
struct Call {
    std::string function; ///< such as "TqSetParamInt"
    TqHandle instance = 0;
    TqParamId id = TQ_NO_PARAM_ID;
    std::string value{}; ///< what a set was given, as a text
    TqStatus status = TQ_OK;
};

/// Makes calls fail without any effect. What is left out matches every call.
struct Refusal {
    std::string function{}; ///< a prefix: "TqSetParam" matches every set
    std::optional<TqHandle> instance{};
    std::optional<TqParamId> id{};
    TqStatus status = TQ_INTERNAL_ERROR;
    int times = -1; ///< -1: until ClearRefusals
};

struct Plane {
    std::vector<std::uint8_t> bytes;
    int pitchBytes;
};

/// A test's hand on the scripted driver. Any thread may use it, also from a callback or a hook. What is
/// done through it is not logged, and a wrong handle or id throws std::logic_error.
class Control {
public:
    /// Replaces the boards. Call it before anything is created.
    virtual void SetBoards(const std::vector<Board>& boards) = 0;

    /// The channels and surfaces that exist, oldest first. Handles are never used twice.
    virtual std::vector<TqHandle> Channels() = 0;
    virtual std::vector<TqHandle> Surfaces() = 0;

    /// Gives an object a parameter, in place of one with the same id.
    virtual void Define(TqHandle instance, const Parameter& parameter) = 0;
    virtual void Undefine(TqHandle instance, TqParamId id) = 0;
    /// Changes a value as the hardware would: without range check, read-only check or side effect.
    virtual void Poke(TqHandle instance, TqParamId id, const Value& value) = 0;
    virtual std::int64_t PeekInteger(TqHandle instance, TqParamId id) = 0;
    virtual double PeekFloat(TqHandle instance, TqParamId id) = 0;
    virtual std::string PeekText(TqHandle instance, TqParamId id) = 0;
    /// Runs `hook` after each accepted set of `id`, on the caller's thread and with no lock held.
    virtual void OnSet(TqParamId id, std::function<void(TqHandle instance)> hook) = 0;

    virtual void Refuse(const Refusal& refusal) = 0;
    virtual void ClearRefusals() = 0;

    /// The calls so far whose function begins with `prefix`.
    virtual std::vector<Call> Calls(const std::string& prefix = "") = 0;
    /// The accepted sets on one object, each as "Name=value" or "Name:element=value".
    virtual std::vector<std::string> Writes(TqHandle instance) = 0;
    virtual void ClearCalls() = 0;

    // Signals are raised only while enabled, and go to the driver's callback thread. Setting a channel
    // active raises the start of a sequence; ending that raises the ends of sequence and activity.

    virtual void Signal(TqHandle instance, int signal, std::uint32_t information = 0) = 0;
    /// Puts the planes, with the channel's size and colour format, into the next surface of its cluster
    /// that is not reserved, and signals it. Answers the surface, or 0 when all are reserved. It waits
    /// for earlier signals first, unless it is called from a callback or a hook.
    virtual TqHandle DeliverFrame(TqHandle channel, std::vector<Plane> planes,
                                  std::uint64_t timeStampUs = 0) = 0;
    /// The channel goes idle by itself, as after its last frame or a failure.
    virtual void EndActivity(TqHandle channel) = 0;
    /// Blocks until the callbacks of all signals raised so far have returned.
    virtual void WaitForCallbacks() = 0;

    /// Back to the state after loading.
    virtual void Reset() = 0;

protected:
    ~Control() = default;
};

} // namespace Testing::Script

extern "C" TQ_API Testing::Script::Control* ScriptedDriverControl();
