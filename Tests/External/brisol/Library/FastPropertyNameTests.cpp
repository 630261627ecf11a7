/*
 * Tests how property names are interned into FastPropertyName indices. An unset name has index -1
 * and reads back as "<noninit>". Each new text gets the next index in process-wide first-use
 * order, and the same text maps back to the same index. A fixed set of common matrix and colour
 * names holds the lowest indices.
 */
#include "External/brisol/Library/FastPropertyName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Brisol::FastPropertyName;

TEST(FastPropertyName, NewNameIsUnset)
{
    const FastPropertyName name;
    EXPECT_EQ(name.index, -1);
    EXPECT_STREQ(name.GetName(), "<noninit>");
    // An index beyond any interned name also reads back as "<noninit>".
    EXPECT_STREQ(Brisol::PropertyNameFromIndex(1 << 30).GetName(), "<noninit>");
}

TEST(FastPropertyName, IndicesFollowFirstUse)
{
    // Names are interned for the whole process: a run of its own gives names no earlier run used.
    static int run = 0;
    // The static counter makes the names differ on each run, so repeated runs in one process still
    // see fresh names and the count grows by exactly two.
    const std::string suffix = std::to_string(++run);
    const std::string nameB = "_FirstUseOrderB" + suffix;
    const std::string nameA = "_FirstUseOrderA" + suffix;
    const int before = Brisol::GetInternedPropertyNameCount();
    const FastPropertyName first(nameB.c_str());
    const FastPropertyName second(nameA.c_str());
    const FastPropertyName again(nameB.c_str());
    EXPECT_EQ(first.index, before);
    EXPECT_EQ(second.index, before + 1);
    EXPECT_EQ(again, first);
    // Ordering compares indices, so the B name, interned first, sorts before the A name even
    // though its text sorts after.
    EXPECT_LT(first, second);
    EXPECT_EQ(second.GetName(), nameA);
    EXPECT_EQ(Brisol::GetInternedPropertyNameCount(), before + 2);
}

TEST(FastPropertyName, EmptyTextIsAName)
{
    FastPropertyName empty;
    // Empty text is interned like any other text and gets a real index, and the constructor finds
    // that same index again.
    empty.Init("");
    EXPECT_GE(empty.index, 0);
    EXPECT_STREQ(empty.GetName(), "");
    EXPECT_EQ(FastPropertyName("").index, empty.index);
}

TEST(FastPropertyName, CommonNamesComeFirstInEveryRun)
{
    // The five matrix names take indices 0 to 4. Their rows follow as colour names "_Name_0" to
    // "_Name_3" from index 5, so colour 19 (index 24) is the last row of the fifth matrix.
    EXPECT_EQ(Brisol::GetCommonMatrixName(Brisol::kObject2World).index, 0);
    EXPECT_STREQ(Brisol::GetCommonMatrixName(Brisol::kSpotlightProjectionMatrixB0).GetName(),
                 "_SpotlightProjectionMatrixB0");
    EXPECT_EQ(Brisol::GetCommonMatrixName(Brisol::kSpotlightProjectionMatrixB0).index, 4);
    EXPECT_EQ(Brisol::GetCommonColorName(0).index, 5);
    EXPECT_STREQ(Brisol::GetCommonColorName(0).GetName(), "_Object2World_0");
    EXPECT_STREQ(Brisol::GetCommonColorName(19).GetName(), "_SpotlightProjectionMatrixB0_3");
    EXPECT_STREQ(Brisol::GetCommonColorName(Brisol::kObjectSpaceCameraPos).GetName(), "_ObjectSpaceCameraPos");
    EXPECT_STREQ(Brisol::GetCommonColorName(Brisol::kMultiplyFog).GetName(), "_MultiplyFog");
    EXPECT_EQ(Brisol::GetCommonColorName(Brisol::kMultiplyFog).index, 38);
    // Constructing the text of a common name finds its existing entry instead of adding a new one.
    EXPECT_EQ(FastPropertyName("_SceneAmbient").index, Brisol::GetCommonColorName(Brisol::kSceneAmbient).index);
}

TEST(FastPropertyName, LongNamesAreKeptWhole)
{
    // At 600 characters, this checks that the stored text is the whole text and not a cut-off
    // prefix.
    const std::string text(600, 'L');
    const FastPropertyName name(text.c_str());
    EXPECT_EQ(std::string(name.GetName()), text);
}
} // namespace
