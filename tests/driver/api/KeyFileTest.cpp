// A key file's lock, key and removal are all of one file: the one that its path named once it was locked.
#include "api/os/KeyFile.h"

#include "protocol/IpcObjects.h"
#include "support/Files.h"
#include "support/Wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <unistd.h>

#include <thread>

namespace {

namespace fs = std::filesystem;
using Driver::KeyFile;

key_t KeyOf(const fs::path& path)
{
    return Protocol::IpcKeyOf(path.c_str());
}

/// How many of this process's descriptors are open on `path`.
int DescriptorsOn(const fs::path& path)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        count += fs::read_symlink(entry.path(), ignored) == path;
    }
    return count;
}

// Another file takes the name while the key file is held: the key is still that of the held file, and
// removing the key file leaves the newcomer, whose object is another's.
TEST(KeyFile, KeysAndRemovesTheFileThatItHolds)
{
    const Testing::TemporaryDirectory folder;
    const fs::path path = folder / "tmp/semHeld";
    fs::create_directories(path.parent_path());
    const KeyFile file(path);
    ASSERT_TRUE(file.IsHeld());
    const key_t heldKey = KeyOf(path);
    fs::rename(path, folder / "aside");
    Testing::WriteFile(path, "");
    ASSERT_NE(KeyOf(path), heldKey);

    EXPECT_EQ(file.Key(), heldKey);
    file.Remove();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::exists(folder / "aside"));
}

// The name goes to another file while the key file waits for the lock of the first: it then holds the
// file that the name gives, as every other user of the name will.
TEST(KeyFile, HoldsTheFileThatItsPathNamesOnceLocked)
{
    const Testing::TemporaryDirectory folder;
    const fs::path path = folder / "tmp/semMoved";
    Testing::WriteFile(path, "");
    int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::optional<KeyFile> file;
    std::thread waiter([&] { file.emplace(path); });
    ASSERT_TRUE(Testing::WaitUntil([&] { return DescriptorsOn(path) == 2; }));
    fs::rename(path, folder / "aside");
    Testing::WriteFile(path, "");
    close(other);
    waiter.join();

    ASSERT_TRUE(file->IsHeld());
    EXPECT_EQ(file->Key(), KeyOf(path));
    const int newcomer = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(flock(newcomer, LOCK_EX | LOCK_NB), 0) << "the named file is not held";
    close(newcomer);
}

} // namespace
