/*
 * Checks PropertyTable, a name-keyed container used like std::map but ordered by interned name
 * index. The tests replay the same steps on a PropertyTable and a std::map and compare the
 * results. They also check that value addresses survive later insertions and that copies own
 * separate values. A final test checks that the table's stamp changes only when a name is added.
 */
#include "External/brisol/Library/PropertyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Brisol::FastPropertyName;
using Brisol::PropertyTable;

// Makes count interned names, prefix0, prefix1 and so on, in that order.
std::vector<FastPropertyName> Names(int count, const char* prefix)
{
    std::vector<FastPropertyName> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back((prefix + std::to_string(i)).c_str());
    return names;
}

TEST(PropertyTable, ValuesStayWhereTheyAreWhileNamesAreAddedAndReadInNameOrder)
{
    PropertyTable<float> table;
    const std::vector<FastPropertyName> names = Names(100, "_TableStays");
    std::vector<const float*> addresses;
    // Added from the last name to the first, so that every insertion lands before the others.
    for (int i = 99; i >= 0; --i)
        addresses.push_back(&table.try_emplace(names[static_cast<size_t>(i)], static_cast<float>(i)).first->second);
    for (int i = 0; i < 100; ++i)
    {
        // Value i was pushed at position 99 - i, so this checks that each value kept the address
        // it had when it was inserted.
        EXPECT_EQ(&table.at(names[static_cast<size_t>(i)]), addresses[static_cast<size_t>(99 - i)]);
        EXPECT_EQ(table.at(names[static_cast<size_t>(i)]), static_cast<float>(i));
    }

    // Iteration must visit names in strictly rising index order.
    int previous = -1;
    for (const auto& [name, value] : table)
    {
        EXPECT_LT(previous, name.index);
        previous = name.index;
    }
    EXPECT_EQ(table.size(), 100u);
}

TEST(PropertyTable, AddsLikeAnOrderedMap)
{
    const std::vector<FastPropertyName> names = Names(6, "_TableLikeMap");
    PropertyTable<float> table;
    std::map<FastPropertyName, float> map;
    // (name, value) pairs with repeats: try_emplace keeps the first value, operator[] the last.
    const std::pair<int, float> steps[] = {{3, 1}, {1, 2}, {3, 3}, {5, 4}, {0, 5}, {1, 6}};
    // Trace: name 3 takes 1 and name 1 takes 2, and their repeats keep those values. Name 5 takes
    // 4 and name 0 takes 5. Then name 2 is default-made and raised to 7, and name 3 is set to 8.
    // The insert adds name 4 as 9 and leaves name 0 at 5.
    for (const auto& [which, value] : steps)
    {
        const FastPropertyName& name = names[static_cast<size_t>(which)];
        EXPECT_EQ(table.try_emplace(name, value).second, map.try_emplace(name, value).second);
    }
    table[names[2]] += 7;
    map[names[2]] += 7;
    table[names[3]] = 8;
    map[names[3]] = 8;

    std::map<FastPropertyName, float> other = {{names[4], 9}, {names[0], 10}};
    table.insert(other.begin(), other.end());
    map.insert(other.begin(), other.end());

    // Comparing whole sequences checks both the contents and the iteration order against std::map.
    const std::vector<std::pair<FastPropertyName, float>> expected(map.begin(), map.end());
    const std::vector<std::pair<FastPropertyName, float>> actual(table.begin(), table.end());
    EXPECT_EQ(actual, expected);
    for (const FastPropertyName& name : names)
        EXPECT_EQ(table.count(name), map.count(name));
    EXPECT_EQ(table.find(FastPropertyName("_TableLikeMapAbsent")), table.end());
    // at on an absent name throws std::out_of_range, as std::map does.
    EXPECT_THROW(table.at(FastPropertyName("_TableLikeMapAbsent")), std::out_of_range);
}

TEST(PropertyTable, ACopyOwnsItsValues)
{
    const std::vector<FastPropertyName> names = Names(9, "_TableCopy");
    PropertyTable<float> table;
    for (size_t i = 0; i < names.size(); ++i)
        table[names[i]] = static_cast<float>(i);
    // Writes made after the copy change one side only, and the two tables keep their values at
    // different addresses.
    PropertyTable<float> copy(table);
    table[names[4]] = 100;
    copy[names[5]] = 200;
    EXPECT_EQ(copy.at(names[4]), 4.0F);
    EXPECT_EQ(table.at(names[5]), 5.0F);
    EXPECT_NE(&copy.at(names[0]), &table.at(names[0]));
    EXPECT_EQ(copy.size(), names.size());
}
} // namespace

// Every way of adding a name renews the table's stamp; changing a value or finding a name does not, and
// a copy has a stamp of its own.
TEST(PropertyTable, StampIsRenewedByEveryAddedName)
{
    PropertyTable<float> table;
    const std::vector<FastPropertyName> names = Names(4, "_TableStamp");
    struct Step
    {
        const char* change;
        bool adds;
        std::function<void()> apply;
    };
    const std::vector<std::pair<FastPropertyName, float>> more = {{names[3], 3.0F}};
    // The steps run in order on one table, so whether a name is new depends on the steps before
    // it. For example, the second insert of names[3] finds it already present.
    const Step steps[] = {
        {"try_emplace of a new name", true, [&] { table.try_emplace(names[0], 1.0F); }},
        {"try_emplace of a present name", false, [&] { table.try_emplace(names[0], 2.0F); }},
        {"operator[] of a present name", false, [&] { table[names[0]] = 5.0F; }},
        {"find and at", false, [&] { table.at(table.find(names[0])->first) = 6.0F; }},
        {"operator[] of a new name", true, [&] { table[names[1]] = 1.0F; }},
        {"emplace_hint of a new name", true, [&] { table.emplace_hint(table.begin(), names[2], 1.0F); }},
        {"insert of a new name", true, [&] { table.insert(more.begin(), more.end()); }},
        {"insert of present names", false, [&] { table.insert(more.begin(), more.end()); }},
    };
    for (const Step& step : steps)
    {
        const uint64_t before = table.GetStamp();
        step.apply();
        EXPECT_EQ(table.GetStamp() != before, step.adds) << step.change;
    }
    // A copy gets a new stamp even though its contents are identical.
    const PropertyTable<float> copy(table);
    EXPECT_NE(copy.GetStamp(), table.GetStamp());
}
