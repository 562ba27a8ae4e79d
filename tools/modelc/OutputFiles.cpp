#include "modelc/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace ModelCompiler {
namespace {

// The signals that end the program, and after which it can still remove its temporaries.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
// A link that points further than this many times is a loop, which opening would refuse too.
constexpr int kMaxLinkHops = 40;

// The temporaries that exist, for the handler of those signals. They change only while the signals are
// blocked, so that the handler never sees a list half changed.
constexpr size_t kMaxTemporaries = 8;
const char* liveTemporaries[kMaxTemporaries];
size_t liveTemporaryCount = 0;

[[noreturn]] void Fail(const std::string& output, const std::string& reason)
{
    throw std::runtime_error(output + ": cannot be written: " + reason);
}

[[noreturn]] void Fail(const std::string& output, int error)
{
    Fail(output, std::strerror(error));
}

sigset_t EndingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals)
        sigaddset(&signals, signal);
    return signals;
}

/// Holds the ending signals back for as long as it lives.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        const sigset_t signals = EndingSignals();
        sigprocmask(SIG_BLOCK, &signals, &previous_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

void RemoveTemporariesAndEnd(int signal)
{
    for (size_t i = 0; i < liveTemporaryCount; ++i)
        unlink(liveTemporaries[i]);
    // The signal is held while its handler runs, so it ends the program as it would have once this returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

/// While it lives, an ending signal first removes the temporaries, and a write beyond the limit of the file
/// size fails with EFBIG rather than ending the program, so that it is told and cleaned up after.
class SignalHandling {
public:
    SignalHandling()
    {
        struct sigaction handling {};
        handling.sa_handler = RemoveTemporariesAndEnd;
        handling.sa_mask = EndingSignals();
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            // One that was ignored on entry, as under nohup, stays ignored.
            if (previous_[i].sa_handler != SIG_IGN)
                sigaction(kEndingSignals[i], &handling, nullptr);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previousFileSize_);
    }
    ~SignalHandling()
    {
        sigaction(SIGXFSZ, &previousFileSize_, nullptr);
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    SignalHandling(const SignalHandling&) = delete;
    SignalHandling& operator=(const SignalHandling&) = delete;

private:
    struct sigaction previous_[std::size(kEndingSignals)];
    struct sigaction previousFileSize_;
};

void WriteAll(int descriptor, std::string_view content, const std::string& output)
{
    while (!content.empty()) {
        const ssize_t count = write(descriptor, content.data(), content.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            Fail(output, errno);
        content.remove_prefix(static_cast<size_t>(count));
    }
}

/// The hidden name of a temporary beside `file`, to be completed by mkostemp. A name that leaves no room for
/// the temporary's marks is cut short, which the random part keeps apart from others.
std::string TemporaryPath(const std::filesystem::path& file)
{
    constexpr std::string_view kPrefix = ".";
    constexpr std::string_view kSuffix = ".XXXXXX";
    const std::filesystem::path folder = file.parent_path();
    const long nameMax = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t room =
        (nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX) - kPrefix.size() - kSuffix.size();
    const std::string name = file.filename().string();
    return (folder / (std::string(kPrefix) + name.substr(0, room) + std::string(kSuffix))).string();
}

/// Whether a temporary that could not be made for `error` may give way to writing the file in place: the
/// folder refuses new files, but the file itself may be writable.
bool IsRefusedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

/// What a temporary throws when its folder refuses it.
struct RefusedByFolder {};

/// A temporary file beside the file that it is to replace, removed unless it took that file's place. It
/// stays where it was made, since the handler of the ending signals holds its name.
class Temporary {
public:
    /// Throws, naming `output`, when it cannot be made; RefusedByFolder when the folder refuses it.
    Temporary(const std::filesystem::path& file, mode_t mode, const std::string& output)
        : output_(output), file_(file), path_(TemporaryPath(file))
    {
        if (liveTemporaryCount == kMaxTemporaries)
            throw std::logic_error("more outputs than temporaries");
        const EndingSignalsHeld held;
        descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
        if (descriptor_ < 0 && IsRefusedByFolder(errno))
            throw RefusedByFolder{};
        if (descriptor_ < 0)
            Fail(output_, errno);
        liveTemporaries[liveTemporaryCount++] = path_.c_str();
        // It was made for its owner alone. A file system without modes may refuse; the file is whole all
        // the same.
        (void)fchmod(descriptor_, mode);
    }
    ~Temporary()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
        if (!placed_) {
            const EndingSignalsHeld held;
            unlink(path_.c_str());
            Forget();
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    /// Writes the whole content and closes the file, which may fail of itself.
    void Write(std::string_view content)
    {
        WriteAll(descriptor_, content, output_);
        const int closed = close(std::exchange(descriptor_, -1));
        if (closed != 0)
            Fail(output_, errno);
    }

    /// Call with the ending signals held.
    void Place()
    {
        if (rename(path_.c_str(), file_.c_str()) != 0)
            Fail(output_, errno);
        placed_ = true;
        Forget();
    }

private:
    /// Call with the ending signals held.
    void Forget()
    {
        for (size_t i = 0; i < liveTemporaryCount; ++i) {
            if (liveTemporaries[i] == path_.c_str()) {
                liveTemporaries[i] = liveTemporaries[--liveTemporaryCount];
                return;
            }
        }
    }

    const std::string& output_;
    std::filesystem::path file_;
    std::string path_;
    int descriptor_ = -1;
    bool placed_ = false;
};

/// Where an output goes, and how.
struct Destination {
    const OutputFile* output;
    std::filesystem::path file; ///< the file to replace: the output itself, or what its links lead to
    mode_t mode;                ///< of the file that takes its place
    bool inPlace = false;       ///< it is no regular file, or no temporary can be made beside it
};

mode_t NewFileMode()
{
    // The umask is read by setting it; the compiler runs one thread.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/// Follows the links that `path` names to the file that they lead to, which may not exist yet.
std::filesystem::path FollowLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            break;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

Destination Resolve(const OutputFile& output, const std::vector<std::filesystem::path>& sources,
                    mode_t newFileMode)
{
    Destination destination{&output, FollowLinks(output.path), newFileMode};
    struct stat status {};
    if (stat(output.path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            Fail(output.path, errno);
        return destination;
    }
    if (S_ISDIR(status.st_mode))
        Fail(output.path, EISDIR);
    for (const std::filesystem::path& source : sources) {
        struct stat read {};
        if (stat(source.c_str(), &read) == 0 && read.st_dev == status.st_dev && read.st_ino == status.st_ino)
            Fail(output.path, "it is the source " + source.string());
    }
    destination.inPlace = !S_ISREG(status.st_mode);
    // A file that could not be written over in place is not replaced either.
    if (!destination.inPlace && access(output.path.c_str(), W_OK) != 0)
        Fail(output.path, errno);
    destination.mode = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    return destination;
}

/// Writes the output where it is: a regular file is first emptied, a device or a pipe is written as it is.
void WriteInPlace(const OutputFile& output)
{
    struct stat status {};
    const bool isRegular = stat(output.path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    const int descriptor = open(output.path.c_str(),
                                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (isRegular ? O_TRUNC : 0), 0666);
    if (descriptor < 0)
        Fail(output.path, errno);
    try {
        WriteAll(descriptor, output.content, output.path);
    } catch (...) {
        close(descriptor);
        throw;
    }
    if (close(descriptor) != 0)
        Fail(output.path, errno);
}

} // namespace

void WriteWholeOrNone(const std::vector<OutputFile>& outputs,
                      const std::vector<std::filesystem::path>& sources)
{
    const mode_t newFileMode = NewFileMode();
    std::vector<Destination> destinations;
    for (const OutputFile& output : outputs)
        destinations.push_back(Resolve(output, sources, newFileMode));

    const SignalHandling handling;
    std::vector<std::unique_ptr<Temporary>> temporaries;
    for (Destination& destination : destinations) {
        if (destination.inPlace)
            continue;
        try {
            temporaries.push_back(
                std::make_unique<Temporary>(destination.file, destination.mode, destination.output->path));
        } catch (const RefusedByFolder&) {
            destination.inPlace = true;
            continue;
        }
        temporaries.back()->Write(destination.output->content);
    }
    for (const Destination& destination : destinations)
        if (destination.inPlace)
            WriteInPlace(*destination.output);
    // A signal that comes while they move waits for the last, so that it finds all of them new. The first
    // output moves last: were a move to fail, it would keep its old time, and make would build it again.
    const EndingSignalsHeld held;
    for (auto temporary = temporaries.rbegin(); temporary != temporaries.rend(); ++temporary)
        (*temporary)->Place();
}

} // namespace ModelCompiler
