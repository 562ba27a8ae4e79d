#include "framework/BaseDevice.h"

namespace Framework {
namespace {

// The compiler may drop stores made to an object before its constructor runs, so the allocation
// leaves the name in front of the object, where the constructor picks it up.
struct alignas(8) DevicePrefix {
    char* name;
};

DevicePrefix* PrefixOf(void* object)
{
    return reinterpret_cast<DevicePrefix*>(reinterpret_cast<uintptr_t>(object) - sizeof(DevicePrefix));
}

char* MakeName(const char* driverName, uint32_t index)
{
    constexpr size_t kTwoDigitsAndEnd = 3;
    char* name = new (NonPagedPool) char[OsStrLen(driverName) + kTwoDigitsAndEnd];
    if (name)
        OsSprintf(name, "%s%u", driverName, index % 100);
    return name;
}

} // namespace

void* CBaseDevice::operator new(size_t sizeBytes, PoolType pool, uint32_t index,
                                const char* driverName) noexcept
{
    char* name = MakeName(driverName, index);
    if (!name)
        return nullptr;
    auto* prefix = static_cast<DevicePrefix*>(OsMalloc(sizeof(DevicePrefix) + sizeBytes, pool == PagedPool));
    if (!prefix) {
        delete[] name;
        return nullptr;
    }
    prefix->name = name;
    return prefix + 1;
}

void CBaseDevice::operator delete(void* object) noexcept
{
    DevicePrefix* prefix = PrefixOf(object);
    delete[] prefix->name;
    OsFree(prefix);
}

CBaseDevice::CBaseDevice() : name_(PrefixOf(this)->name) {}

} // namespace Framework
