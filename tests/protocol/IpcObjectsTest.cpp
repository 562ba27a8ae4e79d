// The clean-up's key-file rule acts on the file that it locked, and on no other that took its name.
#include "protocol/IpcObjects.h"

#include "support/Files.h"
#include "support/IpcObjects.h"

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

namespace fs = std::filesystem;

/// What happens once the next exclusive lock is taken, as another process could do at that moment.
std::function<void()> afterExclusiveLock;
/// What happens once the next lstat has answered, as another process could do at that moment.
std::function<void()> afterLinkStatus;

} // namespace

// Stands in for the C library's, so that a case can act between the lock and what follows it.
extern "C" int flock(int descriptor, int operation)
{
    static const auto next = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    const int result = next(descriptor, operation);
    if (result == 0 && (operation & LOCK_EX) && afterExclusiveLock)
        std::exchange(afterExclusiveLock, nullptr)();
    return result;
}

extern "C" int lstat(const char* path, struct stat* status)
{
    static const auto next = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "lstat"));
    const int result = next(path, status);
    if (result == 0 && afterLinkStatus)
        std::exchange(afterLinkStatus, nullptr)();
    return result;
}

namespace {

/// Makes the key file `file` and a set that nobody uses, whose key is the file's once it is named `keyedAs`.
int MakeSet(const fs::path& file, const fs::path& keyedAs)
{
    Testing::WriteFile(file, "");
    return semget(ftok(file.c_str(), Protocol::IpcProjectByte(keyedAs.c_str())),
                  Protocol::kMutexSemaphoreCount, IPC_CREAT | 0600);
}

// While the clean-up locks a key file, the file is moved aside and another takes its name, whose set
// nobody uses either. That set and that file are not the ones locked, so both stay.
TEST(RemoveIfAbandoned, LeavesAFileThatTookTheNameOfTheLockedOne)
{
    const Testing::TemporaryDirectory folder;
    const fs::path keyFile = folder / "tmp/semMoved";
    const fs::path aside = folder / "aside/semMoved";
    const int moved = MakeSet(keyFile, keyFile);
    const int replacement = MakeSet(folder / "new/semMoved", keyFile);
    ASSERT_GE(moved, 0);
    ASSERT_GE(replacement, 0);
    fs::create_directories(aside.parent_path());
    afterExclusiveLock = [&] {
        fs::rename(keyFile, aside);
        fs::rename(folder / "new/semMoved", keyFile);
    };

    EXPECT_FALSE(Protocol::RemoveIfAbandoned(keyFile.c_str()));
    EXPECT_EQ(afterExclusiveLock, nullptr);
    EXPECT_TRUE(fs::exists(keyFile));
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_THAT(Testing::Surviving({{moved, replacement}, {}}).semaphoreSets,
                testing::ElementsAre(moved, replacement));

    // Once the name stays with the file that it locks, the object of that file goes, and so does the file.
    EXPECT_TRUE(Protocol::RemoveIfAbandoned(keyFile.c_str()));
    EXPECT_FALSE(fs::exists(keyFile));
    EXPECT_THAT(Testing::Surviving({{moved, replacement}, {}}).semaphoreSets, testing::ElementsAre(moved));
    semctl(moved, 0, IPC_RMID);
}

// The name goes to another file once the clean-up has seen that it names the locked one. The clean-up
// still acts on the file that it locked: the newcomer's set, which another process may be making under the
// newcomer's lock, stays with its file.
TEST(RemoveIfAbandoned, KeysTheObjectByTheLockedFileWhateverTakesItsNameAfterTheCheck)
{
    const Testing::TemporaryDirectory folder;
    const fs::path keyFile = folder / "tmp/semRenamed";
    const int locked = MakeSet(keyFile, keyFile);
    const int newcomer = MakeSet(folder / "new/semRenamed", keyFile);
    ASSERT_GE(locked, 0);
    ASSERT_GE(newcomer, 0);
    afterExclusiveLock = [&] {
        afterLinkStatus = [&] {
            fs::rename(keyFile, folder / "aside");
            fs::rename(folder / "new/semRenamed", keyFile);
        };
    };

    EXPECT_FALSE(Protocol::RemoveIfAbandoned(keyFile.c_str()));
    EXPECT_EQ(afterLinkStatus, nullptr);
    EXPECT_TRUE(fs::exists(keyFile));
    EXPECT_THAT(Testing::Surviving({{locked, newcomer}, {}}).semaphoreSets, testing::ElementsAre(newcomer));
    semctl(newcomer, 0, IPC_RMID);
    semctl(locked, 0, IPC_RMID);
}

// A key file that a process marks as used, and whose object cannot be seen, is what a file looks like from
// another System V namespace than its users': it stays, and so does an object that nobody here uses, until
// the mark goes.
TEST(RemoveIfAbandoned, LeavesAFileThatAProcessMarksAsUsed)
{
    const Testing::TemporaryDirectory folder;
    for (const bool hasObject : {false, true}) {
        const fs::path keyFile = folder / "tmp/semUsed";
        const int set = hasObject ? MakeSet(keyFile, keyFile) : (Testing::WriteFile(keyFile, ""), -1);
        const int use = open(keyFile.c_str(), Protocol::kKeyFileFlags);
        ASSERT_TRUE(Protocol::MarkUsed(use));

        EXPECT_FALSE(Protocol::RemoveIfAbandoned(keyFile.c_str())) << hasObject;
        EXPECT_TRUE(fs::exists(keyFile)) << hasObject;
        EXPECT_EQ(Testing::Surviving({{set}, {}}).semaphoreSets.size(), hasObject ? 1u : 0u);

        close(use);
        EXPECT_TRUE(Protocol::RemoveIfAbandoned(keyFile.c_str())) << hasObject;
        EXPECT_FALSE(fs::exists(keyFile)) << hasObject;
        EXPECT_TRUE(Testing::Surviving({{set}, {}}).semaphoreSets.empty()) << hasObject;
    }
}

} // namespace
