#include "support/Files.h"

#include "support/IpcObjects.h"

#include <fstream>
#include <sstream>

namespace Testing {

namespace {

constexpr std::string_view kNamePrefix = "tessacq-test-";

} // namespace

TemporaryDirectory::TemporaryDirectory(const std::filesystem::path& parent)
    : folder_(parent, kNamePrefix, Protocol::MarkedFolder::Holders::ThisProcess)
{
}

TemporaryDirectory::~TemporaryDirectory()
{
    // The launcher's rule for its roots: while a process that this one forked holds the lock, or one uses
    // objects of the folder's key files, without which nobody could find them again, the folder stays,
    // marked, and the next run's clean-up takes it once they are let go.
    WaitForKilledUsersToDetachUnder(Path());
    folder_.Remove();
}

std::vector<std::filesystem::path> RemoveAbandonedTemporaryDirectories(const std::filesystem::path& parent)
{
    return Protocol::RemoveFoldersLetGo(parent, kNamePrefix);
}

std::string ReadFile(const std::filesystem::path& path)
{
    const std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!(file << content << std::flush))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace Testing
