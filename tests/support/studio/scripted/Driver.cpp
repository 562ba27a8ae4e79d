#include "support/studio/scripted/Driver.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Testing::Script {
namespace {

constexpr TqHandle kClassMask = 0xF0000000;
constexpr int kSignalCount = 32;
constexpr int kMaxPlaneCount = 4;
constexpr int kDefaultSurfaceCount = 2;
constexpr int kErrorTextCount = 26;

constexpr std::pair<TqStatus, const char*> kErrorTexts[] = {
    {TQ_NO_BOARD_FOUND, "No Board Found"},
    {TQ_BAD_PARAMETER, "Bad Parameter"},
    {TQ_IO_ERROR, "I/O Error"},
    {TQ_INTERNAL_ERROR, "Internal Error"},
    {TQ_IN_USE, "In Use"},
    {TQ_NOT_SUPPORTED, "Not Supported"},
    {TQ_OUT_OF_BOUND, "Out of Bound"},
    {TQ_TIMEOUT, "Timeout"},
    {TQ_INVALID_VALUE, "Invalid Value"},
    {TQ_RANGE_ERROR, "Range Error"},
    {TQ_FILE_NOT_FOUND, "File Not Found"},
    {TQ_OVERFLOW, "Overflow"},
};

constexpr TqParamId kInheritedFromBoard[] = {TQ_PciPosition, TQ_BoardName, TQ_BoardIdentifier,
                                             TQ_BoardType,   TQ_Connector, TQ_CategoryList};

/// True on the callback thread and inside a hook, where waiting for callbacks could deadlock.
// In static TLS: the studio opens and closes this library, and the leak check at exit keeps a record of a
// closed library's dynamic TLS block that now and then makes it crash (1 exit in 30 under load).
[[gnu::tls_model("initial-exec")]] thread_local bool calledBack = false;

bool IsA(TqHandle handle, TqHandle model)
{
    return (handle & kClassMask) == (model & kClassMask);
}

Parameter SignalSwitches()
{
    return Enum(TQ_SignalEnable, TQ_SignalEnable_OFF).Elements(kSignalCount);
}

void DefineConfiguration(Object& configuration, std::size_t boardCount)
{
    configuration.Define(Integer(TQ_BoardCount, static_cast<std::int64_t>(boardCount)).ReadOnly());
    configuration.Define(Integer(TQ_ParamInfoStructSize, sizeof(TqParameterInfo)).ReadOnly());
    configuration.Define(Text(TQ_ErrorLog, ""));
    configuration.Define(Text(TQ_ErrorDesc, "Unknown error").Elements(kErrorTextCount).ReadOnly());
    for (const auto& [status, text] : kErrorTexts)
        configuration.Store(TQ_ErrorDesc - status, text);
}

void DefineSurface(Object& surface)
{
    surface.Define(Enum(TQ_SurfaceState, TQ_SurfaceState_FREE));
    surface.Define(Enum(TQ_SurfaceColorFormat, TQ_ColorFormat_Y8));
    for (const TqParamId id : {TQ_sctxt, TQ_SurfaceSizeX, TQ_SurfaceSizeY, TQ_PlaneCount})
        surface.Define(Integer(id, 0));
    for (const TqParamId id : {TQ_SurfaceAddr, TQ_SurfaceSize, TQ_SurfacePitch})
        surface.Define(Integer(id, 0).Elements(kMaxPlaneCount));
    surface.Define(Integer(TQ_TimeStamp_us, 0).Elements(2));
}

void DescribePicture(Object& surface, const Object& channel, const std::vector<Plane>& planes,
                     std::uint64_t timeStampUs)
{
    surface.Store(TQ_SurfaceState, TQ_SurfaceState_PROCESSING);
    surface.Store(TQ_SurfaceSizeX, channel.GetInteger(TQ_ImageSizeX));
    surface.Store(TQ_SurfaceSizeY, channel.GetInteger(TQ_ImageSizeY));
    surface.Store(TQ_SurfaceColorFormat, channel.GetInteger(TQ_ColorFormat));
    surface.Store(TQ_TimeStamp_us, static_cast<std::int32_t>(timeStampUs));
    surface.Store(TQ_TimeStamp_us + 1, static_cast<std::int32_t>(timeStampUs >> 32));
    surface.Store(TQ_PlaneCount, std::ssize(planes));
    for (TqParamId i = 0; i < planes.size(); ++i) {
        surface.Store(TQ_SurfaceAddr + i, reinterpret_cast<std::int64_t>(planes[i].bytes.data()));
        surface.Store(TQ_SurfaceSize + i, std::ssize(planes[i].bytes));
        surface.Store(TQ_SurfacePitch + i, planes[i].pitchBytes);
    }
}

} // namespace

Driver& Driver::Instance()
{
    static Driver driver;
    return driver;
}

Driver::Driver()
{
    Reset();
    callbackThread_ = std::thread(&Driver::RunCallbacks, this);
}

Driver::~Driver()
{
    {
        const Lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    callbackThread_.join();
}

// ---- The C API's side ----

TqStatus Driver::Run(Call call, const char* name, const std::function<void(Lock&, TqParamId)>& body)
{
    Lock lock(mutex_);
    try {
        if (name)
            call.id = Parameters(call.instance).IdOf(name);
        CheckRefusals(call);
        if (openCount_ == 0 && call.function != "TqOpenDriver")
            throw Failure{TQ_SERVICE_ERROR};
        body(lock, call.id);
    } catch (const Failure& failure) {
        call.status = failure.status;
    }
    return calls_.emplace_back(std::move(call)).status;
}

void Driver::Close(Lock& lock)
{
    if (--openCount_ > 0)
        return;
    queue_.clear();
    AwaitRunningCallback(lock, inCallbackOf_);
}

TqHandle Driver::Create(TqHandle model)
{
    if (model != TQ_CHANNEL && model != TQ_DEFAULT_SURFACE_HANDLE)
        throw Failure{TQ_NOT_SUPPORTED};
    const TqHandle handle = (model & kClassMask) | nextIndex_++;
    Object& parameters = nodes_[handle].parameters;
    if (model == TQ_CHANNEL)
        parameters.Define(Integer(TQ_DriverIndex, 0));
    else
        DefineSurface(parameters);
    return handle;
}

void Driver::Delete(Lock& lock, TqHandle instance)
{
    if (!IsA(instance, TQ_CHANNEL) && !IsA(instance, TQ_DEFAULT_SURFACE_HANDLE))
        throw Failure{TQ_INVALID_HANDLE};
    Find(instance).callback = nullptr;
    AwaitRunningCallback(lock, instance);
    for (const TqHandle surface : Find(instance).cluster)
        nodes_.erase(surface);
    nodes_.erase(instance);
}

void Driver::Set(TqHandle instance, TqParamId id, const Value& value)
{
    Object& parameters = Parameters(instance);
    const std::int64_t stateBefore = id == TQ_ChannelState ? parameters.GetInteger(id) : 0;
    parameters.Set(id, value);
    if (id == TQ_DriverIndex)
        BindChannel(instance, parameters.GetInteger(id));
    if (id == TQ_ChannelState)
        FollowState(instance, stateBefore);
    writes_[instance].push_back(parameters.NameOf(id) + '=' + parameters.GetText(id));
}

void Driver::RegisterCallback(Lock& lock, TqHandle instance, TqCallback callback, void* context)
{
    if (!IsA(instance, TQ_CHANNEL) && !IsA(instance, TQ_BOARD))
        throw Failure{TQ_INVALID_HANDLE};
    Find(instance).callback = callback;
    Find(instance).context = context;
    AwaitRunningCallback(lock, instance);
}

TqCallbackInfo Driver::WaitSignal(Lock& lock, TqHandle instance, int signal, std::uint32_t timeoutMs)
{
    const auto hasOccurred = [&] {
        auto& signals = Find(instance).unclaimedSignals;
        while (!signals.empty() && signal != TQ_SIG_ANY && signals.front().Signal != signal)
            signals.pop_front();
        return !signals.empty();
    };
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasOccurred))
        throw Failure{TQ_TIMEOUT};
    const TqCallbackInfo record = Find(instance).unclaimedSignals.front();
    Find(instance).unclaimedSignals.pop_front();
    return record;
}

TqCallbackInfo Driver::LastSignal(TqHandle instance, int signal)
{
    const auto& signals = Find(instance).lastSignals;
    if (!signals.contains(signal))
        throw Failure{TQ_BAD_PARAMETER};
    return signals.at(signal);
}

void Driver::RunHook(TqHandle instance, TqParamId id)
{
    Lock lock(mutex_);
    if (!hooks_.contains(id))
        return;
    const auto hook = hooks_.at(id);
    lock.unlock();

    const bool before = std::exchange(calledBack, true);
    hook(instance);
    calledBack = before;
}

// ---- The test's side ----

template <typename Request>
auto Driver::ForTest(Request request)
{
    const Lock lock(mutex_);
    try {
        return request();
    } catch (const Failure& failure) {
        throw std::logic_error("the scripted driver answers " + std::to_string(failure.status));
    }
}

void Driver::SetBoards(const std::vector<Board>& boards)
{
    const Lock lock(mutex_);
    boards_ = boards;
    nodes_.clear();
    DefineConfiguration(nodes_[TQ_CONFIGURATION].parameters, boards.size());
    for (TqHandle index = 0; index < boards.size(); ++index) {
        Object& board = nodes_[TQ_BOARD + index].parameters;
        board.Define(Integer(TQ_DriverIndex, index).In(TQ_CategoryList_Board_Information).ReadOnly());
        board.Define(SignalSwitches());
        for (const Parameter& parameter : boards[index].parameters)
            board.Define(parameter);
    }
}

void Driver::Define(TqHandle instance, const Parameter& parameter)
{
    ForTest([&] { Parameters(instance).Define(parameter); });
}

void Driver::Undefine(TqHandle instance, TqParamId id)
{
    ForTest([&] { Parameters(instance).Undefine(id); });
}

void Driver::Poke(TqHandle instance, TqParamId id, const Value& value)
{
    ForTest([&] { Parameters(instance).Store(id, value); });
}

std::int64_t Driver::PeekInteger(TqHandle instance, TqParamId id)
{
    return ForTest([&] { return Parameters(instance).GetInteger(id); });
}

double Driver::PeekFloat(TqHandle instance, TqParamId id)
{
    return ForTest([&] { return Parameters(instance).GetFloat(id); });
}

std::string Driver::PeekText(TqHandle instance, TqParamId id)
{
    return ForTest([&] { return Parameters(instance).GetText(id); });
}

void Driver::OnSet(TqParamId id, std::function<void(TqHandle)> hook)
{
    const Lock lock(mutex_);
    hooks_[id] = std::move(hook);
}

void Driver::Refuse(const Refusal& refusal)
{
    const Lock lock(mutex_);
    refusals_.push_back(refusal);
}

void Driver::ClearRefusals()
{
    const Lock lock(mutex_);
    refusals_.clear();
}

std::vector<Call> Driver::Calls(const std::string& prefix)
{
    const Lock lock(mutex_);
    std::vector<Call> calls = calls_;
    std::erase_if(calls, [&](const Call& call) { return !call.function.starts_with(prefix); });
    return calls;
}

std::vector<std::string> Driver::Writes(TqHandle instance)
{
    const Lock lock(mutex_);
    return writes_[instance];
}

void Driver::ClearCalls()
{
    const Lock lock(mutex_);
    calls_.clear();
    writes_.clear();
}

void Driver::Signal(TqHandle instance, int signal, std::uint32_t information)
{
    ForTest([&] { Raise(instance, signal, information); });
}

TqHandle Driver::DeliverFrame(TqHandle channel, std::vector<Plane> planes, std::uint64_t timeStampUs)
{
    if (!calledBack)
        WaitForCallbacks();
    return ForTest([&] {
        const TqHandle surface = NextFreeSurface(channel);
        if (surface != 0) {
            Find(surface).planes = std::move(planes);
            DescribePicture(Parameters(surface), Parameters(channel), Find(surface).planes, timeStampUs);
            Raise(channel, TQ_SIG_SURFACE_PROCESSING, surface);
        }
        return surface;
    });
}

void Driver::EndActivity(TqHandle channel)
{
    ForTest([&] {
        const std::int64_t before = Parameters(channel).GetInteger(TQ_ChannelState);
        Parameters(channel).Store(TQ_ChannelState, TQ_ChannelState_IDLE);
        FollowState(channel, before);
    });
}

void Driver::WaitForCallbacks()
{
    Lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && inCallbackOf_ == 0; });
}

void Driver::Reset()
{
    WaitForCallbacks();
    SetBoards({VideoBoard(), AreaScanBoard(), LineScanBoard()});
    ClearRefusals();
    ClearCalls();
    const Lock lock(mutex_);
    hooks_.clear();
    openCount_ = 0;
}

// ---- Inside ----

Driver::Node& Driver::Find(TqHandle instance)
{
    const auto found = nodes_.find(instance);
    if (found == nodes_.end())
        throw Failure{TQ_BAD_PARAMETER};
    return found->second;
}

std::vector<TqHandle> Driver::HandlesOf(TqHandle model)
{
    const Lock lock(mutex_);
    std::vector<TqHandle> handles;
    for (const auto& [handle, node] : nodes_) {
        if (IsA(handle, model))
            handles.push_back(handle);
    }
    return handles;
}

void Driver::CheckRefusals(const Call& call)
{
    for (Refusal& refusal : refusals_) {
        const bool matches = call.function.starts_with(refusal.function) &&
                             refusal.instance.value_or(call.instance) == call.instance &&
                             refusal.id.value_or(call.id) == call.id;
        if (!matches || refusal.times == 0)
            continue;
        if (refusal.times > 0)
            --refusal.times;
        throw Failure{refusal.status};
    }
}

void Driver::BindChannel(TqHandle channel, std::int64_t driverIndex)
{
    if (driverIndex < 0 || driverIndex >= std::ssize(boards_))
        throw Failure{TQ_NO_BOARD_FOUND};
    const Object& board = Parameters(TQ_BOARD + static_cast<TqHandle>(driverIndex));
    Object& parameters = Parameters(channel);
    for (const TqParamId id : kInheritedFromBoard) {
        if (board.Has(id))
            parameters.Define(board.Definition(id));
    }
    parameters.Define(SignalSwitches());
    for (const Parameter& parameter : boards_[static_cast<std::size_t>(driverIndex)].channelParameters)
        parameters.Define(parameter);
}

void Driver::FollowState(TqHandle channel, std::int64_t before)
{
    const bool wasActive = before == TQ_ChannelState_ACTIVE;
    const bool isActive = Parameters(channel).GetInteger(TQ_ChannelState) == TQ_ChannelState_ACTIVE;
    if (isActive && !wasActive)
        Raise(channel, TQ_SIG_START_ACQUISITION_SEQUENCE);
    if (wasActive && !isActive) {
        Raise(channel, TQ_SIG_END_ACQUISITION_SEQUENCE);
        Raise(channel, TQ_SIG_END_CHANNEL_ACTIVITY);
    }
}

TqHandle Driver::NextFreeSurface(TqHandle channel)
{
    Node& node = Find(channel);
    const std::int64_t wanted = node.parameters.GetInteger(TQ_SurfaceCount);
    while (std::ssize(node.cluster) < (wanted > 0 ? wanted : kDefaultSurfaceCount))
        node.cluster.push_back(Create(TQ_DEFAULT_SURFACE_HANDLE));

    for (std::size_t tries = 0; tries < node.cluster.size(); ++tries) {
        const TqHandle surface = node.cluster[node.nextInCluster++ % node.cluster.size()];
        if (Parameters(surface).GetInteger(TQ_SurfaceState) != TQ_SurfaceState_RESERVED)
            return surface;
    }
    return 0;
}

void Driver::Raise(TqHandle instance, int signal, std::uint32_t information)
{
    Node& node = Find(instance);
    if (node.parameters.GetInteger(TQ_SignalEnable + signal) != TQ_SignalEnable_ON)
        return;
    const TqCallbackInfo record{node.context, instance, signal, information};
    node.lastSignals[signal] = record;
    (node.callback ? queue_ : node.unclaimedSignals).push_back(record);
    changed_.notify_all();
}

void Driver::AwaitRunningCallback(Lock& lock, TqHandle instance)
{
    if (instance != 0 && std::this_thread::get_id() != callbackThread_.get_id())
        changed_.wait(lock, [&] { return inCallbackOf_ != instance; });
}

void Driver::RunCallbacks()
{
    calledBack = true;
    Lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        TqCallbackInfo record = queue_.front();
        queue_.pop_front();

        const auto node = nodes_.find(record.Instance);
        if (const TqCallback callback = node == nodes_.end() ? nullptr : node->second.callback) {
            inCallbackOf_ = record.Instance;
            lock.unlock();
            callback(&record);
            lock.lock();
            inCallbackOf_ = 0;
        }
        changed_.notify_all();
    }
}

} // namespace Testing::Script
