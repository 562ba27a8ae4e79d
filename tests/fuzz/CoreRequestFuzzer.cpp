// Request records sent to the Bt878, video-bridge and Zanthe cores through their ioctl entry, on a
// simulated machine that lives for the whole run. An input opens one device node and sends it a few
// requests; its buffers are heap blocks of exactly the sizes that it names, so that a core that reads or
// writes past them is caught.
#include "protocol/Envelope.h"
#include "protocol/FilterRequests.h"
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

/// The filter device of the Bt878 core, which speaks its own family of codes.
constexpr uint32_t kFilterNode = 0;

/// Requests left out. Waiting for an event rightly never returns with nothing to wake it. The register
/// requests hand the caller any register of the board's window, as they are meant to, and the board
/// models refuse the registers that they do not model, where a real board answers. So does a board
/// event of the Bt878 core, which watches the register of the line that its caller names.
bool IsLeftOut(uint32_t node, uint32_t code)
{
    if (node == kFilterNode &&
        (code == IOCTL_TQ_FILTER_WRITE_REGISTER_LIST || code == IOCTL_TQ_ADD_BOARD_EVENT))
        return true;
    return Protocol::FunctionOf(code) == Protocol::FunctionOf(IOCTL_TQ_WAIT_EVENT) ||
           code == IOCTL_TQ_READ_REGISTER || code == IOCTL_TQ_WRITE_REGISTER_LIST;
}

/// A code of the generic or the family range, or 0 for one that is left out.
uint32_t CodeOf(uint32_t node, uint32_t word)
{
    const uint32_t function = ((word & 0x40) ? 0xC00 : 0x800) | (word & 0x3F);
    const uint32_t code = TQ_IOCTL_CODE(function, (word >> 8) & 3);
    return IsLeftOut(node, code) ? 0 : code;
}

void Send(Sim::DeviceFile& file, uint32_t node, Reader& input)
{
    const uint32_t code = CodeOf(node, input.Take(2));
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
        const uint32_t node = input.Take(1) % std::size(kNodes);
        Sim::OpenResult opened = machine.Open(kNodes[node]);
        if (!opened.file)
            return 0;
        for (int i = 0; i < kMaxRequests && !input.Empty(); ++i)
            Send(*opened.file, node, input);
    }
    // The board models are strict: a core that touches what it must not is a fault too.
    const std::vector<std::string> failures = machine.TakeFailures();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    if (!failures.empty())
        std::abort();
    return 0;
}
