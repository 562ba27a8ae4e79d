#pragma once

#include "support/studio/scripted/Control.h"
#include "support/studio/scripted/Object.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace Testing::Script {

/// The state behind the scripted driver's C API. One mutex guards it all.
class Driver final : public Control {
public:
    using Lock = std::unique_lock<std::mutex>;

    static Driver& Instance();

    /// Runs `body` under the lock unless the call is refused, logs the call and answers its status. With
    /// a `name`, the call's id is looked up first.
    TqStatus Run(Call call, const char* name, const std::function<void(Lock&, TqParamId)>& body);

    // For the bodies. They throw Failure, and those that take the lock may let go of it for a while.
    void Open() { ++openCount_; }
    void Close(Lock& lock);
    Object& Parameters(TqHandle instance) { return Find(instance).parameters; }
    TqHandle Create(TqHandle model);
    void Delete(Lock& lock, TqHandle instance);
    void Set(TqHandle instance, TqParamId id, const Value& value);
    void RegisterCallback(Lock& lock, TqHandle instance, TqCallback callback, void* context);
    TqCallbackInfo WaitSignal(Lock& lock, TqHandle instance, int signal, std::uint32_t timeoutMs);
    TqCallbackInfo LastSignal(TqHandle instance, int signal);

    /// Call it without the lock.
    void RunHook(TqHandle instance, TqParamId id);

    void SetBoards(const std::vector<Board>& boards) override;
    std::vector<TqHandle> Channels() override { return HandlesOf(TQ_CHANNEL); }
    std::vector<TqHandle> Surfaces() override { return HandlesOf(TQ_DEFAULT_SURFACE_HANDLE); }
    void Define(TqHandle instance, const Parameter& parameter) override;
    void Undefine(TqHandle instance, TqParamId id) override;
    void Poke(TqHandle instance, TqParamId id, const Value& value) override;
    std::int64_t PeekInteger(TqHandle instance, TqParamId id) override;
    double PeekFloat(TqHandle instance, TqParamId id) override;
    std::string PeekText(TqHandle instance, TqParamId id) override;
    void OnSet(TqParamId id, std::function<void(TqHandle)> hook) override;
    void Refuse(const Refusal& refusal) override;
    void ClearRefusals() override;
    std::vector<Call> Calls(const std::string& prefix) override;
    std::vector<std::string> Writes(TqHandle instance) override;
    void ClearCalls() override;
    void Signal(TqHandle instance, int signal, std::uint32_t information) override;
    TqHandle DeliverFrame(TqHandle channel, std::vector<Plane> planes, std::uint64_t timeStampUs) override;
    void EndActivity(TqHandle channel) override;
    void WaitForCallbacks() override;
    void Reset() override;

private:
    struct Node {
        Object parameters;
        TqCallback callback = nullptr;
        void* context = nullptr;
        std::deque<TqCallbackInfo> unclaimedSignals;
        std::map<int, TqCallbackInfo> lastSignals;
        std::vector<TqHandle> cluster;
        std::size_t nextInCluster = 0;
        std::vector<Plane> planes;
    };

    Driver();
    ~Driver();

    /// Runs a test's request under the lock, and turns a Failure into an exception that it can read.
    template <typename Request>
    auto ForTest(Request request);

    Node& Find(TqHandle instance);
    std::vector<TqHandle> HandlesOf(TqHandle model);
    void CheckRefusals(const Call& call);
    void BindChannel(TqHandle channel, std::int64_t driverIndex);
    void FollowState(TqHandle channel, std::int64_t before);
    TqHandle NextFreeSurface(TqHandle channel);
    void Raise(TqHandle instance, int signal, std::uint32_t information = 0);
    void AwaitRunningCallback(Lock& lock, TqHandle instance);
    void RunCallbacks();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Board> boards_;
    std::map<TqHandle, Node> nodes_;
    TqHandle nextIndex_ = 0;
    int openCount_ = 0;

    std::vector<Refusal> refusals_;
    std::map<TqParamId, std::function<void(TqHandle)>> hooks_;
    std::vector<Call> calls_;
    std::map<TqHandle, std::vector<std::string>> writes_;

    std::deque<TqCallbackInfo> queue_;
    TqHandle inCallbackOf_ = 0;
    bool stopping_ = false;
    std::thread callbackThread_;
};

} // namespace Testing::Script
