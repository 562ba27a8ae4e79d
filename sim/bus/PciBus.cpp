#include "sim/bus/PciBus.h"

#include "sim/Failure.h"
#include "sim/bus/Board.h"

#include <sys/mman.h>

namespace Sim {
namespace {

constexpr uint32_t kFirstLine = 16;

} // namespace

PciBus::~PciBus()
{
    for (const auto& [start, mapping] : mappings_)
        munmap(reinterpret_cast<void*>(start), mapping.lengthBytes);
}

InterruptLine& PciBus::Attach(PciFunction& function)
{
    const std::lock_guard lock(mutex_);
    functions_.push_back(&function);
    return lines_.emplace_back(clock_, kFirstLine + lines_.size());
}

uint64_t PciBus::ReserveAddresses(uint32_t lengthBytes)
{
    const std::lock_guard lock(mutex_);
    const uint64_t address = nextAddress_;
    nextAddress_ += uint64_t{OsGetPageCount(nullptr, lengthBytes) + 1} * kOsPageSize;
    return address;
}

InterruptLine* PciBus::Line(uint32_t number)
{
    const std::lock_guard lock(mutex_);
    return number - kFirstLine < lines_.size() ? &lines_[number - kFirstLine] : nullptr;
}

void* PciBus::Map(uint64_t physicalAddress, uint32_t lengthBytes)
{
    const std::lock_guard lock(mutex_);
    for (PciFunction* function : functions_) {
        RegisterFile* registers = function->BarAt(physicalAddress);
        if (!registers || lengthBytes > registers->Length())
            continue;
        void* start =
            mmap(nullptr, lengthBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (start == MAP_FAILED)
            return nullptr;
        mappings_[reinterpret_cast<uintptr_t>(start)] = {lengthBytes, &function->Owner(), registers};
        return start;
    }
    return nullptr;
}

void PciBus::Unmap(void* mapping)
{
    const std::lock_guard lock(mutex_);
    munmap(mapping, mappings_.extract(reinterpret_cast<uintptr_t>(mapping)).mapped().lengthBytes);
}

uint32_t PciBus::Read(const void* address, uint32_t widthBytes)
{
    const std::optional<Target> target = Resolve(address, widthBytes);
    if (!target)
        return ~0u;
    const Board::Access access(*target->board);
    return target->registers->Read(target->offset, widthBytes);
}

void PciBus::Write(void* address, uint32_t value, uint32_t widthBytes)
{
    if (const std::optional<Target> target = Resolve(address, widthBytes)) {
        const Board::Access access(*target->board);
        target->registers->Write(target->offset, value, widthBytes);
    }
}

std::optional<uint32_t> PciBus::OffsetOf(const void* address)
{
    const std::optional<Target> target = Resolve(address, 1);
    return target ? std::optional(target->offset) : std::nullopt;
}

std::optional<PciBus::Target> PciBus::Resolve(const void* address, uint32_t widthBytes)
{
    const std::lock_guard lock(mutex_);
    const auto position = reinterpret_cast<uintptr_t>(address);
    if (const auto above = mappings_.upper_bound(position); above != mappings_.begin()) {
        const auto& [start, mapping] = *std::prev(above);
        if (position - start + widthBytes <= mapping.lengthBytes && position % widthBytes == 0)
            return Target{mapping.board, mapping.registers, static_cast<uint32_t>(position - start)};
    }
    Fail("register access at %p is unaligned or outside every mapped range", address);
    return std::nullopt;
}

} // namespace Sim
