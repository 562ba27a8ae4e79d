// What processes share: named mutexes, common memory, connectors and shared values.
#include "api/Library.h"
#include "api/os/FileDescriptor.h"
#include "api/os/KeyFile.h"
#include "api/os/Mutex.h"
#include "fixture/DemoMachine.h"
#include "protocol/IpcObjects.h"
#include "support/Wait.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace Testing {
namespace {

using namespace Driver;

/// Runs `work` in a forked process, which then stays until it is killed. Make it before any thread.
class OtherProcess {
public:
    explicit OtherProcess(const std::function<void()>& work) : id_(fork())
    {
        if (id_ == 0) {
            work();
            kill(getpid(), SIGSTOP);
            _exit(1);
        }
        int status = 0;
        waitpid(id_, &status, WUNTRACED);
        EXPECT_TRUE(WIFSTOPPED(status));
    }
    ~OtherProcess() { Kill(); }

    void Kill()
    {
        if (id_ > 0 && kill(id_, SIGKILL) == 0)
            waitpid(std::exchange(id_, 0), nullptr, 0);
    }

private:
    pid_t id_;
};

class Processes : public DemoMachine {
protected:
    /// The kernel may still be tearing down a killed process's mappings after it was reaped; until it
    /// has, the last close cannot see that it is the only user of common memory, and leaves it behind.
    bool UsersOfCommonMemoryAre(shmatt_t count) const
    {
        const int segment = shmget(KeyFile(root_.Path() / "tmp/shmTESSACQ_COMMON_MEMORY").Key(), 0, 0);
        shmid_ds status{};
        return shmctl(segment, IPC_STAT, &status) == 0 && status.shm_nattch == count;
    }

    /// The semaphore set of a mutex's file in the root. Once the file is gone, another process may
    /// make a file of the same key, so a test follows the set by its id instead.
    int SemaphoreSetOf(const std::filesystem::path& file) const { return semget(KeyFile(file).Key(), 0, 0); }

    /// The semaphore sets whose files lie in the root now.
    std::vector<int> SemaphoreSets() const
    {
        std::vector<int> sets;
        for (const auto& entry : std::filesystem::directory_iterator(root_.Path() / "tmp")) {
            if (entry.path().filename().string().starts_with("sem"))
                sets.push_back(SemaphoreSetOf(entry.path()));
        }
        return sets;
    }

    static bool Exists(int semaphoreSet) { return semctl(semaphoreSet, 0, GETVAL) >= 0; }
};

TEST_F(Processes, AMutexIsRecursiveAcrossObjectsExcludesThreadsAndGoesWithItsLastUser)
{
    int set = -1;
    {
        CMutex first("Name");
        set = SemaphoreSetOf(root_.Path() / "tmp/semName");
        ASSERT_TRUE(Exists(set));
        int counter = 0;
        const auto count = [&] {
            CMutex second("Name");
            for (int i = 0; i < 2000; ++i) {
                const std::lock_guard outer(second);
                const std::lock_guard inner(first);
                ++counter;
            }
        };
        std::thread other(count);
        count();
        other.join();
        EXPECT_EQ(counter, 4000);
    }
    EXPECT_FALSE(Exists(set));
    EXPECT_FALSE(CMutex("../escape").IsValid());
}

TEST_F(Processes, OnlyTheMutexesOfTheDeadAreRemovedAsAbandoned)
{
    const std::filesystem::path abandonedFile = root_.Path() / "tmp/semAbandoned";
    OtherProcess dead([] { (new CMutex("Abandoned"))->Lock(); });
    const int abandoned = SemaphoreSetOf(abandonedFile);
    ASSERT_TRUE(Exists(abandoned));
    CMutex inUse("InUse");
    const int used = SemaphoreSetOf(root_.Path() / "tmp/semInUse");
    dead.Kill();

    CMutex::RemoveAbandoned("");
    EXPECT_FALSE(Exists(abandoned));
    EXPECT_FALSE(std::filesystem::exists(abandonedFile));
    EXPECT_TRUE(Exists(used));
    const std::lock_guard lock(inUse);
}

TEST_F(Processes, CommonMemoryKeysBlocksByIdAndReusesTheirSpace)
{
    constexpr size_t kLarge = 900'000;
    bool created = false;
    TqStatus status = TQ_OK;
    const auto allocate = [&](size_t size, uint64_t id) {
        return CommonMemoryPtr<char>(static_cast<char*>(CommonMemoryAlloc(size, id, &created, &status)));
    };
    auto small = allocate(4, 1);
    EXPECT_TRUE(created);
    const key_t key = KeyFile(root_.Path() / "tmp/shmTESSACQ_COMMON_MEMORY").Key();
    EXPECT_EQ(allocate(1, 1).get(), small.get());
    EXPECT_FALSE(created);
    EXPECT_FALSE(allocate(5, 1));
    EXPECT_EQ(status, TQ_INTERNAL_ERROR);

    auto first = allocate(kLarge, 2), second = allocate(kLarge, 3);
    EXPECT_FALSE(allocate(kLarge, 4));
    first.get()[kLarge - 1] = 1;
    first.reset();
    second.reset();
    auto both = allocate(2 * kLarge, 2);
    ASSERT_TRUE(both);
    EXPECT_EQ(std::count(both.get(), both.get() + 2 * kLarge, 0), std::ptrdiff_t{2 * kLarge});

    both.reset();
    small.reset();
    EXPECT_LT(shmget(key, 0, 0), 0);
}

// A heap that another user fills may have room again soon: the wait for common memory waits for it.
TEST_F(Processes, TheWaitForCommonMemoryWaitsForRoomThatAnotherUserGivesBack)
{
    // The whole heap: 2 MiB without a leading granule and a block's header.
    constexpr size_t kWholeHeap = (2 << 20) - 32 - 28;
    CommonMemoryPtr<char> all(static_cast<char*>(CommonMemoryAlloc(kWholeHeap, 5, nullptr, nullptr)));
    ASSERT_TRUE(all);
    ASSERT_FALSE(CommonMemoryPtr<char>(static_cast<char*>(CommonMemoryAlloc(1, 6, nullptr, nullptr))));
    std::thread giver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        all.reset();
    });
    EXPECT_NO_THROW(WaitForCommonMemory());
    giver.join();
}

TEST_F(Processes, ALivingHolderKeepsItsConnectorAndSharesItsValues)
{
    OtherProcess holder([&] {
        Open();
        Set(NewChannel(), "ChannelState", "READY");
        Set(TQ_BOARD, "Gain:0", "5");
        Set(TQ_BOARD, "Request", "FIRST");
    });
    Open();
    const TqHandle channel = NewChannel();
    EXPECT_EQ(Int(channel, "TotalGain"), 105);
    Set(TQ_BOARD, "Request", "SECOND");
    EXPECT_EQ(Text(TQ_BOARD, "Request"), "REFUSED");

    Set(channel, "AcqTimeout_ms", "0");
    EXPECT_EQ(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE), TQ_TIMEOUT);
    holder.Kill();
    Set(channel, "ChannelState", "READY");
    EXPECT_EQ(Text(channel, "ChannelState"), "READY");
    EXPECT_TRUE(WaitUntil([&] { return UsersOfCommonMemoryAre(1); }));
}

TEST_F(Processes, AHolderKilledInsideTheStateLockStopsNobody)
{
    OtherProcess holder([&] {
        Open();
        Set(NewChannel(), "ChannelState", "READY");
        FindBoard(TQ_BOARD)->StateLock().lock();
    });
    std::atomic<bool> isKilled = false;
    std::thread next([&] {
        Open();
        const TqHandle channel = NewChannel();
        Set(channel, "ChannelState", "READY");
        EXPECT_TRUE(isKilled);
        EXPECT_EQ(Text(channel, "ChannelState"), "READY");
    });
    // Next after opening its device, it needs the state lock.
    EXPECT_TRUE(WaitUntil([&] { return host_.LiveObjectCount() > 0; }));
    isKilled = true;
    holder.Kill();
    next.join();
    EXPECT_TRUE(WaitUntil([&] { return UsersOfCommonMemoryAre(1); }));
}

TEST_F(Processes, LocksOfAHolderKilledAsTheOnlyUserGoWithTheNextOne)
{
    OtherProcess holder([&] {
        // Another program has its common memory elsewhere, and so names its blocks' locks otherwise.
        constexpr size_t kShiftBytes = 64 << 20;
        ASSERT_NE(mmap(nullptr, kShiftBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), MAP_FAILED);
        Open();
        Set(NewChannel(), "ChannelState", "READY");
        FindBoard(TQ_BOARD)->StateLock().lock();
    });
    holder.Kill();
    const std::vector<int> setsOfTheDead = SemaphoreSets();
    ASSERT_FALSE(setsOfTheDead.empty());
    ASSERT_TRUE(WaitUntil([&] { return UsersOfCommonMemoryAre(0); }));

    // The next user finds nobody attached, starts the common memory afresh, and names new locks.
    Open();
    const TqHandle channel = NewChannel();
    Set(channel, "ChannelState", "READY");
    EXPECT_EQ(Text(channel, "ChannelState"), "READY");
    EXPECT_EQ(TqCloseDriver(), TQ_OK);
    for (const int set : setsOfTheDead)
        EXPECT_FALSE(Exists(set)) << set;
}

/// Whether the program that forked the worker closes the driver before it ends.
// A process that ends gives up its count of a mutex's users a moment before the kernel closes its files,
// and with them its mark on the key file. A mutex opened in that moment waits it out, rather than taking
// the mark for a user of another System V namespace.
TEST_F(Processes, AMarkThatOutlivesItsUsersForAMomentIsNoUserOfAnotherNamespace)
{
    constexpr char kName[] = "EndingUser";
    const std::filesystem::path keyFile = root_.Path() / "tmp" / (std::string("sem") + kName);
    std::filesystem::create_directories(keyFile.parent_path());
    int told[2];
    ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
    FileDescriptor toldEnd(told[0]), tell(told[1]);
    const pid_t ending = fork();
    if (ending == 0) {
        // As an ending process stands: its mark still there, its count of the set's users gone.
        const int file = open(keyFile.c_str(), O_RDWR | O_CREAT, 0644);
        const char marked = file >= 0 && Protocol::MarkUsed(file) ? 1 : 0;
        if (write(tell.Get(), &marked, 1) != 1)
            _exit(1);
        constexpr timespec kMoment{0, 100'000'000};
        nanosleep(&kMoment, nullptr);
        _exit(0);
    }
    tell = FileDescriptor();
    char marked = 0;
    ASSERT_EQ(read(toldEnd.Get(), &marked, 1), 1);
    ASSERT_EQ(marked, 1);

    {
        const CMutex mutex(kName, CMutex::Failure::LeftToCaller);
        EXPECT_TRUE(mutex.IsValid()) << mutex.Problem().why;
    }
    int status = 0;
    EXPECT_EQ(waitpid(ending, &status, 0), ending);
    EXPECT_FALSE(std::filesystem::exists(keyFile));
}

class ForkedWorker : public Processes, public testing::WithParamInterface<bool> {};

// A worker that a program forks while it has the driver open, and that never calls the driver, holds none
// of the program's marks on the key files: once the program has ended, the next one opens at once while
// the worker lives, rather than taking the worker for a user of another System V namespace.
TEST_P(ForkedWorker, HoldsNothingThatKeepsTheNextProgramOut)
{
    const bool closes = GetParam();
    int pipes[2][2];
    ASSERT_EQ(pipe2(pipes[0], O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(pipes[1], O_CLOEXEC), 0);
    FileDescriptor releaseEnd(pipes[0][0]), release(pipes[0][1]), toldEnd(pipes[1][0]), tell(pipes[1][1]);
    const pid_t program = fork();
    if (program == 0) {
        // The worker ends once the test lets go of the pipe's write end, its only one.
        release = FileDescriptor();
        toldEnd = FileDescriptor();
        if (TqOpenDriver(nullptr) != TQ_OK)
            _exit(2);
        const pid_t worker = fork();
        if (worker == 0) {
            char byte = 0;
            while (read(releaseEnd.Get(), &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        const bool isTold = write(tell.Get(), &worker, sizeof worker) == sizeof worker;
        if (closes && TqCloseDriver() != TQ_OK)
            _exit(3);
        _exit(isTold ? 0 : 4);
    }
    releaseEnd = FileDescriptor();
    tell = FileDescriptor();
    pid_t worker = 0;
    ASSERT_EQ(read(toldEnd.Get(), &worker, sizeof worker), ssize_t{sizeof worker});
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_EQ(kill(worker, 0), 0) << "the worker has ended";
    ASSERT_NO_FATAL_FAILURE(Open());
    const TqHandle channel = NewChannel();
    Set(channel, "ChannelState", "READY");
    EXPECT_EQ(Text(channel, "ChannelState"), "READY");

    // Once the worker has gone too, the last to close takes everything with it.
    release = FileDescriptor();
    EXPECT_TRUE(WaitUntil([&] { return UsersOfCommonMemoryAre(1); }));
}

INSTANTIATE_TEST_SUITE_P(Programs, ForkedWorker, testing::Bool(), [](const auto& info) {
    return info.param ? "ThatClose" : "ThatEndWithTheDriverOpen";
});

} // namespace
} // namespace Testing
