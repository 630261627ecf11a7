/*
 * Tests TextLayoutIndex as a multi-map from size_t keys to layout pointers. Each parameter case
 * inserts its layouts under keyOf, removes the listed ones, then checks Count and that ForEach for
 * every key ever used visits exactly the layouts left under that key, each once. A second test
 * covers removals of pairs that are not there, Clear, and inserting again after Clear.
 */
#include "Runtime/Filters/Misc/TextLayoutIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Layout i of a case goes in under keyOf(i); the layouts listed in removed are taken out again, in
// that order. The index never reads a layout, so stand-ins from a plain buffer do.
struct IndexCase
{
    std::string name;
    int layouts;
    std::function<size_t(int)> keyOf;
    std::vector<int> removed;
};

std::vector<int> EveryNth(int count, int step)
{
    std::vector<int> picked;
    for (int i = 0; i < count; i += step)
        picked.push_back(i);
    return picked;
}

class TextLayoutIndexTest : public testing::TestWithParam<IndexCase>
{
};

TEST_P(TextLayoutIndexTest, EveryLayoutLeftIsFoundUnderItsKeyAndOnlyThere)
{
    const IndexCase& c = GetParam();
    // One byte per layout gives each a distinct address; the pointers are never dereferenced.
    std::vector<char> storage(static_cast<size_t>(c.layouts));
    const auto layout = [&](int i) { return reinterpret_cast<TextMeshGenerator2*>(&storage[static_cast<size_t>(i)]); };
    TextLayoutIndex index;
    for (int i = 0; i < c.layouts; ++i)
        index.Insert(c.keyOf(i), layout(i));
    std::set<int> left;
    for (int i = 0; i < c.layouts; ++i)
        left.insert(i);
    for (const int i : c.removed)
    {
        index.Remove(c.keyOf(i), layout(i));
        left.erase(i);
    }
    EXPECT_EQ(index.Count(), left.size());

    // Keys of removed layouts are included, so a key whose layouts were all removed must visit
    // nothing.
    std::set<size_t> keys;
    for (int i = 0; i < c.layouts; ++i)
        keys.insert(c.keyOf(i));
    for (const size_t key : keys)
    {
        // A multiset makes a layout visited twice fail the comparison.
        std::multiset<const TextMeshGenerator2*> visited;
        index.ForEach(key, [&](TextMeshGenerator2* found) { visited.insert(found); });
        std::multiset<const TextMeshGenerator2*> expected;
        for (const int i : left)
            if (c.keyOf(i) == key)
                expected.insert(layout(i));
        EXPECT_EQ(visited, expected) << "key " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutIndexTest,
    testing::Values(
        IndexCase{"DistinctKeysThroughSeveralGrowths", 1000, [](int i) { return size_t(i) * 2654435761U; }, {}},
        IndexCase{"ManyLayoutsUnderOneKey", 40, [](int) { return size_t(7); }, {}},
        IndexCase{"RemovalsInsideRunsOfSharedKeys", 300, [](int i) { return size_t(i % 5); }, EveryNth(300, 3)},
        IndexCase{"RemovalsAmongDenseKeys", 500, [](int i) { return size_t(i); }, EveryNth(500, 2)},
        IndexCase{"EverythingRemoved", 100, [](int i) { return size_t(i) << 40; }, EveryNth(100, 1)}),
    [](const testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

TEST(TextLayoutIndex, RemovingWhatIsNotThereOrClearingLeavesNothingBehind)
{
    char storage[3] = {};
    const auto layout = [&](int i) { return reinterpret_cast<TextMeshGenerator2*>(&storage[i]); };
    TextLayoutIndex index;
    index.Remove(1, layout(0)); // empty index
    index.Insert(1, layout(0));
    index.Insert(1, layout(1));
    index.Remove(1, layout(2)); // key there, layout not
    index.Remove(2, layout(0)); // layout there, under another key
    // None of the three removals matched, so both insertions remain.
    EXPECT_EQ(index.Count(), 2U);
    index.Clear();
    EXPECT_EQ(index.Count(), 0U);
    int visits = 0;
    index.ForEach(1, [&](TextMeshGenerator2*) { ++visits; });
    EXPECT_EQ(visits, 0);
    // The index stays usable after Clear.
    index.Insert(1, layout(2));
    index.ForEach(1, [&](TextMeshGenerator2* found) { EXPECT_EQ(found, layout(2)); ++visits; });
    EXPECT_EQ(visits, 1);
}
} // namespace
