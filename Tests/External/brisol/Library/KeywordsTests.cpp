/*
 * Checks the keyword registry. Built-in names come first, each new name takes the next free bit in
 * order, and from bit 63 on every further new name shares that bit. Checks that need an unused
 * registry each run in a child process through a gtest death test, because the registry keeps its
 * names for the whole process.
 */
#include "External/brisol/Library/Keywords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The registry lives for the process; checks of a fresh registry run in a process of their own.
void ExpectInFreshProcess(void (*check)())
{
    // The threadsafe style starts the child by re-running the test binary. The child therefore
    // begins with only the built-in names, not with names the parent created.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            check();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void CheckBuiltinsAndNewBits()
{
    EXPECT_EQ(keywords::Create("SPOT"), 0);
    EXPECT_EQ(keywords::Create("SHADOWS_OFF"), 6);
    EXPECT_EQ(keywords::Create("SHADOWS_PCF4"), 10);
    EXPECT_EQ(keywords::Create("MY_KEYWORD"), 11);
    EXPECT_EQ(keywords::Create("MY_KEYWORD"), 11);
    // Names are case-sensitive, so the lower-case spelling gets a bit of its own.
    EXPECT_EQ(keywords::Create("my_keyword"), 12);
    EXPECT_EQ(keywords::GetKeywordCount(), 13);
}

void CheckOverflowSharesTheLastBit()
{
    // In a fresh process the count starts just after the built-ins, so the loop creates FILL_11 up
    // to FILL_62.
    for (int i = keywords::GetKeywordCount(); i < 63; ++i)
        EXPECT_EQ(keywords::Create("FILL_" + std::to_string(i)), i);
    EXPECT_EQ(keywords::GetKeywordCount(), 63);
    EXPECT_EQ(keywords::Create("OVERFLOW_A"), 63);
    EXPECT_EQ(keywords::Create("OVERFLOW_B"), 63);
    EXPECT_EQ(keywords::GetKeywordCount(), 63);
    // A name created before the overflow keeps its own bit.
    EXPECT_EQ(keywords::Create("FILL_20"), 20);
}

TEST(Keywords, BuiltinsFirstThenNewNamesInOrder)
{
    ExpectInFreshProcess(&CheckBuiltinsAndNewBits);
}

TEST(Keywords, PastSixtyThreeNamesShareBit63)
{
    ExpectInFreshProcess(&CheckOverflowSharesTheLastBit);
}

TEST(Keywords, EnableAndDisableBitsOfTheCurrentSet)
{
    const int spot = keywords::Create("SPOT");
    const int cube = keywords::Create("SHADOWS_CUBE");
    const ShaderKeywordSet before = *keywords::GetCurrentKeywords();
    keywords::Enable(spot);
    keywords::Enable(cube);
    keywords::Enable(63);
    const ShaderKeywordSet* set = keywords::GetCurrentKeywords();
    EXPECT_TRUE(set->test(spot));
    EXPECT_TRUE(set->test(cube));
    EXPECT_EQ(set->GetWord(0) & 0x201u, 0x201u);
    EXPECT_EQ(set->GetWord(1) & 0x80000000u, 0x80000000u);
    keywords::Disable(cube);
    EXPECT_FALSE(set->test(cube));
    // Out-of-range indices must change nothing, or the final comparison with the saved set fails.
    keywords::Enable(64);
    keywords::Enable(-1);
    keywords::Disable(spot);
    keywords::Disable(63);
    EXPECT_TRUE(*set == before);
}
} // namespace
