#include "api/os/KeyFile.h"

#include "protocol/IpcObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/stat.h>

#include <cerrno>

namespace Driver {
namespace {

constexpr int kFlags = Protocol::kKeyFileFlags;

FileDescriptor OpenOrCreate(const std::string& path)
{
    constexpr mode_t kReadableByAll = 0644;
    for (;;) {
        FileDescriptor existing(open(path.c_str(), kFlags));
        if (existing.IsValid() || errno != ENOENT)
            return existing;
        FileDescriptor created(open(path.c_str(), kFlags | O_CREAT | O_EXCL, kReadableByAll));
        if (created.IsValid())
            fchmod(created.Get(), kReadableByAll);
        if (created.IsValid() || errno != EEXIST)
            return created;
    }
}

bool IsNamedBy(const FileDescriptor& file, const std::string& path)
{
    return Protocol::IsNamedBy(file.Get(), path.c_str());
}

} // namespace

KeyFile::KeyFile(std::string path) : path_(std::move(path))
{
    // Every user of the path must lock the one file that it names, or two could make one object at once.
    do {
        file_ = OpenOrCreate(path_);
        while (file_.IsValid() && flock(file_.Get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    } while (file_.IsValid() && !IsNamedBy(file_, path_));
}

KeyFile::~KeyFile()
{
    // Closing alone would leave it locked if another thread has forked meanwhile.
    if (file_.IsValid())
        flock(file_.Get(), LOCK_UN);
}

key_t KeyFile::Key() const
{
    return file_.IsValid() ? Protocol::IpcKeyOf(file_.Get(), path_.c_str()) : -1;
}

void KeyFile::Remove() const
{
    if (file_.IsValid() && IsNamedBy(file_, path_))
        unlink(path_.c_str());
}

} // namespace Driver
