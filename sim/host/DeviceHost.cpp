// Gives the driver library the device files of a simulated machine. A test brings its own machine;
// any other program gets one at its first open, with the boards that the environment names.
#include "protocol/DeviceHost.h"
#include "protocol/EscapedText.h"

#include "sim/Machine.h"
#include "sim/boards/BoardTable.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Sim::DeviceFile;
using Sim::Machine;

/// The process's open files. A request in progress keeps its file open, as in a real kernel.
class DescriptorTable {
public:
    int Add(std::shared_ptr<DeviceFile> file)
    {
        const std::lock_guard lock(mutex_);
        files_[nextDescriptor_] = std::move(file);
        return nextDescriptor_++;
    }

    /// Null for an unknown descriptor.
    std::shared_ptr<DeviceFile> Find(int descriptor)
    {
        const std::lock_guard lock(mutex_);
        const auto found = files_.find(descriptor);
        return found != files_.end() ? found->second : nullptr;
    }

    std::shared_ptr<DeviceFile> Take(int descriptor)
    {
        const std::lock_guard lock(mutex_);
        auto entry = files_.extract(descriptor);
        return entry ? std::move(entry.mapped()) : nullptr;
    }

private:
    std::mutex mutex_;
    std::map<int, std::shared_ptr<DeviceFile>> files_;
    /// Far above the real descriptors, so that a mix-up cannot close one of those.
    int nextDescriptor_ = 1 << 24;
};

/// While the file that `TESSACQ_SIM_NO_VIDEO_FILE` names exists, no camera sends a signal, so that a
/// test outside the process can pull the cables and put them back. Polled every 50 ms.
void WatchVideoCables(std::vector<Sim::Board*> boards)
{
    const char* path = secure_getenv("TESSACQ_SIM_NO_VIDEO_FILE");
    if (!path || !*path)
        return;
    std::thread([cut = std::filesystem::path(path), boards = std::move(boards)] {
        for (;;) {
            std::error_code error;
            const bool noVideo = std::filesystem::exists(cut, error);
            for (Sim::Board* board : boards)
                board->Faults().noVideo = noVideo;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }).detach();
}

// The table and the machine are never destroyed: the program's threads may use them to its very end.

DescriptorTable& Descriptors()
{
    static auto* table = new DescriptorTable;
    return *table;
}

void StartMachine()
try {
    const char* boards = secure_getenv(Sim::kBoardsVariable);
    auto* machine = new Machine(Sim::Clock::Mode::RealTime);
    machine->OnFailure([](const std::string&) { std::abort(); });
    std::vector<Sim::Board*> plugged;
    for (const Sim::BoardType* type : Sim::ParseBoardList(boards ? boards : Sim::kDefaultBoards))
        plugged.push_back(&machine->Plug(*type));
    machine->Boot();
    WatchVideoCables(std::move(plugged));
} catch (const std::exception& error) {
    // A board's name comes from the environment, which may hold what a terminal would act on.
    std::fprintf(stderr, "simulated machine: %s\n", Protocol::Escaped(error.what()).c_str());
}

Machine& TheMachine()
{
    static std::mutex starting;
    const std::lock_guard lock(starting);
    if (!Machine::Exists())
        StartMachine();
    return Machine::Current();
}

int Failure(int error)
{
    errno = error;
    return -1;
}

} // namespace

int TqHostOpen(const char* path, int)
{
    Sim::OpenResult opened = TheMachine().Open(path);
    return opened.file ? Descriptors().Add(std::move(opened.file)) : Failure(-opened.status);
}

int TqHostClose(int descriptor)
{
    return Descriptors().Take(descriptor) ? 0 : Failure(EBADF);
}

int TqHostIoctl(int descriptor, unsigned long request, void* argument)
{
    std::shared_ptr<DeviceFile> file = Descriptors().Find(descriptor);
    if (!file)
        return Failure(EBADF);
    if (!argument)
        return Failure(EFAULT);
    const int32_t result =
        file->Ioctl(static_cast<uint32_t>(request), static_cast<TqDeviceIoRequest*>(argument));
    file.reset();
    return result < 0 ? Failure(-result) : result;
}
