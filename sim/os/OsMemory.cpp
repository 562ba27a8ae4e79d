// The OS layer: memory, text and the kernel log.
#include "sim/os/Services.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Sim;

namespace {

/// Fresh memory is never zero, so that a core which relies on that is found out.
constexpr int kPoison = 0xA5;
/// What a kernel would refuse outright.
constexpr size_t kMaxAllocationBytes = size_t{256} << 20;

void* Allocate(size_t sizeBytes, std::string_view kind)
{
    if (AllocationFails() || sizeBytes > kMaxAllocationBytes)
        return nullptr;
    void* block = std::malloc(sizeBytes != 0 ? sizeBytes : 1);
    return block ? Track(std::memset(block, kPoison, sizeBytes), kind) : nullptr;
}

void Free(void* block, std::string_view kind)
{
    if (block && TheLedger().Remove(block, kind))
        std::free(block);
}

} // namespace

bool Sim::AllocationFails()
{
    std::atomic<int>& countdown = Machine::Current().Faults().allocationsUntilFailure;
    int count = countdown;
    while (count > 0 && !countdown.compare_exchange_weak(count, count - 1)) {
    }
    return count == 1;
}

void* OsMalloc(size_t sizeBytes, bool)
{
    return Allocate(sizeBytes, "allocation");
}

void OsFree(void* block)
{
    Free(block, "allocation");
}

void* OsMallocAtomic(size_t sizeBytes)
{
    return Allocate(sizeBytes, "atomic allocation");
}

void OsFreeAtomic(void* block)
{
    Free(block, "atomic allocation");
}

void OsMemSet(void* destination, int value, size_t sizeBytes)
{
    if (sizeBytes != 0)
        std::memset(destination, value, sizeBytes);
}

void OsMemCopy(void* destination, const void* source, size_t sizeBytes)
{
    if (sizeBytes != 0)
        std::memcpy(destination, source, sizeBytes);
}

size_t OsStrLen(const char* text)
{
    return std::strlen(text);
}

size_t OsCopyFromUser(void* destination, const void* userSource, size_t sizeBytes)
{
    if (!userSource)
        return sizeBytes;
    OsMemCopy(destination, userSource, sizeBytes);
    return 0;
}

int32_t OsSprintf(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsprintf(buffer, format, arguments);
    va_end(arguments);
    return length;
}

void OsPrintk(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Machine::Current().AppendToKernelLog(line);
}
