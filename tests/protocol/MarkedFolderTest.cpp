// How the folders that hold machines' roots are taken away: by the runs of their own System V namespace
// only, since from another the objects of their roots cannot be seen and every key file would look
// abandoned; and key files first, each by the driver's rule, the rest only once none is left.
#include "support/Files.h"
#include "support/IpcObjects.h"
#include "support/ScopedEnvironment.h"

#include "protocol/IpcKey.h"
#include "protocol/MarkedFolder.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

namespace fs = std::filesystem;

/// What happens once a file of this name has been removed, as another process could do at that moment.
std::function<void()> afterRemoval;
std::string_view removedName;

void HasRemoved(const char* path)
{
    if (afterRemoval && std::string_view(path).ends_with(removedName))
        std::exchange(afterRemoval, nullptr)();
}

} // namespace

// Stand in for the C library's, for the C++ library's calls too, so that a case can act between one
// removal and the next.
#define TQ_SEEN_BY_LIBRARIES __attribute__((visibility("default")))

extern "C" TQ_SEEN_BY_LIBRARIES int unlink(const char* path)
{
    static const auto next = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "unlink"));
    const int result = next(path);
    HasRemoved(path);
    return result;
}

extern "C" TQ_SEEN_BY_LIBRARIES int unlinkat(int folder, const char* path, int flags)
{
    static const auto next = reinterpret_cast<int (*)(int, const char*, int)>(dlsym(RTLD_NEXT, "unlinkat"));
    const int result = next(folder, path, flags);
    HasRemoved(path);
    return result;
}

namespace {

/// Runs `work` in a forked process, in a System V namespace of its own when `isApart`, and answers what
/// it answers, or -1.
int InChild(bool isApart, const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        if (isApart && Testing::TryToEnterPrivateIpcNamespace())
            _exit(125);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestFolders, StayForTheRunsOfAnotherNamespace)
{
    if (const auto refusal = Testing::TryToEnterPrivateIpcNamespace())
        GTEST_SKIP() << *refusal;
    const Testing::TemporaryDirectory temporary;
    const Testing::ScopedEnvironment ownTemporaryFolder("TMPDIR", temporary.Path().string());
    // A test that was killed, with a set in its root that a process of its namespace still has open.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    InChild(false, [&] {
        const auto* folder = new Testing::TemporaryDirectory;
        const fs::path keyFile = *folder / "machine/tmp/semStillOpen";
        Testing::WriteFile(keyFile, "");
        const int set =
            semget(ftok(keyFile.c_str(), Protocol::IpcProjectByte(keyFile.c_str())), 2, IPC_CREAT | 0600);
        sembuf countAsOpener{1, 1, 0};
        return set >= 0 && semop(set, &countAsOpener, 1) == 0 && write(ends[1], &set, sizeof set) > 0 ? 0 : 1;
    });
    close(ends[1]);
    int set = -1;
    ASSERT_EQ(read(ends[0], &set, sizeof set), static_cast<ssize_t>(sizeof set));
    close(ends[0]);
    const auto folders = [&] { return std::distance(fs::directory_iterator(temporary.Path()), {}); };
    ASSERT_EQ(folders(), 1);

    const int removedApart = InChild(true, [&] {
        return static_cast<int>(Testing::RemoveAbandonedTemporaryDirectories(temporary.Path()).size());
    });
    EXPECT_EQ(removedApart, 0);
    EXPECT_EQ(folders(), 1);
    EXPECT_THAT(Testing::Surviving({{set}, {}}).semaphoreSets, testing::ElementsAre(set));

    // Its own namespace takes it once nothing uses it.
    sembuf closeAsOpener{1, -1, 0};
    ASSERT_EQ(semop(set, &closeAsOpener, 1), 0);
    EXPECT_THAT(Testing::RemoveAbandonedTemporaryDirectories(temporary.Path()), testing::SizeIs(1));
    EXPECT_THAT(Testing::Surviving({{set}, {}}).semaphoreSets, testing::IsEmpty());
}

// The key files go first, and the rest only then: a key file that a process makes meanwhile, and whose
// object it uses, is not taken with the rest, and keeps the folders on its way.
TEST(RemoveFolderUnlessInUse, KeepsAKeyFileMadeWhileTheRestGoes)
{
    const Testing::TemporaryDirectory folder;
    const fs::path root = folder / "machine";
    Testing::WriteFile(root / "tmp/semAbandoned", "");
    Testing::WriteFile(root / "etc/tessacq.conf", "");
    const fs::path made = root / "tmp/semMade";
    int set = -1;
    removedName = "tessacq.conf";
    afterRemoval = [&] {
        Testing::WriteFile(made, "");
        set = semget(ftok(made.c_str(), Protocol::IpcProjectByte(made.c_str())), 2, IPC_CREAT | 0600);
        sembuf countAsOpener{1, 1, SEM_UNDO};
        semop(set, &countAsOpener, 1);
    };

    EXPECT_FALSE(Protocol::RemoveFolderUnlessInUse(root));
    EXPECT_EQ(afterRemoval, nullptr);
    EXPECT_FALSE(fs::exists(root / "etc"));
    EXPECT_FALSE(fs::exists(root / "tmp/semAbandoned"));
    EXPECT_TRUE(fs::exists(made));
    ASSERT_GE(set, 0);
    EXPECT_THAT(Testing::Surviving({{set}, {}}).semaphoreSets, testing::ElementsAre(set));
    semctl(set, 0, IPC_RMID);
}

} // namespace
