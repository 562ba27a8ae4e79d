#include "support/AllocationCount.h"

#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>

namespace Testing {
namespace {

constexpr int kStackDepth = 16;
constexpr size_t kKeptSites = 8;

struct Site {
    std::array<void*, kStackDepth> frames;
    int depth = 0;
};

std::atomic<AllocationCount::Filter> filter = nullptr;
std::atomic<size_t> count = 0;
std::array<Site, kKeptSites> sites;
thread_local bool isRecording = false;

void Record()
{
    const AllocationCount::Filter counts = filter.load(std::memory_order_acquire);
    if (!counts || isRecording)
        return;
    isRecording = true;
    if (counts()) {
        const size_t index = count.fetch_add(1);
        if (index < kKeptSites)
            sites[index].depth = backtrace(sites[index].frames.data(), kStackDepth);
    }
    isRecording = false;
}

void* Allocate(size_t sizeBytes, size_t alignment = 0)
{
    Record();
    void* block = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&block, alignment, sizeBytes != 0 ? sizeBytes : 1) != 0)
            block = nullptr;
    } else {
        block = std::malloc(sizeBytes != 0 ? sizeBytes : 1);
    }
    return block;
}

void* AllocateOrThrow(size_t sizeBytes, size_t alignment = 0)
{
    if (void* block = Allocate(sizeBytes, alignment))
        return block;
    throw std::bad_alloc();
}

} // namespace

AllocationCount::AllocationCount(Filter counts)
{
    // The first backtrace loads what it needs, which must not happen inside operator new.
    void* frame = nullptr;
    backtrace(&frame, 1);
    count = 0;
    filter.store(counts, std::memory_order_release);
}

AllocationCount::~AllocationCount()
{
    filter.store(nullptr, std::memory_order_release);
}

size_t AllocationCount::Count() const
{
    return count.load();
}

void AllocationCount::PrintSites(std::ostream& stream) const
{
    const size_t kept = std::min(Count(), kKeptSites);
    for (size_t index = 0; index < kept; ++index) {
        stream << "allocation " << index + 1 << ":\n";
        const std::unique_ptr<char*, decltype(&std::free)> names(
            backtrace_symbols(sites[index].frames.data(), sites[index].depth), &std::free);
        for (int frame = 0; names && frame < sites[index].depth; ++frame)
            stream << "  " << names.get()[frame] << '\n';
    }
}

} // namespace Testing

// The replacements that make the count possible.

void* operator new(size_t sizeBytes)
{
    return Testing::AllocateOrThrow(sizeBytes);
}

void* operator new[](size_t sizeBytes)
{
    return Testing::AllocateOrThrow(sizeBytes);
}

void* operator new(size_t sizeBytes, std::align_val_t alignment)
{
    return Testing::AllocateOrThrow(sizeBytes, static_cast<size_t>(alignment));
}

void* operator new[](size_t sizeBytes, std::align_val_t alignment)
{
    return Testing::AllocateOrThrow(sizeBytes, static_cast<size_t>(alignment));
}

void* operator new(size_t sizeBytes, const std::nothrow_t&) noexcept
{
    return Testing::Allocate(sizeBytes);
}

void* operator new[](size_t sizeBytes, const std::nothrow_t&) noexcept
{
    return Testing::Allocate(sizeBytes);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t, std::align_val_t) noexcept
{
    std::free(block);
}
