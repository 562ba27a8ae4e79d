#include "support/driver/RecordingHost.h"

#include "protocol/DeviceHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace Testing {

using namespace Protocol;

namespace {

constexpr int kRefused = -1;

std::vector<uint32_t> ToWords(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / sizeof(uint32_t));
    std::copy_n(bytes.begin(), words.size() * sizeof(uint32_t), reinterpret_cast<uint8_t*>(words.data()));
    return words;
}

template <typename T>
T InputAs(const RecordedRequest& request)
{
    T value{};
    std::copy_n(request.input.begin(), std::min(sizeof value, request.input.size()),
                reinterpret_cast<uint8_t*>(&value));
    return value;
}

template <typename T>
int Reply(std::span<uint8_t> output, const T& value)
{
    if (output.size() < sizeof value)
        return kRefused;
    std::memcpy(output.data(), &value, sizeof value);
    return 0;
}

/// Hands out the lowest free index, as the cores' lists do.
uint32_t AddIndex(std::set<uint32_t>& indexes)
{
    uint32_t index = 0;
    while (!indexes.insert(index).second)
        ++index;
    return index;
}

} // namespace

struct RecordingHost::State {
    struct EventList {
        std::deque<KernelEvent> events;
        bool isSet = false;
    };

    struct Slot {
        BufferState state = BufferState::Free;
        uint64_t stamp = 0;
    };

    int Ioctl(int descriptor, uint32_t code, const TqDeviceIoRequest& envelope);
    int Serve(const RecordedRequest& request, std::span<uint8_t> output);
    int WaitForEvent(std::unique_lock<std::mutex>& lock, uint32_t list, std::span<uint8_t> output);
    int ServeBufferState(const BufferStateRequest& request, std::span<uint8_t> output);
    int ServeCluster(const ClusterRequest& request, std::span<uint8_t> output);
    void Post(uint32_t list, std::optional<KernelEvent> event);
    /// The position of the surface with the lowest stamp from `after` on among those in `state`; or -1.
    int FindOldest(BufferState state, uint64_t after);

    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::string> devices;
    std::set<uint32_t> descriptors, listIndexes, buffers, transfers;
    std::map<int, std::string> deviceOf;
    std::map<uint32_t, Handler> handlers;
    std::vector<RecordedRequest> requests;
    std::map<uint32_t, EventList> lists;
    std::map<uint32_t, Slot> slots;
    std::vector<uint32_t> cluster;
    uint64_t clock = 0;
    std::optional<std::string> previousHost;
};

namespace {
RecordingHost::State* current = nullptr;
}

std::vector<uint32_t> RecordedRequest::InputWords() const
{
    return ToWords(input);
}

std::vector<uint32_t> RecordedRequest::OutputWords() const
{
    return ToWords(output);
}

int RecordingHost::State::Ioctl(int descriptor, uint32_t code, const TqDeviceIoRequest& envelope)
{
    const auto* input = reinterpret_cast<const uint8_t*>(envelope.inputAddress);
    const std::span output(reinterpret_cast<uint8_t*>(envelope.outputAddress), envelope.outputSize);
    std::unique_lock lock(mutex);
    const RecordedRequest request{
        deviceOf[descriptor], code, {input, input + envelope.inputSize}, {output.begin(), output.end()}};
    if (code != IOCTL_TQ_WAIT_EVENT)
        requests.push_back(request);

    if (const Handler handler = handlers[code]) {
        lock.unlock();
        if (const auto result = handler(request, output))
            return *result;
        lock.lock();
    }
    return code == IOCTL_TQ_WAIT_EVENT ? WaitForEvent(lock, InputAs<uint32_t>(request), output)
                                       : Serve(request, output);
}

int RecordingHost::State::Serve(const RecordedRequest& request, std::span<uint8_t> output)
{
    const auto remove = [&](std::set<uint32_t>& from) {
        return from.erase(InputAs<uint32_t>(request)) ? 0 : kRefused;
    };
    switch (request.code) {
    case IOCTL_TQ_LOCK_USER_BUFFER: return Reply(output, AddIndex(buffers));
    case IOCTL_TQ_FREE_BUFFER: return remove(buffers);
    case IOCTL_TQ_CREATE_TRANSFER: return Reply(output, AddIndex(transfers));
    case IOCTL_TQ_DELETE_TRANSFER: return remove(transfers);
    case IOCTL_TQ_CREATE_EVENT_LIST: return Reply(output, AddIndex(listIndexes));
    case IOCTL_TQ_DELETE_EVENT_LIST: lists.erase(InputAs<uint32_t>(request)); return remove(listIndexes);
    case IOCTL_TQ_WAKE_EVENT_LIST: Post(InputAs<uint32_t>(request), std::nullopt); return 0;
    case IOCTL_TQ_BUFFER_STATE: return ServeBufferState(InputAs<BufferStateRequest>(request), output);
    case IOCTL_TQ_CLUSTER_REQUEST: return ServeCluster(InputAs<ClusterRequest>(request), output);
    default: return 0;
    }
}

void RecordingHost::State::Post(uint32_t list, std::optional<KernelEvent> event)
{
    if (!listIndexes.contains(list))
        return;
    if (event)
        lists[list].events.push_back(*event);
    lists[list].isSet = true;
    posted.notify_all();
}

int RecordingHost::State::WaitForEvent(std::unique_lock<std::mutex>& lock, uint32_t list,
                                       std::span<uint8_t> output)
{
    if (!listIndexes.contains(list))
        return kRefused;
    posted.wait(lock, [&] { return lists[list].isSet; });
    std::deque<KernelEvent>& events = lists[list].events;
    lists[list].isSet = !events.empty();
    const KernelEvent event = events.empty() ? kNoEvent : events.front();
    if (!events.empty())
        events.pop_front();
    return Reply(output, event);
}

int RecordingHost::State::ServeBufferState(const BufferStateRequest& request, std::span<uint8_t> output)
{
    constexpr uint64_t kEpochUs = 0x0005'0000'8000'0000;
    Slot& slot = slots[request.slot];
    switch (request.operation) {
    case BufferOperation::Initialise: slot = {static_cast<BufferState>(request.value), 0}; return 0;
    case BufferOperation::SetState: slot.state = static_cast<BufferState>(request.value); return 0;
    case BufferOperation::GetState: return Reply(output, slot.state);
    case BufferOperation::GetFillTime: return Reply(output, kEpochUs + slot.stamp);
    default: return Reply(output, uint32_t{0});
    }
}

int RecordingHost::State::FindOldest(BufferState state, uint64_t after)
{
    int oldest = -1;
    for (int position = 0; position < std::ssize(cluster); ++position) {
        const Slot& slot = slots[cluster[position]];
        if (slot.state == state && slot.stamp >= after &&
            (oldest < 0 || slot.stamp < slots[cluster[oldest]].stamp))
            oldest = position;
    }
    return oldest;
}

int RecordingHost::State::ServeCluster(const ClusterRequest& request, std::span<uint8_t> output)
{
    if (request.operation == ClusterOperation::FetchOldest) {
        const int position = FindOldest(BufferState::Filled, request.tickStamp + 1);
        if (position < 0)
            return Reply(output, ClusterFetchReply{0, -1, 0, {}});
        Slot& slot = slots[cluster[position]];
        slot.state = BufferState::Processing;
        return Reply(output, ClusterFetchReply{slot.stamp, position, 0, {}});
    }
    if (request.operation == ClusterOperation::Release) {
        Slot& slot = slots[cluster.at(request.position)];
        if (slot.stamp == request.tickStamp && slot.state == BufferState::Processing)
            slot.state = BufferState::Free;
    }
    return 0;
}

RecordingHost::RecordingHost(std::vector<std::string> devices) : state_(std::make_unique<State>())
{
    state_->devices = std::move(devices);
    if (const char* previous = std::getenv(kDeviceHostVariable))
        state_->previousHost = previous;
    current = state_.get();
    Dl_info library{};
    dladdr(&current, &library);
    setenv(kDeviceHostVariable, library.dli_fname, 1);
}

RecordingHost::~RecordingHost()
{
    current = nullptr;
    if (state_->previousHost)
        setenv(kDeviceHostVariable, state_->previousHost->c_str(), 1);
    else
        unsetenv(kDeviceHostVariable);
}

void RecordingHost::On(uint32_t code, Handler handler)
{
    const std::lock_guard lock(state_->mutex);
    state_->handlers[code] = std::move(handler);
}

void RecordingHost::Refuse(uint32_t code)
{
    On(code, [](const RecordedRequest&, std::span<uint8_t>) { return kRefused; });
}

void RecordingHost::Answer(uint32_t code, std::vector<uint32_t> words)
{
    On(code, [words](const RecordedRequest&, std::span<uint8_t> output) {
        const size_t size = std::min(output.size(), words.size() * sizeof(uint32_t));
        std::copy_n(reinterpret_cast<const uint8_t*>(words.data()), size, output.begin());
        return 0;
    });
}

std::vector<RecordedRequest> RecordingHost::Requests(uint32_t code) const
{
    const std::lock_guard lock(state_->mutex);
    std::vector<RecordedRequest> matches = state_->requests;
    std::erase_if(matches, [code](const RecordedRequest& request) { return request.code != code; });
    return matches;
}

void RecordingHost::ForgetRequests()
{
    const std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

void RecordingHost::PostEvent(uint32_t list, KernelEvent event)
{
    const std::lock_guard lock(state_->mutex);
    state_->Post(list, event);
}

void RecordingHost::PostToAllLists(KernelEvent event)
{
    const std::lock_guard lock(state_->mutex);
    for (const uint32_t list : state_->listIndexes)
        state_->Post(list, event);
}

void RecordingHost::SetCluster(std::vector<uint32_t> slots)
{
    const std::lock_guard lock(state_->mutex);
    state_->cluster = std::move(slots);
}

int RecordingHost::FillSurface()
{
    const std::lock_guard lock(state_->mutex);
    int position = state_->FindOldest(BufferState::Free, 0);
    if (position < 0)
        position = state_->FindOldest(BufferState::Filled, 0);
    if (position >= 0)
        state_->slots[state_->cluster[position]] = {BufferState::Filled, ++state_->clock};
    return position;
}

size_t RecordingHost::LiveObjectCount() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->descriptors.size() + state_->listIndexes.size() + state_->buffers.size() +
           state_->transfers.size();
}

} // namespace Testing

using Testing::current;

int TqHostOpen(const char* path, int)
{
    if (!current)
        return -1;
    const std::lock_guard lock(current->mutex);
    if (std::ranges::count(current->devices, path) == 0)
        return -1;
    const auto descriptor = static_cast<int>(Testing::AddIndex(current->descriptors));
    current->deviceOf[descriptor] = path;
    return descriptor;
}

int TqHostClose(int descriptor)
{
    const std::lock_guard lock(current->mutex);
    return current->descriptors.erase(static_cast<uint32_t>(descriptor)) ? 0 : -1;
}

int TqHostIoctl(int descriptor, unsigned long request, void* argument)
{
    return current->Ioctl(descriptor, static_cast<uint32_t>(request),
                          *static_cast<TqDeviceIoRequest*>(argument));
}
