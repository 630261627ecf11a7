#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
// float to text, making a dictionary, calling itself by reflection; none and concatenating on a
// thread with a 256 KB stack; a finally block that recurses again while the overflow unwinds; a
// using block whose disposal calls a helper while the overflow unwinds; a method the script emitted;
// calling a method that calls nothing but has a 192 KB frame, also on a 256 KB thread.
const char* const kVariants[] = {"plain",        "concat",      "format",      "float",          "dictionary",
                                 "reflection",   "thread plain", "thread concat", "finally once", "using",
                                 "emitted",      "large frame", "thread large frame"};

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

// Recursions the script cannot be given an exception for: inside the class library (a chain of a
// million exceptions turned into text), where no script method is entered on the way down and native
// code uses up the stack; and a finally block on every level that recurses again while the overflow
// unwinds, each new overflow's handling below the last. The player ends at once with one line naming
// the script and what happened: no report of every frame, and no hang.
struct EndingRecursion
{
    const char* description;
    const char* line;
};
const EndingRecursion kEndingRecursions[] = {
    {"RunawayLibraryRecursion.json",
     "Stack overflow in native code under the script RunawayRecursion.Start (endless recursion?): the player stops\n"},
    // The same on a thread the script started: the line names the thread's script, not the main thread's.
    {"RunawayThreadLibraryRecursion.json", "Stack overflow in native code under the script RunawayRecursion.RecurseTwice "
                                           "(endless recursion?): the player stops\n"},
    {"RunawayRecursionInFinally.json",
     "Stack overflow again while a stack overflow unwinds under the script RunawayRecursion.Start (endless recursion "
     "in a finally block?): the player stops\n"},
    // A stack allocation larger than the thread's whole stack, with no frame left to raise it in.
    {"RunawayStackAllocation.json", "Stack overflow past the end of the stack under the script RunawayRecursion.Start "
                                    "(a stack allocation larger than the stack left?): the player stops\n"},
};

TEST(RunawayLibraryRecursion, EndsThePlayerWithOneLineNamingTheScript)
{
    for (const EndingRecursion& ending : kEndingRecursions)
    {
        const ScenarioRun run = PackAndPlayScenario(TAVIK_PLAYER_PATH, ending.description, TAVIK_TEST_FIXTURE_ASSEMBLY,
                                                    "RecursionScripts.dll", 3);
        ASSERT_EQ(run.pack.exitStatus, 0) << ending.description << run.pack.output << run.pack.errors;
        const ProcessResult& play = run.play;
        EXPECT_EQ(play.exitStatus, 1) << ending.description << "\n" << play.errors.substr(0, 4096);
        EXPECT_EQ(play.errors.find(ending.line), play.errors.size() - std::strlen(ending.line))
            << ending.description << "\n" << play.errors.substr(0, 4096);
        EXPECT_LT(play.errors.size(), 4096u) << ending.description << "\n" << play.errors.substr(0, 4096);
    }
}

// Threads with a small stack that do not catch what ends them: a recursion on 256 KB and on 128 KB
// (where the runtime would pass by a catch block too, as it lies too close above the overflow), and a
// frame larger than a 256 KB stack. Each thread ends in the exception, which is logged with its trace,
// not the player in a native overflow: play goes on.
TEST(RunawayThreadRecursion, EndsTheThreadInAnException)
{
    const ScenarioRun run = PackAndPlayScenario(TAVIK_PLAYER_PATH, "UncaughtThreadRecursion.json",
                                                TAVIK_TEST_FIXTURE_ASSEMBLY, "RecursionScripts.dll", 3);
    ASSERT_EQ(run.pack.exitStatus, 0) << run.pack.output << run.pack.errors;
    const ProcessResult& play = run.play;
    const std::string logged = "StackOverflowException: The requested operation caused a stack overflow.\n";
    size_t threads = 0;
    for (size_t at = play.output.find(logged); at != std::string::npos; at = play.output.find(logged, at + 1), ++threads)
        EXPECT_EQ(play.output.compare(at + logged.size(), 24, "UncaughtThreadRecursion."), 0)
            << play.output.substr(at, 512);
    EXPECT_EQ(threads, 3u) << play.output.substr(0, 8192);
    EXPECT_EQ(play.errors.find("Stack overflow in native code"), std::string::npos) << play.errors.substr(0, 4096);
    EXPECT_EQ(play.output.find("thread returned"), std::string::npos) << play.output;
    EXPECT_EQ(play.exitStatus, 0) << play.errors.substr(0, 4096);
    EXPECT_EQ(LinesWithPrefix(play.output, "thread recursion goes on").size(), 3u) << play.output;
    EXPECT_EQ(LinesWithPrefix(play.output, "handled: "),
              std::vector<std::string>(3, "StackOverflowException, terminating: True"));
}

// A script that overflows its stack and catches the exception on every frame: after the first 50
// overflows neither the managed heap nor the resident memory grows with the next 950 (each leaked
// tens of kilobytes of heap and hundreds of resident memory).
TEST(RepeatedOverflow, KeepsMemoryFlat)
{
    const ScenarioRun run = PackAndPlayScenario(TAVIK_PLAYER_PATH, "RepeatedOverflow.json", TAVIK_TEST_FIXTURE_ASSEMBLY,
                                                "RecursionScripts.dll", 1002);
    ASSERT_EQ(run.pack.exitStatus, 0) << run.pack.output << run.pack.errors;
    const ProcessResult& play = run.play;
    EXPECT_EQ(play.exitStatus, 0) << play.errors.substr(0, 4096);
    const std::vector<std::string> lines = LinesWithPrefix(play.output, "overflow memory grew: ");
    ASSERT_EQ(lines.size(), 1u) << play.output;
    long heapKB = 0;
    long residentKB = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "%ld KB heap, %ld KB resident", &heapKB, &residentKB), 2) << lines[0];
    EXPECT_LT(heapKB, 2048) << lines[0];
    EXPECT_LT(residentKB, 32 * 1024) << lines[0];
}
} // namespace
