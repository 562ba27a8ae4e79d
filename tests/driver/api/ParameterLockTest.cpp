// The lock of an object's parameters, which a running channel's frames and its users' sets share.
#include "api/parameters/ParameterLock.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Driver {
namespace {

/// Whether the thread `tid` of this process sleeps, as one does that waits for a lock.
bool Sleeps(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name, which closes with the last parenthesis.
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

/// Keeps the calling thread on one processor of those it may use, for its lifetime.
class OnOneProcessor {
public:
    OnOneProcessor()
    {
        pthread_getaffinity_np(pthread_self(), sizeof(allowed_), &allowed_);
        for (processor_ = 0; !CPU_ISSET(processor_, &allowed_); ++processor_) {
        }
        PinTo(processor_);
    }
    ~OnOneProcessor() { pthread_setaffinity_np(pthread_self(), sizeof(allowed_), &allowed_); }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

    int Processor() const { return processor_; }

    static bool PinTo(int processor)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        return pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0;
    }

private:
    cpu_set_t allowed_;
    int processor_ = 0;
};

// A thread that gives the lock up and takes it back at once wins it over one that sleeps waiting for it,
// since the sleeper has yet to wake. Both share one processor, where the sleeper runs only once the other
// waits, so that a plain lock always goes back to the thread that gave it up. LockFirst's caller is let
// in first all the same.
TEST(ParameterLock, LetsTheCallerOfLockFirstInAheadOfAThreadThatTakesItBackAtOnce)
{
    const OnOneProcessor pinned;
    CParameterLock lock;
    std::vector<std::string> holders; // guarded by the lock
    std::atomic<pid_t> firstTid = 0;

    lock.Lock();
    std::thread first([&] {
        const sched_param idle{};
        if (!OnOneProcessor::PinTo(pinned.Processor()) ||
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
            ADD_FAILURE() << "the waiting thread cannot be made to yield to the other";
        firstTid = static_cast<pid_t>(syscall(SYS_gettid));
        lock.LockFirst();
        holders.push_back("first");
        lock.Unlock();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((firstTid == 0 || !Sleeps(firstTid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(Sleeps(firstTid)) << "the thread never began to wait for the lock";

    lock.Unlock();
    lock.Lock();
    holders.push_back("again");
    lock.Unlock();
    first.join();

    EXPECT_EQ(holders, (std::vector<std::string>{"first", "again"}));
}

} // namespace
} // namespace Driver
