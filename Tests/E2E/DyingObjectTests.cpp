#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Data/DyingObjects.json: the DyingScenario script (DyingObjectScripts.cs) destroys game objects, at once
// and by the delayed pass, whose scripts' OnDisable add components to the dying object, destroy it or a
// component of it, or switch it on again: from the object's own script and from a dying child's. Then a
// level load destroys objects whose scripts do the same. Each change prints "dying <case>: <outcome>";
// before the fix the first of them ended the player.
TEST(DyingObjects, ScriptsChangingTheirDyingObjectAreRefusedOrIgnoredAndPlayGoesOn)
{
    const ScenarioRun run = PackAndPlayScenario(TAVIK_PLAYER_PATH, "DyingObjects.json", TAVIK_TEST_FIXTURE_ASSEMBLY,
                                                "DyingObjects.dll", 10);
    ASSERT_EQ(run.pack.exitStatus, 0) << run.pack.output << run.pack.errors;
    const std::string log = run.play.output + run.play.errors;
    ASSERT_EQ(run.play.exitStatus, 0) << log;

    // A second destroy does nothing: the object is still there while its first one runs.
    const std::vector<std::pair<std::string, std::string>> ownCases = {
        {"add native", "refused"},
        {"add script", "refused"},
        {"destroy object", "still there True"},
        {"destroy object later", "still there True"},
        {"destroy this", "done"},
        {"destroy helper", "helper False"},
        {"activate", "active False"},
    };
    const std::vector<std::pair<std::string, std::string>> childCases = {
        {"add native", "refused"},
        {"add script", "refused"},
        {"destroy object", "still there True"},
        {"activate", "active False"},
    };
    std::vector<std::string> expected;
    for (const std::string how : {"DestroyImmediate", "Destroy"})
    {
        for (const auto& [change, outcome] : ownCases)
            expected.push_back(how + " own " + change + ": " + outcome);
        for (const auto& [change, outcome] : childCases)
            for (const std::string whom : {"its parent", "itself"})
                expected.push_back(how + " child's " + change + " to " + whom + ": " + outcome);
        // The child goes at once, before its father.
        expected.push_back(how + " own destroy object on its child: still there False");
    }
    expected.insert(expected.end(), {"left after two frames: 0", "found by name: Scenario"});
    std::vector<std::string> unloaded;
    for (const auto& [change, outcome] : ownCases)
        unloaded.push_back("level load own " + change + ": " + outcome);

    std::vector<std::string> lines = LinesWithPrefix(run.play.output, "dying ");
    // The level load destroys its objects in an order of its own.
    const auto isUnloaded = [](const std::string& line) { return line.rfind("level load ", 0) == 0; };
    std::vector<std::string> unloadedSeen;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(unloadedSeen), isUnloaded);
    std::erase_if(lines, isUnloaded);
    std::sort(unloaded.begin(), unloaded.end());
    std::sort(unloadedSeen.begin(), unloadedSeen.end());
    expected.insert(expected.end(), {"left after the load: 0", "found by name: Aftermath"});
    EXPECT_EQ(lines, expected) << log;
    EXPECT_EQ(unloadedSeen, unloaded) << log;

    // One line for each refusal, naming what was refused on which object.
    EXPECT_NE(log.find("Can't add component 'MeshFilter' to Own because the game object is being destroyed!"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Can't add component 'DyingMarker' to Child because the game object is being destroyed!"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("GameObject.active of 'Parent' cannot be true; it stays false while it is being destroyed"),
              std::string::npos)
        << log;
    EXPECT_EQ(Occurrences(log, "because the game object is being destroyed!"), 2 * (2 + 2 * 2) + 2) << log;
    EXPECT_EQ(Occurrences(log, "cannot be true; it stays false while it is being destroyed"), 2 * (1 + 2) + 1) << log;
    EXPECT_EQ(log.find("dying marker"), std::string::npos) << log;
}
} // namespace
