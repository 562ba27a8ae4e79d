#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace Sim {

/// What the cores print, kept in memory for the tests and appended to var/log/kern.log of the machine's root,
/// where a user looks for a kernel's messages. The root is the folder that $TESSACQ_ROOT names; without one,
/// or where that folder is not there, the lines stay in memory only, and nothing outside the root is touched.
///
/// Each process of a root has its own machine, and all of them append to one file: each line is stamped
/// with the time and the process, as the driver stamps its log, and each print goes to the file in one write
/// as it is made, so that the lines of two processes never mix. The file is opened once, with the machine.
/// Any thread may append.
class KernelLog {
public:
    /// Makes var/log in the root when it is missing. Says once on standard error when the file cannot be
    /// had, and keeps the lines in memory only.
    KernelLog();
    ~KernelLog();
    KernelLog(const KernelLog&) = delete;
    KernelLog& operator=(const KernelLog&) = delete;

    /// `text` as a core printed it. In the file, each of its lines is one of its own, also a last one
    /// without an end, as a kernel makes a record of each print.
    void Append(std::string_view text);
    /// Everything appended, as it was printed.
    std::string Text() const;

private:
    /// Says on standard error that the lines stay in memory, since `path` `problem`.
    void StopWriting(const std::filesystem::path& path, const std::string& problem);

    mutable std::mutex mutex_; ///< guards the members below
    std::string text_;
    std::filesystem::path path_;
    int file_ = -1;
};

} // namespace Sim
