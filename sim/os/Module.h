// The module glue: loads a core and calls its entry points as the kernel would.
#pragma once

#include "Os.h"
#include "protocol/Envelope.h"
#include "sim/os/Clock.h"

#include <memory>
#include <string>

namespace Sim {

class Module;
class PciFunction;

/// An open device node. Destroying it closes it; no call on it may be in progress then.
class DeviceFile {
public:
    ~DeviceFile();
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    /// Each answers what the core answers.
    int32_t Ioctl(uint32_t code, TqDeviceIoRequest* request);
    int32_t Read(void* buffer, uint32_t length);
    int32_t Write(const void* buffer, uint32_t length);

    /// What the core keeps in the file's word.
    uint64_t Word() const { return word_; }

private:
    friend class Module;
    DeviceFile(Module& module, int32_t minor) : module_(module), minor_(minor) {}

    Clock::Role RoleFor(uint32_t code = 0) const;

    Module& module_;
    int32_t minor_;
    uint64_t word_ = 0;
    bool isOpen_ = false;
};

struct OpenResult {
    int32_t status;                   ///< 0, or a negative code
    std::unique_ptr<DeviceFile> file; ///< null on failure
};

/// One loaded core.
class Module {
public:
    struct EntryPoints {
        decltype(&tq_init_module) initModule;
        decltype(&tq_cleanup_module) cleanupModule;
        decltype(&tq_add_device) addDevice;
        decltype(&tq_remove_device) removeDevice;
        decltype(&tq_device_open) open;
        decltype(&tq_device_release) release;
        decltype(&tq_device_read) read;
        decltype(&tq_device_write) write;
        decltype(&tq_device_ioctl) ioctl;
        decltype(&tq_device_poll) poll;
    };

    /// What the core has told the glue.
    struct Registration {
        std::string deviceName; ///< empty while no device is registered
        int32_t major = 0;
        std::map<std::string, ProcReadRoutine> procEntries;
    };

    /// Loads the core's shared object, or throws. Runs none of its code.
    Module(Clock& clock, std::string name);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& Name() const { return name_; }
    Registration& Registered() { return registration_; }
    bool IsInitialised() const { return isInitialised_; }

    // Each answers what the core answers.
    int32_t Init();
    int32_t Cleanup();
    int32_t AddDevice(PciFunction& function);
    int32_t RemoveDevice(PciFunction& function);
    OpenResult Open(int32_t minor);

    /// How many functions the core has accepted, which is the minor of the next one.
    int32_t AddedCount() const { return addedCount_; }
    int OpenFileCount() const { return openFileCount_; }
    /// Empty when the core has no such entry.
    std::optional<std::string> ReadProc(const std::string& entry);
    /// Keeps the code mapped for a thread that is still in it.
    void Abandon() { library_ = nullptr; }

    /// Runs `call(entry points)` as the glue does.
    int32_t Call(const std::function<int32_t(const EntryPoints&)>& call,
                 Clock::Role role = Clock::Role::Request);
    /// The module whose entry point this thread is in.
    static Module& Calling();

private:
    friend class DeviceFile;

    Clock& clock_;
    std::string name_;
    void* library_;
    EntryPoints entries_{};
    Registration registration_;
    bool isInitialised_ = false;
    int32_t addedCount_ = 0;
    std::atomic<int> openFileCount_ = 0;
};

} // namespace Sim
