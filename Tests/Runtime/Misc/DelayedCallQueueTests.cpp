/*
 * Drives DelayedCallQueue through 4000 random steps and repeats every step on a plain vector that
 * serves as the reference. Single inserts, runs handed to InsertAll, RemoveIf sweeps and pops go
 * to both. After each step the sizes must match. Each pop must give the entry the reference holds
 * as earliest under the queue's own RunsAfter ordering. Whatever is left at the end is drained in
 * the reference's sorted order.
 */
#include "Runtime/Misc/DelayedCallQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using Entry = DelayedCallQueue::Entry;

// Strict less-than for std::sort and std::min_element: a comes first exactly when b runs after a,
// so the reference breaks ties by the queue's own rule.
bool Earlier(const Entry& a, const Entry& b)
{
    return DelayedCallQueue::RunsAfter(b, a);
}

// Random mixes of single insertions, runs (in order, reversed, shuffled), removals and pops against a
// plain sorted list: the queue gives up its places in the list's order, whatever way they came in.
TEST(DelayedCallQueue, GivesPlacesUpEarliestFirstWhateverWayTheyCame)
{
    // A fixed seed, so a failing sequence repeats on every run.
    std::mt19937 random(7);
    DelayedCallQueue queue;
    std::vector<Entry> reference;
    uint64_t order = 0;
    // Few distinct times, so that many places tie on time and the insertion number decides.
    const auto makeEntry = [&] {
        Entry entry;
        // random() % 8 gives 0 to 7, so times run 0.0, 0.5 and so on up to 3.5.
        entry.time = static_cast<float>(random() % 8) * 0.5f;
        entry.order = order++;
        entry.slot = static_cast<uint32_t>(entry.order);
        return entry;
    };
    for (int step = 0; step < 4000; ++step)
    {
        // Cases 0 and 1 insert one entry, 2 inserts a run, 3 removes, and 4 and 5 pop, so about a
        // third of the steps pop.
        switch (random() % 6)
        {
        case 0:
        case 1:
        {
            const Entry entry = makeEntry();
            queue.Insert(entry);
            reference.push_back(entry);
            break;
        }
        case 2:
        {
            std::vector<Entry> run;
            const int count = static_cast<int>(random() % 12);
            for (int i = 0; i < count; ++i)
                run.push_back(makeEntry());
            const int arrangement = static_cast<int>(random() % 3);
            if (arrangement == 0)
                std::sort(run.begin(), run.end(), Earlier);
            else if (arrangement == 1)
                std::sort(run.begin(), run.end(), [](const Entry& a, const Entry& b) { return Earlier(b, a); });
            reference.insert(reference.end(), run.begin(), run.end());
            queue.InsertAll(run);
            // InsertAll must leave the run it was given empty.
            EXPECT_TRUE(run.empty());
            break;
        }
        case 3:
        {
            const uint64_t modulus = 5 + random() % 5;
            const auto removed = [&](const Entry& entry) { return entry.order % modulus == 0; };
            queue.RemoveIf(removed);
            reference.erase(std::remove_if(reference.begin(), reference.end(), removed), reference.end());
            break;
        }
        default:
        {
            const int count = static_cast<int>(random() % 6);
            for (int i = 0; i < count && !reference.empty(); ++i)
            {
                const auto earliest = std::min_element(reference.begin(), reference.end(), Earlier);
                ASSERT_FALSE(queue.Empty());
                EXPECT_EQ(queue.Front().order, earliest->order);
                EXPECT_EQ(queue.Pop().order, earliest->order);
                reference.erase(earliest);
            }
            break;
        }
        }
        ASSERT_EQ(queue.Size(), reference.size());
    }
    std::sort(reference.begin(), reference.end(), Earlier);
    for (const Entry& expected : reference)
        ASSERT_EQ(queue.Pop().order, expected.order);
    EXPECT_TRUE(queue.Empty());
}
} // namespace
