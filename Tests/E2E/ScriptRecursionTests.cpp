#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Data/RunawayRecursion.json: one object per kind of work, each running RunawayRecursion
// (RecursionScripts.cs) with its variant: endless recursion in Start, twice, then a line on the
// second frame. Packed and played once for the suite.
class RunawayScriptRecursion : public testing::Test
{
protected:
    static ScenarioRun* s_Scenario;

    static void SetUpTestSuite()
    {
        s_Scenario = new ScenarioRun(PackAndPlayScenario(TAVIK_PLAYER_PATH, "RunawayRecursion.json",
                                                         TAVIK_TEST_FIXTURE_ASSEMBLY, "RecursionScripts.dll", 3));
    }
    static void TearDownTestSuite()
    {
        delete s_Scenario;
        s_Scenario = nullptr;
    }
};
ScenarioRun* RunawayScriptRecursion::s_Scenario = nullptr;

// Each level's work before it goes deeper: none, concatenating a string, formatting, converting a
// float to text, making a dictionary, calling itself by reflection.
const char* const kVariants[] = {"plain", "concat", "format", "float", "dictionary", "reflection"};

TEST_F(RunawayScriptRecursion, EndsInAnExceptionInTheScriptAndPlayGoesOn)
{
    const ProcessResult& play = s_Scenario->play;
    ASSERT_EQ(s_Scenario->pack.exitStatus, 0) << s_Scenario->pack.output << s_Scenario->pack.errors;
    EXPECT_EQ(play.exitStatus, 0) << play.errors.substr(0, 4096);
    // No report of every frame of the recursion.
    EXPECT_LT(play.errors.size(), 4096u) << play.errors.substr(0, 4096);
    for (const char* variant : kVariants)
    {
        const std::vector<std::string> lines = LinesWithPrefix(play.output, std::string("recursion ") + variant + " ");
        ASSERT_EQ(lines.size(), 3u) << variant << "\n" << play.output;
        EXPECT_EQ(lines[0], "ends in: StackOverflowException") << variant;
        EXPECT_EQ(lines[1], "ends in: StackOverflowException") << variant << ", the second time";
        EXPECT_EQ(lines[2], "goes on: 1.5 (0.0, 0.0, 0.0) Reflected") << variant;
    }
}

// A recursion inside the class library (a chain of a million exceptions turned into text), where no
// script method is entered on the way down. Where native code used up the stack the script cannot be
// given an exception: the player ends at once with one line naming the script. Either way no report
// of every frame, and no hang.
TEST(RunawayLibraryRecursion, EndsInAnExceptionOrInOneLineNamingTheScript)
{
    const ScenarioRun run = PackAndPlayScenario(TAVIK_PLAYER_PATH, "RunawayLibraryRecursion.json",
                                                TAVIK_TEST_FIXTURE_ASSEMBLY, "RecursionScripts.dll", 3);
    ASSERT_EQ(run.pack.exitStatus, 0) << run.pack.output << run.pack.errors;
    const ProcessResult& play = run.play;
    EXPECT_LT(play.errors.size(), 4096u) << play.errors.substr(0, 4096);
    if (play.exitStatus == 0)
    {
        const std::vector<std::string> expected = {"ends in: StackOverflowException", "ends in: StackOverflowException",
                                                   "goes on: 1.5 (0.0, 0.0, 0.0) Reflected"};
        EXPECT_EQ(LinesWithPrefix(play.output, "recursion nested "), expected) << play.output;
        return;
    }
    EXPECT_EQ(play.exitStatus, 1) << play.errors.substr(0, 4096);
    const std::string line = "Stack overflow in native code under the script RunawayRecursion.Start "
                             "(endless recursion?): the player stops\n";
    EXPECT_NE(play.errors.find(line), std::string::npos) << play.errors.substr(0, 4096);
}
} // namespace
