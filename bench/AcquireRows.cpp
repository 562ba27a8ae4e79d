#include "AcquireRows.h"

#include "sim/Machine.h"
#include "sim/boards/TestCard.h"
#include "sim/bus/InterruptLine.h"

#include <tessacq_params.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <type_traits>

namespace bench {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kCardConnector = 0;
constexpr Sim::SampleFormat kFormat{Sim::PixelFormat::Y8};
constexpr int32_t kSurfaceCount = 4;
constexpr size_t kChannelCount = 4;
constexpr int kRounds = 5;

// A V3 board raises its line at the start of a frame and again at its end, 9/10 of a period later. The
// end is the interrupt that brings the frame, and the callback has a tenth of a period, 1 ms, to come
// before the next start would be taken for it.
constexpr int32_t kLatencyPeriodUs = 10'000;
constexpr size_t kLatencyFrames = 60;
/// The first frames after a start wake threads that have slept for long; they are left out.
constexpr size_t kLatencyWarmUpFrames = 5;

// Four channels at this rate keep the machine's one thread, which draws every frame, below saturation.
constexpr int32_t kChannelsPeriodUs = 5'000;
constexpr auto kChannelsWarmUp = 100ms;
constexpr auto kChannelsWindow = 500ms;
/// Short rounds, many of them: the host's load changes less between the two sides of one round.
constexpr int kChannelsRounds = 9;

constexpr auto kPatience = 10s;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double ThreadCpuNs(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
}

/// The processor clock of the machine's thread, on which the boards draw and move every frame.
clockid_t MachineThreadClock()
{
    std::promise<clockid_t> found;
    Sim::Machine::Current().GetClock().Post([&found] {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        found.set_value(clock);
    });
    return found.get_future().get();
}

/// A driver board of the family, with the interrupt line of its simulated card.
struct V3Board {
    uint32_t driverIndex;
    const Sim::InterruptLine* line;
};

const Sim::InterruptLine* LineOfBus(uint32_t busNumber)
{
    Sim::Machine& machine = Sim::Machine::Current();
    for (size_t index = 0;; ++index) {
        try {
            Sim::Board& board = machine.BoardAt(index);
            if (board.BusNumber() == busNumber)
                return &board.Functions().front().Line();
        } catch (const std::out_of_range&) {
            return nullptr;
        }
    }
}

std::vector<V3Board> FindV3Boards()
{
    std::vector<V3Board> boards;
    int32_t type = 0;
    for (uint32_t index = 0; TqGetParamInt(TQ_BOARD + index, TQ_BoardType, &type) == TQ_OK; ++index) {
        int32_t position = 0;
        if (type != TQ_BoardType_VANTOR_PRELL || TqGetParamInt(TQ_BOARD + index, TQ_PciPosition, &position))
            continue;
        if (const Sim::InterruptLine* line = LineOfBus(static_cast<uint32_t>(position) >> 16))
            boards.push_back({index, line});
    }
    return boards;
}

/// Sees each surface that a channel hands out. Runs on the channel's callback thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void OnFrame(TqHandle surface) = 0;
};

/// A free-running camera on a V3 board, with a callback for its filled surfaces.
class StreamingChannel {
public:
    StreamingChannel(const V3Board& board, int32_t periodUs) : board_(board)
    {
        status_ = TqCreate(TQ_CHANNEL, &handle_);
        const auto set = [this](const char* name, auto value) {
            if (status_ != TQ_OK)
                return;
            if constexpr (std::is_same_v<decltype(value), const char*>)
                status_ = TqSetParamNmStr(handle_, name, value);
            else
                status_ = TqSetParamNmInt(handle_, name, value);
        };
        set("DriverIndex", static_cast<int32_t>(board.driverIndex));
        set("Connector", "X");
        set("CamFile", "FreeRun640.cam");
        set("FramePeriod_us", periodUs);
        set("SurfaceCount", kSurfaceCount);
        set("SeqLength_Fr", -1);
        set(("SignalEnable:" + std::to_string(TQ_SIG_SURFACE_PROCESSING)).c_str(), "ON");
        if (status_ == TQ_OK)
            status_ = TqRegisterCallback(handle_, &StreamingChannel::OnSignal, this);
    }
    ~StreamingChannel()
    {
        if (handle_ != 0)
            TqDelete(handle_);
    }
    StreamingChannel(const StreamingChannel&) = delete;
    StreamingChannel& operator=(const StreamingChannel&) = delete;

    TqStatus Status() const { return status_; }
    /// Only while the channel is idle.
    TqStatus SetPeriod(int32_t periodUs) { return TqSetParamNmInt(handle_, "FramePeriod_us", periodUs); }
    const V3Board& Board() const { return board_; }

    /// `sink` must live until Stop has returned.
    TqStatus Start(FrameSink& sink)
    {
        sink_ = &sink;
        return TqSetParamNmStr(handle_, "ChannelState", "ACTIVE");
    }
    /// Returns once the callback has seen its last frame.
    TqStatus Stop()
    {
        const TqStatus status = TqSetParamNmStr(handle_, "ChannelState", "IDLE");
        // A callback in progress ends before a new registration takes over.
        TqRegisterCallback(handle_, &StreamingChannel::OnSignal, this);
        sink_ = nullptr;
        return status;
    }

private:
    static void OnSignal(TqCallbackInfo* info)
    {
        auto& self = *static_cast<StreamingChannel*>(info->Context);
        if (info->Signal == TQ_SIG_SURFACE_PROCESSING && self.sink_)
            self.sink_.load()->OnFrame(info->SignalInfo);
    }

    V3Board board_;
    TqHandle handle_ = 0;
    TqStatus status_ = TQ_OK;
    std::atomic<FrameSink*> sink_ = nullptr;
};

/// Whether the surface holds a frame of the test card, read from its stamp.
bool ShowsTestCard(TqHandle surface)
{
    void* address = nullptr;
    if (TqGetParamPtr(surface, TQ_SurfaceAddr, &address) != TQ_OK || !address)
        return false;
    const auto stamp =
        Sim::TestCard::ReadStamp(kFormat, kWidth, std::span(static_cast<const uint8_t*>(address), kWidth));
    return stamp && stamp->connector == kCardConnector;
}

/// Counts frames, and those that do not show the test card. Allocates nothing per frame.
class CountingSink : public FrameSink {
public:
    void OnFrame(TqHandle surface) override
    {
        if (!ShowsTestCard(surface))
            ++wrong_;
        ++count_;
    }
    uint64_t Count() const { return count_; }
    uint64_t Wrong() const { return wrong_; }

private:
    std::atomic<uint64_t> count_ = 0;
    std::atomic<uint64_t> wrong_ = 0;
};

/// Waits, with patience, until `condition` holds.
template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = SteadyClock::now() + kPatience;
    while (!condition()) {
        if (SteadyClock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

/// The time from the board's last interrupt to each callback, for `wanted` frames after a warm-up.
class LatencySink : public FrameSink {
public:
    LatencySink(const Sim::InterruptLine& line, size_t wanted) : line_(line), samplesNs_(wanted) {}

    void OnFrame(TqHandle) override
    {
        const SteadyClock::time_point now = SteadyClock::now();
        const size_t index = seen_++;
        if (index < kLatencyWarmUpFrames || index - kLatencyWarmUpFrames >= samplesNs_.size())
            return;
        samplesNs_[index - kLatencyWarmUpFrames] = static_cast<double>((now - line_.LastRaised()).count());
        taken_ = index - kLatencyWarmUpFrames + 1;
    }

    bool IsFull() const { return taken_ == samplesNs_.size(); }
    const std::vector<double>& SamplesNs() const { return samplesNs_; }

private:
    const Sim::InterruptLine& line_;
    std::vector<double> samplesNs_;
    std::atomic<size_t> seen_ = 0;
    std::atomic<size_t> taken_ = 0;
};

/// One round of the road: the channel runs until enough frames have come.
bool MeasureRoad(StreamingChannel& channel, std::vector<double>& samplesNs)
{
    LatencySink sink(*channel.Board().line, kLatencyFrames);
    if (channel.Start(sink) != TQ_OK)
        return false;
    const bool isFull = WaitFor([&] { return sink.IsFull(); });
    channel.Stop();
    if (isFull)
        samplesNs.insert(samplesNs.end(), sink.SamplesNs().begin(), sink.SamplesNs().end());
    return isFull;
}

/// One round of the baseline: a thread that sleeps on a condition variable is woken as often as frames
/// come, and measures from just before the notification to its waking.
void MeasureWakeUps(std::vector<double>& samplesNs)
{
    std::mutex mutex;
    std::condition_variable wakeUp;
    SteadyClock::time_point notifiedAt;
    size_t notified = 0;
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        for (size_t seen = 0; seen < kLatencyFrames + kLatencyWarmUpFrames; ++seen) {
            wakeUp.wait(lock, [&] { return notified > seen; });
            const SteadyClock::time_point now = SteadyClock::now();
            if (seen >= kLatencyWarmUpFrames)
                samplesNs.push_back(static_cast<double>((now - notifiedAt).count()));
        }
    });
    for (size_t frame = 0; frame < kLatencyFrames + kLatencyWarmUpFrames; ++frame) {
        std::this_thread::sleep_for(std::chrono::microseconds(kLatencyPeriodUs));
        {
            const std::lock_guard lock(mutex);
            ++notified;
            notifiedAt = SteadyClock::now();
        }
        wakeUp.notify_one();
    }
    waiter.join();
}

/// The processor time per frame outside the machine's thread, that is of the library's threads and of
/// the core's requests, with the channels running together for a window.
std::optional<double> MeasureCpuPerFrame(std::span<const std::unique_ptr<StreamingChannel>> channels,
                                         clockid_t machineThread, double& wholeProcessNs)
{
    std::vector<CountingSink> sinks(channels.size());
    bool started = true;
    for (size_t index = 0; index < channels.size(); ++index)
        started &= channels[index]->Start(sinks[index]) == TQ_OK;
    const auto frames = [&] {
        uint64_t count = 0;
        for (const CountingSink& sink : sinks)
            count += sink.Count();
        return count;
    };
    std::this_thread::sleep_for(kChannelsWarmUp);
    const double processBefore = ThreadCpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const double machineBefore = ThreadCpuNs(machineThread);
    const uint64_t framesBefore = frames();
    std::this_thread::sleep_for(kChannelsWindow);
    const double processNs = ThreadCpuNs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    const double machineNs = ThreadCpuNs(machineThread) - machineBefore;
    const uint64_t count = frames() - framesBefore;
    for (const std::unique_ptr<StreamingChannel>& channel : channels)
        channel->Stop();
    const bool allShowTheCard =
        std::ranges::all_of(sinks, [](const CountingSink& sink) { return !sink.Wrong(); });
    if (!started || count == 0 || !allShowTheCard)
        return std::nullopt;
    wholeProcessNs = processNs / static_cast<double>(count);
    return (processNs - machineNs) / static_cast<double>(count);
}

/// Before timing: each channel delivers frames, and every one shows the test card.
std::string Disagreement(std::span<const std::unique_ptr<StreamingChannel>> channels)
{
    for (const std::unique_ptr<StreamingChannel>& channel : channels) {
        if (channel->Status() != TQ_OK)
            return "a channel of board " + std::to_string(channel->Board().driverIndex) +
                   " cannot be made: " + std::to_string(channel->Status());
        CountingSink sink;
        if (channel->Start(sink) != TQ_OK)
            return "a channel does not start";
        const bool came = WaitFor([&] { return sink.Count() >= 3; });
        channel->Stop();
        if (!came || sink.Wrong() != 0)
            return "board " + std::to_string(channel->Board().driverIndex) + " delivered " +
                   std::to_string(sink.Count()) + " frames, " + std::to_string(sink.Wrong()) +
                   " without the test card";
    }
    return "";
}

Result MeasureLatency(StreamingChannel& channel)
{
    Result result{"acquire/latency"};
    std::vector<double> oursNs;
    std::vector<double> baselineNs;
    for (int round = 0; round < kRounds; ++round) {
        if (!MeasureRoad(channel, oursNs)) {
            std::fprintf(stderr, "acquire/latency: the frames stopped coming\n");
            return result;
        }
        MeasureWakeUps(baselineNs);
    }
    result.oursNs = Median(oursNs);
    result.baselineNs = Median(baselineNs);
    result.agreed = true;
    std::sort(oursNs.begin(), oursNs.end());
    std::printf(
        "acquire/latency: %zu frames, from the interrupt to the callback %.1f us at the median, "
        "%.1f us at the 90th percentile\n",
        oursNs.size(), result.oursNs / 1e3, oursNs[oursNs.size() * 9 / 10] / 1e3);
    return result;
}

Result MeasureChannels(std::span<const std::unique_ptr<StreamingChannel>> channels)
{
    Result result{"acquire/channels"};
    const clockid_t machineThread = MachineThreadClock();
    std::vector<double> allNs;
    std::vector<double> oneNs;
    std::vector<double> allProcessNs;
    std::vector<double> oneProcessNs;
    for (int round = 0; round < kChannelsRounds; ++round) {
        double wholeAll = 0;
        double wholeOne = 0;
        const auto all = MeasureCpuPerFrame(channels, machineThread, wholeAll);
        const auto one = MeasureCpuPerFrame(channels.first(1), machineThread, wholeOne);
        if (!all || !one) {
            std::fprintf(stderr, "acquire/channels: a channel delivered no frames, or wrong ones\n");
            return result;
        }
        allNs.push_back(*all);
        oneNs.push_back(*one);
        allProcessNs.push_back(wholeAll);
        oneProcessNs.push_back(wholeOne);
    }
    result.oursNs = Median(allNs);
    result.baselineNs = Median(oneNs);
    result.agreed = true;
    std::printf(
        "acquire/channels: the whole process, the machine's drawing included, takes %.1f us a frame "
        "with %zu channels and %.1f us with 1\n",
        Median(allProcessNs) / 1e3, channels.size(), Median(oneProcessNs) / 1e3);
    return result;
}

} // namespace

bool AddAcquireResults(std::vector<Result>& results)
{
    if (TqOpenDriver(nullptr) != TQ_OK || !Sim::Machine::Exists()) {
        std::fprintf(stderr, "acquire rows left out: the driver does not open on a simulated machine\n");
        return false;
    }
    const std::vector<V3Board> boards = FindV3Boards();
    bool isMeasured = false;
    if (boards.size() < kChannelCount) {
        std::fprintf(stderr,
                     "acquire rows left out: they need %zu Vantor Prell boards (run under tessacq-sim "
                     "--boards ebon,prell,prell,prell,prell)\n",
                     kChannelCount);
    } else {
        std::vector<std::unique_ptr<StreamingChannel>> channels;
        for (size_t index = 0; index < kChannelCount; ++index)
            channels.push_back(std::make_unique<StreamingChannel>(boards[index], kChannelsPeriodUs));
        const std::string why = Disagreement(channels);
        if (!why.empty()) {
            std::fprintf(stderr, "acquire rows: the frames are wrong: %s\n", why.c_str());
            results.push_back({"acquire/latency"});
            results.push_back({"acquire/channels"});
        } else {
            channels[0]->SetPeriod(kLatencyPeriodUs);
            results.push_back(MeasureLatency(*channels[0]));
            channels[0]->SetPeriod(kChannelsPeriodUs);
            results.push_back(MeasureChannels(channels));
            isMeasured = true;
        }
    }
    TqCloseDriver();
    return isMeasured;
}

} // namespace bench
