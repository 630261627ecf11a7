/*
 * Checks that releases queued from another thread wait until the main thread drains the queue,
 * then run on that thread and only once.
 */
#include "Runtime/Mono/MainThreadReleases.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Released
{
    std::vector<std::thread::id> threads;
};

void Record(void* object)
{
    static_cast<Released*>(object)->threads.push_back(std::this_thread::get_id());
}

TEST(MainThreadReleases, FinalizerThreadReleasesWaitForTheMainThread)
{
    // Drains anything left by earlier tests so the counts start from nothing.
    RunQueuedMainThreadReleases();
    Released released;
    std::thread finalizer([&] {
        QueueMainThreadRelease(&Record, &released);
        QueueMainThreadRelease(&Record, &released);
        // The test expects only two records, so this null entry must never reach Record.
        QueueMainThreadRelease(&Record, nullptr);
    });
    finalizer.join();
    EXPECT_TRUE(released.threads.empty());
    RunQueuedMainThreadReleases();
    ASSERT_EQ(released.threads.size(), 2u);
    EXPECT_EQ(released.threads[0], std::this_thread::get_id());
    // A second drain finds the queue empty, so each entry runs only once.
    RunQueuedMainThreadReleases();
    EXPECT_EQ(released.threads.size(), 2u);
}
} // namespace
