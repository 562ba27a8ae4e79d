#include "api/os/KeyFile.h"

#include "api/Text.h"
#include "portability/RootPath.h"
#include "protocol/IpcObjects.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace Driver {

/// Lists the key files' descriptors that this process has open, for a forked child to close. Each is
/// opened, duplicated, moved and closed with the list's lock held, and fork takes the lock first, so that
/// no descriptor of a key file reaches a child unlisted. Never destroyed: the driver's threads may still
/// close their key files while the process exits.
class OpenKeyFiles {
public:
    static OpenKeyFiles& Instance()
    {
        static OpenKeyFiles* const files = [] {
            instance = new OpenKeyFiles;
            pthread_atfork(LockForFork, UnlockInParent, CloseInChild);
            return instance;
        }();
        return *files;
    }

    /// Gives `file` the descriptor that `open` makes, keeping errno as the call left it.
    template <typename Open>
    void Adopt(KeyFileDescriptor& file, Open open)
    {
        const std::lock_guard lock(mutex_);
        const int descriptor = open();
        if (descriptor < 0)
            return;
        try {
            files_.push_back(&file);
            file.descriptor_ = descriptor;
        } catch (const std::bad_alloc&) {
            close(descriptor);
            errno = ENOMEM;
        }
    }

    /// Hands the descriptor of `from`, if any, to `to`, which holds none.
    void Move(KeyFileDescriptor& from, KeyFileDescriptor& to)
    {
        const std::lock_guard lock(mutex_);
        to.descriptor_ = std::exchange(from.descriptor_, -1);
        if (to.IsValid())
            *std::find(files_.begin(), files_.end(), &from) = &to;
    }

    void Close(KeyFileDescriptor& file)
    {
        const std::lock_guard lock(mutex_);
        if (!file.IsValid())
            return;
        std::erase(files_, &file);
        close(std::exchange(file.descriptor_, -1));
    }

private:
    /// The parent goes on from fork only once the child has closed its copies, which it tells by closing
    /// its end of a pipe: a parent that ends at once would otherwise leave the child holding its marks
    /// for as long as the child waits to be scheduled.
    static void LockForFork()
    {
        instance->mutex_.lock();
        const int error = errno;
        if (!instance->files_.empty() && pipe2(instance->childClosed_, O_CLOEXEC) != 0)
            instance->childClosed_[0] = instance->childClosed_[1] = -1;
        errno = error;
    }

    static void UnlockInParent()
    {
        const int error = errno;
        auto& [readEnd, writeEnd] = instance->childClosed_;
        if (readEnd >= 0) {
            close(std::exchange(writeEnd, -1));
            char ignored = 0;
            while (read(readEnd, &ignored, 1) < 0 && errno == EINTR) {
            }
            close(std::exchange(readEnd, -1));
        }
        errno = error;
        instance->mutex_.unlock();
    }

    /// The owners of the descriptors may lie on the stacks of threads that the child does not have; their
    /// memory is still there, and nobody touches it again.
    static void CloseInChild()
    {
        const int error = errno;
        for (KeyFileDescriptor* file : instance->files_)
            close(std::exchange(file->descriptor_, -1));
        instance->files_.clear();
        for (int& end : instance->childClosed_) {
            if (end >= 0)
                close(std::exchange(end, -1));
        }
        errno = error;
        instance->mutex_.unlock();
    }

    static inline OpenKeyFiles* instance = nullptr;
    std::mutex mutex_;
    std::vector<KeyFileDescriptor*> files_;
    int childClosed_[2] = {-1, -1}; ///< the pipe of the fork under way, while it holds descriptors
};

KeyFileDescriptor::KeyFileDescriptor(KeyFileDescriptor&& other) noexcept
{
    OpenKeyFiles::Instance().Move(other, *this);
}

KeyFileDescriptor& KeyFileDescriptor::operator=(KeyFileDescriptor&& other) noexcept
{
    if (this != &other) {
        OpenKeyFiles::Instance().Close(*this);
        OpenKeyFiles::Instance().Move(other, *this);
    }
    return *this;
}

KeyFileDescriptor::~KeyFileDescriptor()
{
    if (IsValid())
        OpenKeyFiles::Instance().Close(*this);
}

KeyFileDescriptor KeyFileDescriptor::Open(const std::string& path, int flags, mode_t mode)
{
    KeyFileDescriptor file;
    OpenKeyFiles::Instance().Adopt(file, [&] { return open(path.c_str(), flags, mode); });
    return file;
}

KeyFileDescriptor KeyFileDescriptor::Duplicate() const
{
    KeyFileDescriptor copy;
    OpenKeyFiles::Instance().Adopt(copy, [this] { return fcntl(descriptor_, F_DUPFD_CLOEXEC, 0); });
    return copy;
}

namespace {

constexpr int kFlags = Protocol::kKeyFileFlags;

/// The open file, or the errno of the call that failed and whether it was the one that makes the file.
KeyFileDescriptor OpenOrCreate(const std::string& path, int& error, bool& isMaking)
{
    constexpr mode_t kReadableByAll = 0644;
    for (;;) {
        KeyFileDescriptor existing = KeyFileDescriptor::Open(path, kFlags);
        isMaking = false;
        error = errno;
        if (existing.IsValid() || error != ENOENT)
            return existing;
        KeyFileDescriptor created = KeyFileDescriptor::Open(path, kFlags | O_CREAT | O_EXCL, kReadableByAll);
        isMaking = true;
        error = errno;
        if (created.IsValid())
            fchmod(created.Get(), kReadableByAll);
        if (created.IsValid() || error != EEXIST)
            return created;
    }
}

bool IsNamedBy(const KeyFileDescriptor& file, const std::string& path)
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
    const char* step = isMaking_ ? " cannot be made in its folder (" : " cannot be opened (";
    return {named + step + std::strerror(error_) + ")", MayPass(error_)};
}

bool KeyFile::IsUsedElsewhere() const
{
    return file_.IsValid() && Protocol::IsUsedElsewhere(file_.Get());
}

bool KeyFile::IsUsedOnlyFromAnotherNamespace(const std::function<bool()>& isUsedHere) const
{
    // The gap is short, but a loaded machine stretches it; a user of another namespace is refused only
    // once this has passed.
    constexpr auto kEndingUserMs = std::chrono::milliseconds(1000);
    constexpr auto kPollMs = std::chrono::milliseconds(2);
    const auto deadline = std::chrono::steady_clock::now() + kEndingUserMs;
    while (IsUsedElsewhere() && !isUsedHere()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
        std::this_thread::sleep_for(kPollMs);
    }
    return false;
}

KeyFileDescriptor KeyFile::Use() const
{
    // The mark belongs to the open file, which the answer keeps open once this object has closed it.
    if (!file_.IsValid() || !Protocol::MarkUsed(file_.Get()))
        return KeyFileDescriptor();
    return file_.Duplicate();
}

void KeyFile::Remove() const
{
    if (file_.IsValid() && !IsUsedElsewhere() && IsNamedBy(file_, path_))
        unlink(path_.c_str());
}

bool MayPass(int error)
{
    return error == EINTR || error == ENOMEM || error == ENOSPC || error == EMFILE || error == ENFILE ||
           error == EIDRM || error == EAGAIN;
}

Unavailability UsedFromAnotherNamespace(const std::string& path)
{
    const std::string root = Portability::RootPath("");
    return {"the key file " + Escaped(path) + " of the root " + Escaped(root.empty() ? "/" : root) +
                " is used from another System V namespace, whose objects cannot be seen from this one",
            false, true};
}

} // namespace Driver
