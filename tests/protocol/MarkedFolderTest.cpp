// How the folders that hold machines' roots are taken away: by the runs of their own System V namespace
// only, since from another the objects of their roots cannot be seen and every key file would look
// abandoned; and key files first, each by the driver's rule, the rest only once none is left.
#include "support/Files.h"
#include "support/IpcObjects.h"

#include "protocol/IpcObjects.h"
#include "protocol/MarkedFolder.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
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

/// A test's folder that its test let go of, named as a run of the namespace `tag` names it, with a key
/// file whose object cannot be seen from here: from another namespace, every folder looks so.
fs::path LetGoFolder(const fs::path& parent, const std::string& tag)
{
    const fs::path folder = parent / ("tessacq-test-" + tag + "-LetGo");
    Testing::WriteFile(folder / "machine/tmp/semUsedThere", "");
    fs::permissions(folder, static_cast<fs::perms>(Protocol::MarkedFolder::kMarkedMode));
    return folder;
}

TEST(TestFolders, StayForTheRunsOfAnotherNamespace)
{
    const Testing::TemporaryDirectory temporary;
    const fs::path theirs = LetGoFolder(temporary.Path(), Testing::AnotherIpcNamespaceTag());
    const fs::path untagged = temporary / "tessacq-test-LetGo";
    fs::create_directory(untagged);
    fs::permissions(untagged, static_cast<fs::perms>(Protocol::MarkedFolder::kMarkedMode));
    const fs::path ours = LetGoFolder(temporary.Path(), Protocol::IpcNamespaceTag());

    EXPECT_THAT(Testing::RemoveAbandonedTemporaryDirectories(temporary.Path()), testing::ElementsAre(ours));
    EXPECT_TRUE(fs::is_regular_file(theirs / "machine/tmp/semUsedThere"));
    EXPECT_TRUE(fs::is_directory(untagged)) << "nothing says which namespace made it";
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
        set = semget(Protocol::IpcKeyOf(made.c_str()), 2, IPC_CREAT | 0600);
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

// A test's folder goes by the launcher's rule for its roots: a process that the test forked, and that
// lives on, still holds the folder, which stays until the clean-up finds it let go.
TEST(TestFolders, StayWhileAForkedProcessHoldsThem)
{
    std::optional<Testing::TemporaryDirectory> folder;
    folder.emplace();
    const fs::path path = folder->Path();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(ready[1]);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char ignored;
    (void)read(ready[0], &ignored, 1); // the child's end of the pipe closed: it runs, holding the lock
    close(ready[0]);

    folder.reset();
    EXPECT_TRUE(fs::is_directory(path));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_THAT(Testing::RemoveAbandonedTemporaryDirectories(path.parent_path()), testing::Contains(path));
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
