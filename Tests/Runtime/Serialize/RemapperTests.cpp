/*
 * Tests a Remapper that gives each (path, file ID) pair a memory ID and maps memory IDs back to
 * their path. Generated IDs are even numbers counted up from 2 in the order new pairs are asked
 * for. Remove can drop a pair or keep its ID for one later request, SetupRemapping binds a chosen
 * ID and releases the old binding, and GetAllLoadedObjectsAtPath keeps only one path's live
 * objects.
 */
#include "Runtime/Serialize/Remapper.h"
#include "Tests/Runtime/Serialize/RemapTestObjects.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using remap_test::RemapTest;
using remap_test::RemapTestNode;

TEST(RemapperTest, GeneratesEvenIDsInFirstRequestOrder)
{
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 100), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(1, 7), 4);
    // Same path 5 with a new file ID is a new pair, so it takes the next even ID rather than
    // reusing 2.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 3), 6);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 100), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(1, 7), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(5, 0), 8);
    EXPECT_EQ(remapper.GetPathID(4), 1);
    EXPECT_EQ(remapper.GetPathID(6), 5);
    // 10 was never handed out, so the lookup reports -1.
    EXPECT_EQ(remapper.GetPathID(10), -1);
}

TEST(RemapperTest, RemovedIdentityGetsANewIDUnlessKeptForReuse)
{
    Remapper remapper;
    const int32_t first = remapper.GetOrGenerateMemoryID(0, 1);
    const int32_t second = remapper.GetOrGenerateMemoryID(0, 2);

    remapper.Remove(first, false);
    EXPECT_EQ(remapper.GetPathID(first), -1);
    // IDs 2 and 4 are already used, so the forgotten pair (0, 1) comes back as 6, not 2.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 1), 6);

    remapper.Remove(second, true);
    EXPECT_EQ(remapper.GetPathID(second), -1);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 2), second);
    // Reused once: removed again without keeping, it gets a new ID.
    remapper.Remove(second, false);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 2), 8);

    remapper.Remove(12345, true); // no identity: nothing happens
    // The next free even ID is still 10 after 2, 4, 6 and 8, so the unknown Remove left no trace.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(0, 3), 10);
}

TEST(RemapperTest, SetupRemappingReplacesBothSides)
{
    Remapper remapper;
    const int32_t owner = remapper.GetOrGenerateMemoryID(3, 9);
    remapper.SetupRemapping(-20, 3, 9);
    EXPECT_EQ(remapper.GetPathID(owner), -1);
    EXPECT_EQ(remapper.GetPathID(-20), 3);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(3, 9), -20);

    remapper.SetupRemapping(-20, 4, 1);
    EXPECT_EQ(remapper.GetPathID(-20), 4);
    // 4 is the next even ID, because the first SetupRemapping released the pair's ID 2 without
    // keeping it for reuse.
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(3, 9), 4); // the old identity is free again

    // Setting up an identity that was kept for reuse forgets the kept ID.
    const int32_t kept = remapper.GetOrGenerateMemoryID(6, 1);
    remapper.Remove(kept, true);
    remapper.SetupRemapping(-40, 6, 1);
    remapper.Remove(-40, false);
    EXPECT_NE(remapper.GetOrGenerateMemoryID(6, 1), kept);
}

TEST_F(RemapTest, LoadedObjectsAtPathAreTheLiveOnesOfThatPathOnly)
{
    Remapper remapper;
    RemapTestNode* live = MakeNode();
    RemapTestNode* neighbour = MakeNode();
    remapper.SetupRemapping(live->GetInstanceID(), 2, 5);
    remapper.SetupRemapping(neighbour->GetInstanceID(), 3, 5);
    remapper.GetOrGenerateMemoryID(2, 6); // not loaded
    // INT_MIN is written this way because the literal 2147483648 does not fit in int. Neither
    // generated ID belongs to a live object, so both stay out of the result.
    remapper.GetOrGenerateMemoryID(2, -2147483647 - 1);

    std::set<int32_t> loaded;
    remapper.GetAllLoadedObjectsAtPath(2, &loaded);
    EXPECT_EQ(loaded, std::set<int32_t>{live->GetInstanceID()});

    loaded.clear();
    remapper.GetAllLoadedObjectsAtPath(7, &loaded);
    EXPECT_TRUE(loaded.empty());
}

} // namespace
