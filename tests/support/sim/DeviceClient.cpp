#include "support/sim/DeviceClient.h"

#include <sstream>

void PrintTo(const KernelEvent& event, std::ostream* out)
{
    *out << '{' << static_cast<int32_t>(event.signal) << ", " << static_cast<int32_t>(event.value) << ", "
         << static_cast<int32_t>(event.value2) << '}';
}

namespace Testing {

DeviceClient::DeviceClient(Sim::Machine& machine, const std::string& path)
    : DeviceClient(machine, machine.Open(path), path)
{
}

DeviceClient::DeviceClient(Sim::Machine& machine, const std::string& core, int32_t minor)
    : DeviceClient(machine, machine.Core(core).Open(minor), core + " minor " + std::to_string(minor))
{
}

DeviceClient::DeviceClient(Sim::Machine& machine, Sim::OpenResult opened, const std::string& name)
    : machine_(machine), file_(std::move(opened.file))
{
    if (!file_)
        throw std::runtime_error("opening " + name + " answers " + std::to_string(opened.status));
}

void DeviceClient::Reopen(const std::string& path)
{
    file_.reset();
    Sim::OpenResult opened = machine_.Open(path);
    if (!opened.file)
        throw std::runtime_error("opening " + path + " answers " + std::to_string(opened.status));
    file_ = std::move(opened.file);
}

int32_t DeviceClient::Request(uint32_t code, Buffer input, Buffer output)
{
    TqDeviceIoRequest request{reinterpret_cast<uintptr_t>(input.address),
                              reinterpret_cast<uintptr_t>(output.address), static_cast<uint32_t>(input.size),
                              static_cast<uint32_t>(output.size)};
    return file_->Ioctl(code, &request);
}

void DeviceClient::Require(uint32_t code, Buffer input, Buffer output)
{
    if (const int32_t result = Request(code, input, output); result != 0) {
        std::ostringstream text;
        text << "function 0x" << std::hex << Protocol::FunctionOf(code) << " answers " << std::dec << result;
        throw std::runtime_error(text.str());
    }
}

uint32_t DeviceClient::LockBuffer(Buffer memory)
{
    return Query(IOCTL_TQ_LOCK_USER_BUFFER,
                 Protocol::LockBufferRequest{reinterpret_cast<uintptr_t>(memory.address), memory.size});
}

uint32_t DeviceClient::CreateEventList()
{
    return Query(IOCTL_TQ_CREATE_EVENT_LIST, Protocol::CreateEventListRequest{});
}

KernelEvent DeviceClient::NextEvent(uint32_t list, Sim::Duration patience)
{
    Sim::Clock& clock = machine_.GetClock();
    // Time must not pass between arming the alarm and starting to wait.
    const Sim::Clock::Activity holdTime(clock, Sim::Clock::Role::Request);
    const Sim::Time deadline = clock.Now() + patience;
    const auto alarm = clock.At(deadline, [&clock] { clock.InterruptWaits(); });
    // A list answers "nothing" once after it has been emptied.
    KernelEvent event = Protocol::kNoEvent;
    while (event == Protocol::kNoEvent && clock.Now() < deadline)
        event = Query<KernelEvent>(IOCTL_TQ_WAIT_EVENT, list);
    clock.Cancel(alarm);
    return event;
}

std::vector<uint32_t> DeviceClient::SignalsUntil(uint32_t list, uint32_t last)
{
    constexpr size_t kMaxSignals = 10000;
    std::vector<uint32_t> signals;
    while (signals.size() < kMaxSignals && (signals.empty() || signals.back() != last)) {
        const KernelEvent event = NextEvent(list);
        if (event == Protocol::kNoEvent)
            break;
        signals.push_back(event.signal);
    }
    return signals;
}

std::vector<KernelEvent> DeviceClient::PendingEvents(uint32_t list)
{
    machine_.GetClock().Settle();
    Require(IOCTL_TQ_WAKE_EVENT_LIST, list);
    std::vector<KernelEvent> events;
    for (;;) {
        const auto event = Query<KernelEvent>(IOCTL_TQ_WAIT_EVENT, list);
        if (event == Protocol::kNoEvent)
            return events;
        events.push_back(event);
    }
}

} // namespace Testing
