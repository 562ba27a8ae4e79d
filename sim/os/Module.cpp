#include "sim/os/Module.h"

#include "protocol/GenericRequests.h"
#include "sim/Installation.h"
#include "sim/bus/PciFunction.h"

#include <dlfcn.h>

#include <stdexcept>
#include <utility>

namespace Sim {
namespace {

constexpr int32_t kFirstSerialMinor = 128;

thread_local Module* callingModule = nullptr;

template <typename Function>
void Resolve(void* library, const char* symbol, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, symbol));
    if (!function)
        throw std::runtime_error(std::string("a core lacks the entry point ") + symbol);
}

} // namespace

DeviceFile::~DeviceFile()
{
    if (!isOpen_)
        return;
    module_.Call([this](auto& core) { return core.release(module_.registration_.major, minor_, &word_); });
    --module_.openFileCount_;
}

int32_t DeviceFile::Ioctl(uint32_t code, TqDeviceIoRequest* request)
{
    // A single captured pointer fits inside the std::function, so a request takes nothing from the heap
    // on the caller's side of the glue.
    struct Arguments {
        DeviceFile* file;
        uint32_t code;
        TqDeviceIoRequest* request;
    } arguments{this, code, request};
    return module_.Call(
        [call = &arguments](auto& core) {
            DeviceFile& file = *call->file;
            return core.ioctl(file.module_.registration_.major, file.minor_, call->code, call->request,
                              &file.word_);
        },
        RoleFor(code));
}

int32_t DeviceFile::Read(void* buffer, uint32_t length)
{
    return module_.Call(
        [&](auto& core) { return core.read(module_.registration_.major, minor_, buffer, length); },
        RoleFor());
}

int32_t DeviceFile::Write(const void* buffer, uint32_t length)
{
    return module_.Call(
        [&](auto& core) { return core.write(module_.registration_.major, minor_, buffer, length); });
}

Clock::Role DeviceFile::RoleFor(uint32_t code) const
{
    // These may block for as long as the outside world is quiet, and must not hurry the clock.
    const bool listens = minor_ >= kFirstSerialMinor ||
                         Protocol::FunctionOf(code) == Protocol::FunctionOf(IOCTL_TQ_WAIT_EVENT);
    return listens ? Clock::Role::Listener : Clock::Role::Request;
}

Module::Module(Clock& clock, std::string name)
    : clock_(clock), name_(std::move(name)), library_(dlopen(CorePath(name_).c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!library_)
        throw std::runtime_error("cannot load the core " + name_ + ": " + dlerror());
    Resolve(library_, "tq_init_module", entries_.initModule);
    Resolve(library_, "tq_cleanup_module", entries_.cleanupModule);
    Resolve(library_, "tq_add_device", entries_.addDevice);
    Resolve(library_, "tq_remove_device", entries_.removeDevice);
    Resolve(library_, "tq_device_open", entries_.open);
    Resolve(library_, "tq_device_release", entries_.release);
    Resolve(library_, "tq_device_read", entries_.read);
    Resolve(library_, "tq_device_write", entries_.write);
    Resolve(library_, "tq_device_ioctl", entries_.ioctl);
    Resolve(library_, "tq_device_poll", entries_.poll);
}

Module::~Module()
{
    if (library_)
        dlclose(library_);
}

int32_t Module::Init()
{
    const int32_t result = Call([](auto& core) { return core.initModule(); });
    isInitialised_ = result == 0;
    return result;
}

int32_t Module::Cleanup()
{
    isInitialised_ = false;
    return Call([](auto& core) { return core.cleanupModule(); }, Clock::Role::Removal);
}

int32_t Module::AddDevice(PciFunction& function)
{
    t_DeviceInfo info = function.Describe();
    const int32_t result = Call([&info](auto& core) { return core.addDevice(&info); });
    if (result == 0)
        ++addedCount_;
    return result;
}

int32_t Module::RemoveDevice(PciFunction& function)
{
    return Call([&function](auto& core) { return core.removeDevice(function.Handle()); },
                Clock::Role::Removal);
}

OpenResult Module::Open(int32_t minor)
{
    std::unique_ptr<DeviceFile> file(new DeviceFile(*this, minor));
    const int32_t status =
        Call([&](auto& core) { return core.open(registration_.major, minor, &file->word_); });
    if (status != 0)
        return {status, nullptr};
    file->isOpen_ = true;
    ++openFileCount_;
    return {status, std::move(file)};
}

std::optional<std::string> Module::ReadProc(const std::string& entry)
{
    const auto found = registration_.procEntries.find(entry);
    if (found == registration_.procEntries.end())
        return std::nullopt;
    std::string page(kOsPageSize, '\0');
    page.resize(Call([&](auto&) { return found->second(page.data()); }));
    return page;
}

int32_t Module::Call(const std::function<int32_t(const EntryPoints&)>& call, Clock::Role role)
{
    const Clock::Activity activity(clock_, role);
    Module* outer = std::exchange(callingModule, this);
    const int32_t result = call(entries_);
    callingModule = outer;
    return result;
}

Module& Module::Calling()
{
    return *callingModule;
}

} // namespace Sim
