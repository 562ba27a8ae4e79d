// The calls with which a core registers itself.
#include "sim/os/Services.h"

using namespace Sim;

namespace {

constexpr int32_t kBusy = -16;
constexpr int32_t kInvalid = -22;

} // namespace

int32_t tq_register_driver()
{
    TheLedger().Add(&Module::Calling(), "driver registration");
    return 0;
}

int32_t tq_unregister_driver()
{
    return TheLedger().Remove(&Module::Calling(), "driver registration") ? 0 : kInvalid;
}

int32_t tq_register_device(const char* name)
{
    Module::Registration& registration = Module::Calling().Registered();
    if (Machine::Current().Faults().deviceRegistrationFails || !registration.deviceName.empty())
        return kBusy;
    TheLedger().Add(&registration, "device registration");
    registration.deviceName = name;
    registration.major = Machine::Current().NewMajor();
    return registration.major;
}

int32_t tq_unregister_device(int32_t major, const char* name)
{
    Module::Registration& registration = Module::Calling().Registered();
    if (major != registration.major || name != registration.deviceName) {
        Fail("the device %s with major %d is not registered", name, major);
        return kInvalid;
    }
    TheLedger().Remove(&registration, "device registration");
    registration.deviceName.clear();
    return 0;
}

int32_t tq_create_proc_read_entry(const char* name, ProcReadRoutine routine)
{
    if (!Module::Calling().Registered().procEntries.emplace(name, routine).second)
        return kBusy;
    TheLedger().Add(&Module::Calling(), "/proc entry");
    return 0;
}

void tq_remove_proc_entry(const char* name)
{
    if (Module::Calling().Registered().procEntries.erase(name) != 0)
        TheLedger().Remove(&Module::Calling(), "/proc entry");
}
