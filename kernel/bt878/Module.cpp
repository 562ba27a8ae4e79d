// The entry points of the Pellian Quelt core.
#include "CFilter.h"

namespace Bt878 {
namespace {

constexpr const char* kProcEntry = "pellianquelt";

/// Everything that exists while the module is loaded, each part after those that it uses.
struct Core {
    CardRegistry cards;
    CScheduler scheduler;
    CFilter filter{cards, scheduler};
};

Core* core = nullptr;

int32_t ProcReadCallback(char* buffer)
{
    return core != nullptr ? core->cards.Describe(buffer) : 0;
}

void DestroyCore()
{
    delete Exchange(core, nullptr);
}

} // namespace
} // namespace Bt878

using namespace Bt878;

int32_t tq_init_module()
{
    core = new (NonPagedPool) Core;
    if (core == nullptr) {
        return kNoMemory;
    }
    if (const int32_t result = tq_register_driver(); result != 0) {
        DestroyCore();
        return result;
    }
    if (!core->filter.Register()) {
        tq_unregister_driver();
        DestroyCore();
        return kRegistrationFailed;
    }
    tq_create_proc_read_entry(kProcEntry, ProcReadCallback);
    OsPrintk("Loading PellianQuelt driver\n");
    return 0;
}

int32_t tq_cleanup_module()
{
    OsPrintk("Unloading PellianQuelt Driver\n");
    tq_remove_proc_entry(kProcEntry);
    tq_unregister_driver(); // first, since the glue may still remove devices here
    DestroyCore();
    return 0;
}

int32_t tq_add_device(t_DeviceInfo* info)
{
    return core != nullptr && info != nullptr ? core->cards.AddFunction(*info) : kRefused;
}

int32_t tq_remove_device(OsPciDevice* device)
{
    if (core == nullptr) {
        return kRefused;
    }
    if (const int32_t slot = core->cards.SlotOfCardWith(device); slot >= 0) {
        core->filter.ForgetCard(slot);
    }
    return core->cards.RemoveFunction(device);
}

int32_t tq_device_open(int32_t /*major*/, int32_t /*minor*/, uint64_t* file)
{
    return core != nullptr && file != nullptr ? core->filter.Open(*file) : kInvalid;
}

int32_t tq_device_release(int32_t /*major*/, int32_t /*minor*/, uint64_t* file)
{
    return core != nullptr && file != nullptr ? core->filter.Release(*file) : kInvalid;
}

int32_t tq_device_ioctl(int32_t /*major*/, int32_t /*minor*/, uint32_t code, TqDeviceIoRequest* request,
                        uint64_t* file)
{
    return core != nullptr && request != nullptr ? core->filter.Ioctl(file, code, *request) : kInvalid;
}

int32_t tq_device_read(int32_t /*major*/, int32_t /*minor*/, void* /*buffer*/, uint32_t /*length*/)
{
    return kNotImplemented;
}

int32_t tq_device_write(int32_t /*major*/, int32_t /*minor*/, const void* /*buffer*/, uint32_t /*length*/)
{
    return kNotImplemented;
}

int32_t tq_device_poll()
{
    return 0;
}
