// Request records sent to the Bt878, video-bridge and Zanthe cores through their ioctl entry, on a
// simulated machine that lives for the whole run. An input opens one device node and sends it a few
// requests; its buffers are heap blocks of exactly the sizes that it names, so that a core that reads or
// writes past them is caught.
#include "protocol/Envelope.h"
#include "protocol/GenericRequests.h"
#include "sim/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char* kBoards[] = {"quelt2", "wardel", "ebon"};
constexpr const char* kNodes[] = {"/dev/unitqfilter0", "/dev/wardel0", "/dev/ebon0"};
constexpr int kMaxRequests = 8;
constexpr uint32_t kMaxBufferBytes = 4096;

Sim::Machine& TheMachine()
{
    // Kept for the whole run: booting per input would leave nothing of a fuzzer's speed.
    static Sim::Machine* const machine = [] {
        auto* booted = new Sim::Machine(Sim::Clock::Mode::Jumping);
        for (const char* board : kBoards)
            booted->Plug(board);
        booted->Boot();
        return booted;
    }();
    return *machine;
}

/// Reads little-endian fields off the front of the input; zeros once it is used up.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }
    uint32_t Take(std::size_t bytes)
    {
        uint32_t value = 0;
        for (std::size_t i = 0; i < bytes && size_ > 0; ++i, ++data_, --size_)
            value |= uint32_t{*data_} << (8 * i);
        return value;
    }
    std::vector<std::uint8_t> TakeBytes(uint32_t count)
    {
        std::vector<std::uint8_t> bytes(count);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(Take(1));
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

/// A code of the generic or the family range; waiting for an event is left out, since with nothing
/// to wake it that rightly never returns.
uint32_t CodeOf(uint32_t word)
{
    const uint32_t function = ((word & 0x40) ? 0xC00 : 0x800) | (word & 0x3F);
    if (function == Protocol::FunctionOf(IOCTL_TQ_WAIT_EVENT))
        return 0;
    return TQ_IOCTL_CODE(function, (word >> 8) & 3);
}

void Send(Sim::DeviceFile& file, Reader& input)
{
    const uint32_t code = CodeOf(input.Take(2));
    const uint32_t inputBytes = input.Take(2) % (kMaxBufferBytes + 1);
    const uint32_t outputBytes = input.Take(2) % (kMaxBufferBytes + 1);
    const std::vector<std::uint8_t> record = input.TakeBytes(inputBytes);
    // Own blocks, so that the sanitizer knows their exact ends; an empty one is no buffer at all.
    const std::unique_ptr<std::uint8_t[]> in(inputBytes ? new std::uint8_t[inputBytes] : nullptr);
    const std::unique_ptr<std::uint8_t[]> out(outputBytes ? new std::uint8_t[outputBytes]() : nullptr);
    std::copy(record.begin(), record.end(), in.get());
    if (code == 0)
        return;
    TqDeviceIoRequest request{reinterpret_cast<uintptr_t>(in.get()), reinterpret_cast<uintptr_t>(out.get()),
                              inputBytes, outputBytes};
    file.Ioctl(code, &request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Sim::Machine& machine = TheMachine();
    Reader input(data, size);
    {
        Sim::OpenResult opened = machine.Open(kNodes[input.Take(1) % std::size(kNodes)]);
        if (!opened.file)
            return 0;
        for (int i = 0; i < kMaxRequests && !input.Empty(); ++i)
            Send(*opened.file, input);
    }
    // The board models are strict: a core that touches what it must not is a fault too.
    const std::vector<std::string> failures = machine.TakeFailures();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    if (!failures.empty())
        std::abort();
    return 0;
}
