#pragma once

#include "protocol/GenericRequests.h"
#include "sim/Machine.h"

#include <iosfwd>
#include <type_traits>

inline bool operator==(const KernelEvent& a, const KernelEvent& b)
{
    return a.signal == b.signal && a.value == b.value && a.value2 == b.value2;
}

void PrintTo(const KernelEvent& event, std::ostream* out);

namespace Testing {

/// The address and size of a request's buffer: a record, the items of a vector, or nothing.
struct Buffer {
    Buffer() = default;
    Buffer(const void* bufferAddress, size_t sizeBytes) : address(bufferAddress), size(sizeBytes) {}
    template <typename Record>
    requires(std::is_trivially_copyable_v<Record> && !std::is_pointer_v<Record>) Buffer(const Record& record)
        : Buffer(&record, sizeof record)
    {
    }
    template <typename Item>
    Buffer(const std::vector<Item>& items) : Buffer(items.data(), items.size() * sizeof(Item))
    {
    }

    const void* address = nullptr;
    size_t size = 0;
};

/// One open file of a core, used as a process would use it. The helpers throw when the core refuses.
class DeviceClient {
public:
    /// Opens a node such as "/dev/wardel0", or throws.
    DeviceClient(Sim::Machine& machine, const std::string& path);
    /// Opens a minor of a core, such as a serial port's, or throws.
    DeviceClient(Sim::Machine& machine, const std::string& core, int32_t minor);

    /// Answers what the core answers. The core may write to `output`.
    int32_t Request(uint32_t code, Buffer input = {}, Buffer output = {});

    /// A request that must succeed; answers its output.
    template <typename Reply = uint32_t>
    Reply Query(uint32_t code, Buffer input = {})
    {
        Reply reply{};
        Require(code, input, reply);
        return reply;
    }
    void Require(uint32_t code, Buffer input = {}, Buffer output = {});

    /// Both answer the new object's index.
    uint32_t LockBuffer(Buffer memory);
    uint32_t CreateEventList();

    /// The next record of a list. With a jumping clock this plays the machine up to that event, or for
    /// `patience` of simulated time, after which it answers Protocol::kNoEvent.
    KernelEvent NextEvent(uint32_t list, Sim::Duration patience = std::chrono::seconds(5));
    /// The signals of the next records, up to and including `last`, or until none comes.
    std::vector<uint32_t> SignalsUntil(uint32_t list, uint32_t last);
    /// The records that are queued now. Moves no time.
    std::vector<KernelEvent> PendingEvents(uint32_t list);

    Sim::DeviceFile& File() { return *file_; }
    void Close() { file_.reset(); }
    /// Closes the file, if open, and opens the node `path` afresh, or throws.
    void Reopen(const std::string& path);

private:
    DeviceClient(Sim::Machine& machine, Sim::OpenResult opened, const std::string& name);

    Sim::Machine& machine_;
    std::unique_ptr<Sim::DeviceFile> file_;
};

} // namespace Testing
