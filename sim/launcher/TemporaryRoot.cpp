#include "sim/launcher/TemporaryRoot.h"

#include "protocol/IpcKey.h"

#include <sys/sem.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdlib>

namespace Launcher {
namespace {

namespace fs = std::filesystem;

void RemoveIpcObject(const fs::path& keyFile)
{
    const key_t key = ftok(keyFile.c_str(), Protocol::IpcProjectByte(keyFile.c_str()));
    if (key == -1)
        return;
    const std::string name = keyFile.filename();
    if (const int set = name.starts_with("sem") ? semget(key, 0, 0) : -1; set >= 0)
        semctl(set, 0, IPC_RMID);
    if (const int segment = name.starts_with("shm") ? shmget(key, 0, 0) : -1; segment >= 0)
        shmctl(segment, IPC_RMID, nullptr);
}

} // namespace

TemporaryRoot::TemporaryRoot()
{
    std::string name = fs::absolute(fs::temp_directory_path() / "tessacq-sim-XXXXXX");
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make " + name);
    path_ = name;
}

TemporaryRoot::~TemporaryRoot()
{
    std::error_code error;
    for (fs::directory_iterator entry(path_ / "tmp", error); !error && entry != end(entry);
         entry.increment(error))
        RemoveIpcObject(entry->path());
    fs::remove_all(path_, error);
}

} // namespace Launcher
