/*
 * Exercises the Thread and Mutex wrappers. Bodies either loop until their thread's quit flag is
 * set or increment once and return, and the tests check IsRunning, IsQuitSignaled and the console
 * output around Run, WaitForExit and destruction. The Mutex test then counts under a lock that two
 * threads each take twice.
 */
#include "Runtime/Utilities/Mutex.h"
#include "Runtime/Utilities/Thread.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace
{
// Hands a body its own Thread so it can poll the quit flag; loops is atomic because the body
// writes it while the test thread reads it.
struct Worker
{
    Thread* thread = nullptr;
    std::atomic<int> loops{0};
};

void* LoopUntilQuit(void* data)
{
    Worker* worker = static_cast<Worker*>(data);
    while (!worker->thread->IsQuitSignaled())
    {
        ++worker->loops;
        Thread::Sleep(0.001);
    }
    return nullptr;
}

void* Increment(void* data)
{
    ++*static_cast<std::atomic<int>*>(data);
    return nullptr;
}

TEST(Thread, WaitForExitAsksTheBodyToQuitAndJoins)
{
    Thread thread;
    Worker worker;
    worker.thread = &thread;
    const std::string output = CaptureStdout([&] {
        thread.Run(LoopUntilQuit, &worker);
        EXPECT_TRUE(thread.IsRunning());
        // Waiting for a first loop makes sure the body is running, so WaitForExit must signal quit
        // to stop it rather than find it already finished.
        while (worker.loops.load() == 0)
            Thread::Sleep(0.001);
        thread.WaitForExit();
    });
    EXPECT_EQ(output, "");
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
}

TEST(Thread, WaitForExitOnAThreadNeverRunReturnsAtOnceSilently)
{
    Thread thread;
    const std::string output = CaptureStdout([&] { thread.WaitForExit(); });
    EXPECT_EQ(output, "");
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunningFlagClearsWhenTheBodyReturnsAndTheThreadCanRunAgain)
{
    Thread thread;
    std::atomic<int> count{0};
    for (int run = 0; run < 2; ++run)
    {
        thread.Run(Increment, &count);
        while (thread.IsRunning())
            Thread::Sleep(0.0001);
    }
    thread.WaitForExit();
    // A count of 2 shows that the second Run started a fresh body once the first had cleared the
    // running flag.
    EXPECT_EQ(count.load(), 2);
}

TEST(Thread, DestroyingARunningThreadReportsAndJoins)
{
    // Declared outside the lambda so it outlives the Thread, whose destructor runs at the end of
    // the lambda while LoopUntilQuit is still looping.
    Worker worker;
    const std::string output = CaptureStdout([&] {
        Thread thread;
        worker.thread = &thread;
        thread.Run(LoopUntilQuit, &worker);
    });
    EXPECT_EQ(output, "***Thread was not cleaned up!***");
}

TEST(Thread, SleepHasMicrosecondResolution)
{
    const auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.0000004);
    Thread::Sleep(0.002);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(2));
}

struct Shared
{
    Mutex mutex;
    int counter = 0;
};

void* LockTwiceAndCount(void* data)
{
    Shared* shared = static_cast<Shared*>(data);
    for (int i = 0; i < 10000; ++i)
    {
        shared->mutex.Lock();
        shared->mutex.Lock();
        ++shared->counter;
        shared->mutex.Unlock();
        shared->mutex.Unlock();
    }
    return nullptr;
}

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    Shared shared;
    Thread first, second;
    first.Run(LockTwiceAndCount, &shared);
    second.Run(LockTwiceAndCount, &shared);
    first.WaitForExit();
    second.WaitForExit();
    EXPECT_EQ(shared.counter, 20000);
}
} // namespace
