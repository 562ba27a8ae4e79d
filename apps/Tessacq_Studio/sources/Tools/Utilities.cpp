#include "Tools/Utilities.h"

#include "Tools/Exception.h"
#include "Tools/Text.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

/// Only ASCII letters change, so that the order does not depend on the user's locale.
int UpperCase(char character)
{
    const int value = static_cast<signed char>(character);
    return value >= 'a' && value <= 'z' ? value - 'a' + 'A' : value;
}

} // namespace

void* AllocateMemory(unsigned int sizeBytes)
{
    void* block = std::calloc(std::max(sizeBytes, 1u), 1);
    if (!block)
        throw Zendrel::TessacqStudio::Tools::Exception("Memory allocation failed.");
    return block;
}

void FreeMemory(void* block)
{
    std::free(block);
}

int cmp_nocase(const std::string& a, const std::string& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (UpperCase(a[i]) != UpperCase(b[i]))
            return UpperCase(a[i]) < UpperCase(b[i]) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void ReplaceChars(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

namespace Zendrel::TessacqStudio::Tools {
namespace {

constexpr mode_t kReadableByAll = S_IRUSR | S_IRGRP | S_IROTH;
constexpr mode_t kWritableByAll = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

[[noreturn]] void ThrowFileError(const std::string& action, const std::string& path)
{
    throw Exception("Unable to " + action + " the \"" + path + "\" file");
}

bool WriteAll(int file, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(file, content.data(), content.size());
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0)
            content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::string RetrieveTempDirectory()
{
    const wxLogNull quiet;
    const wxString probe = wxFileName::CreateTempFileName("Fake");
    if (probe.empty())
        return {};
    wxRemoveFile(probe);
    return FromWx(wxFileName(probe).GetPathWithSep());
}

std::string FormatExceptionMessage(const std::string& text, const Zendrel::Exception& exception)
{
    return text + "\n\nError: \"" + exception.What() + "\".";
}

void SetFileReadOnly(const std::string& path)
{
    if (chmod(path.c_str(), kReadableByAll) != 0)
        ThrowFileError("set read-only attribute on", path);
}

bool IsFileReadOnly(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        ThrowFileError("retrieve attributes for", path);
    return (status.st_mode & kWritableByAll) == 0;
}

void RemoveReadOnlyFile(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        ThrowFileError("remove read-only attribute on", path);
    // The right to delete is the folder's, so the file's own permissions need not change.
    if (unlink(path.c_str()) != 0)
        ThrowFileError("remove", path);
}

bool ReplaceFileContent(const std::string& path, std::string_view content)
{
    std::error_code error;
    const std::string target = std::filesystem::weakly_canonical(path, error).string();
    if (error || target.empty())
        return false;

    // A rename would also replace a device, or a file that the user has protected.
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return false;

    const std::string temporary = target + '.' + std::to_string(std::random_device()()) + ".tmp";
    const mode_t mode = exists ? old.st_mode & kPermissionBits : kReadableByAll | kWritableByAll;
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file < 0)
        return false;

    const bool written = (!exists || fchmod(file, mode) == 0) && WriteAll(file, content) && fsync(file) == 0;
    const bool closed = close(file) == 0;
    if (written && closed && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace Zendrel::TessacqStudio::Tools
