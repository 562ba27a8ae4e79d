#include "api/os/KeyFile.h"

#include "api/Text.h"
#include "portability/RootPath.h"
#include "protocol/IpcObjects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Driver {
namespace {

constexpr int kFlags = Protocol::kKeyFileFlags;

/// The open file, or the errno of the call that failed and whether it was the one that makes the file.
FileDescriptor OpenOrCreate(const std::string& path, int& error, bool& isMaking)
{
    constexpr mode_t kReadableByAll = 0644;
    for (;;) {
        FileDescriptor existing(open(path.c_str(), kFlags));
        isMaking = false;
        error = errno;
        if (existing.IsValid() || error != ENOENT)
            return existing;
        FileDescriptor created(open(path.c_str(), kFlags | O_CREAT | O_EXCL, kReadableByAll));
        isMaking = true;
        error = errno;
        if (created.IsValid())
            fchmod(created.Get(), kReadableByAll);
        if (created.IsValid() || error != EEXIST)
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
        file_ = OpenOrCreate(path_, error_, isMaking_);
        while (file_.IsValid() && flock(file_.Get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    } while (file_.IsValid() && !IsNamedBy(file_, path_));
}

KeyFile::~KeyFile()
{
    if (file_.IsValid())
        Protocol::UnlockKeyFile(file_.Get());
}

key_t KeyFile::Key() const
{
    return file_.IsValid() ? Protocol::IpcKeyOf(file_.Get(), path_.c_str()) : -1;
}

Unavailability KeyFile::Problem() const
{
    const std::string named = "the key file " + Escaped(path_);
    if (error_ == ELOOP) {
        std::error_code ignored;
        return {named + " is a link to " + Escaped(std::filesystem::read_symlink(path_, ignored).string()),
                false};
    }
    // A full disk, or a spent quota, is for its user to mend, and waiting would only hold the program.
    if (error_ == ENOSPC || error_ == EDQUOT)
        return {
            named + " cannot be made, for want of room on its file system (" + std::strerror(error_) + ")",
            false};
    if (isMaking_)
        return {named + " cannot be made in its folder (" + std::strerror(error_) + ")",
                error_ == EINTR || error_ == EMFILE || error_ == ENFILE || error_ == ENOMEM};
    return {named + " cannot be opened (" + std::strerror(error_) + ")",
            error_ == EINTR || error_ == EMFILE || error_ == ENFILE || error_ == ENOMEM};
}

bool KeyFile::IsUsedElsewhere() const
{
    return file_.IsValid() && Protocol::IsUsedElsewhere(file_.Get());
}

FileDescriptor KeyFile::Use() const
{
    // The mark belongs to the open file, which the answer keeps open once this object has closed it.
    if (!file_.IsValid() || !Protocol::MarkUsed(file_.Get()))
        return FileDescriptor();
    return FileDescriptor(fcntl(file_.Get(), F_DUPFD_CLOEXEC, 0));
}

void KeyFile::Remove() const
{
    if (file_.IsValid() && !IsUsedElsewhere() && IsNamedBy(file_, path_))
        unlink(path_.c_str());
}

Unavailability UsedFromAnotherNamespace(const std::string& path)
{
    const std::string root = Portability::RootPath("");
    return {"the key file " + Escaped(path) + " of the root " + Escaped(root.empty() ? "/" : root) +
                " is used from another System V namespace, whose objects cannot be seen from this one",
            false, true};
}

} // namespace Driver
