#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Data/ObjectScenarios.json: a level of tagged, inactive and nested objects whose ObjectScenario
// script (ObjectScenarioScripts.cs) looks up, messages, copies and destroys them and the crate stored
// in the file "prefabs", printing "objects <group> <what>: <value>" lines. The bundle is packed and
// played once for the whole suite.
class ObjectScenarios : public testing::Test
{
protected:
    static ScenarioRun* s_Scenario;
    static const ProcessResult* s_Pack;
    static const ProcessResult* s_Run;

    static void SetUpTestSuite()
    {
        s_Scenario = new ScenarioRun(PackAndPlayScenario(TAVIK_PLAYER_PATH, "ObjectScenarios.json",
                                                         TAVIK_TEST_FIXTURE_ASSEMBLY, "ObjectScenarios.dll", 3));
        s_Pack = &s_Scenario->pack;
        s_Run = &s_Scenario->play;
    }
    static void TearDownTestSuite()
    {
        delete s_Scenario;
        s_Scenario = nullptr;
        s_Pack = s_Run = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(s_Pack->exitStatus, 0) << s_Pack->output << s_Pack->errors;
        // Every script is bound to its class while the data is built.
        EXPECT_EQ((s_Pack->output + s_Pack->errors).find("Couldn't load the script"), std::string::npos)
            << s_Pack->output << s_Pack->errors;
        ASSERT_EQ(s_Run->exitStatus, 0) << s_Run->output << s_Run->errors;
    }

    // The lines of one group, without the "objects <group> " prefix.
    static std::vector<std::string> Group(const std::string& group)
    {
        return LinesWithPrefix(s_Run->output, "objects " + group + " ");
    }
};
ScenarioRun* ObjectScenarios::s_Scenario = nullptr;
const ProcessResult* ObjectScenarios::s_Pack = nullptr;
const ProcessResult* ObjectScenarios::s_Run = nullptr;

TEST_F(ObjectScenarios, TagsAreLookedUpInTheBundlesTagList)
{
    // Stones are tagged "Stone" (user tag 20000), the gem "Gem"; StoneC is inactive, and the crate
    // stored in "prefabs" is active and was filed in the tagged list when it loaded.
    const std::vector<std::string> expected = {
        "with Stone: [Crate, StoneA, StoneB]",
        "first Gem: Gem",
        "inactive reads: Stone",
        "inactive compares: True",
        "stored compares: True",
        "built-in compares: False",
        "unknown: TavikException Tag: Crystal is not defined!",
        "other case: TavikException Tag: stone is not defined!",
        // The last object filed with the tag is found first.
        "first Gem once set: Scenario",
        "with Gem once set: [Gem, Scenario]",
    };
    EXPECT_EQ(Group("tags"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, ChildSearchesPassThroughInactiveParents)
{
    // Shelf is inactive with the active Jar below it; the stored crate holds Lid and the inactive Hidden.
    const std::vector<std::string> expected = {
        "in an inactive parent: Jar",
        "active of an inactive parent: [Jar]",
        "all of an inactive parent: [Shelf, Jar]",
        "in a stored object: Crate",
        "active of a stored object: [Crate, Lid]",
        "all of a stored object: [Crate, Lid, Hidden]",
    };
    EXPECT_EQ(Group("children"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, MessagesReachActiveReceiversAndPassThroughInactiveOnes)
{
    // Shelf and StoneC are inactive; StoneA's listener is disabled and still hears.
    const std::vector<std::string> expected = {
        "broadcast: Scenario, Jar, StoneA",
        "upwards: Jar, Scenario",
        "upwards from a component: Jar, Scenario",
        "to inactive objects: ",
        "to a stored object: Crate",
        "broadcast in a stored object: Crate, Lid",
    };
    EXPECT_EQ(Group("messages"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, SearchModesSeparateSceneStoredInactiveAndHiddenObjects)
{
    // Ghost has hide flags 4; Crate, Lid, Hidden and Barrel are stored in "prefabs".
    const std::vector<std::string> expected = {
        "scene game objects: [Gem, Jar, Scenario, StoneA, StoneB]",
        "scene game objects again: [Gem, Jar, Scenario, StoneA, StoneB]",
        "with assets: [Barrel, Crate, Gem, Hidden, Jar, Lid, Scenario, Shelf, StoneA, StoneB, StoneC]",
        "all: [Barrel, Crate, Gem, Ghost, Hidden, Jar, Lid, Scenario, Shelf, StoneA, StoneB, StoneC]",
        "scene listeners: [Jar, Scenario, StoneA]",
        "listeners with assets: [Crate, Hidden, Jar, Lid, Scenario, Shelf, StoneA, StoneC]",
        "first scenario: Scenario",
    };
    EXPECT_EQ(Group("find"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, InstantiatingAStoredCrateCopiesItWithReferencesToTheCopies)
{
    // The crate's script refers to its lid, to the crate itself and to the stored Barrel outside it.
    const std::vector<std::string> expected = {
        "name: Crate(Clone)",
        "lid: Lid",
        "lid is the copy's child: True",
        "lid is the stored one: False",
        "self is the copy: True",
        "other is kept: True",
        "stored lid is the stored child: True",
        "stored name: Crate",
        "tag: Stone",
        // The copies are scene objects, all of them active.
        "scene game objects: [Crate(Clone), Gem, Hidden, Jar, Lid, Scenario, StoneA, StoneB]",
        "broadcast: Crate(Clone), Lid, Hidden",
        "placed name: Crate(Clone)",
        "placed x: 3",
        "placed lid is its child: True",
    };
    EXPECT_EQ(Group("clone"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, FindObjectOfTypeGivesNullForATypeWithoutObjects)
{
    // string is no engine object: the search reports it and finds nothing.
    const std::vector<std::string> expected = {
        "first string: null",
        "first of a script nothing holds: null",
    };
    EXPECT_EQ(Group("missing"), expected) << s_Run->output;
    EXPECT_NE(s_Run->output.find("FindAllObjectsOfType: The type has to be derived from Object. Type is String."),
              std::string::npos)
        << s_Run->output;
}

TEST_F(ObjectScenarios, ManagedStackTracesNameTheSourcesRelativeToTheSourceTree)
{
    // Vector3's indexer, in the engine's managed code, raised for the scenario script's Update.
    const std::string& output = s_Run->output;
    EXPECT_NE(output.find("IndexOutOfRangeException"), std::string::npos) << output;
    EXPECT_NE(output.find("(at Managed/EngineApi/Math/Vector3.cs:"), std::string::npos) << output;
    EXPECT_NE(output.find("(Filename: Managed/EngineApi/Math/Vector3.cs Line: "), std::string::npos) << output;
    EXPECT_EQ(output.find(TAVIK_SOURCE_DIR), std::string::npos) << output;
}

TEST_F(ObjectScenarios, RunawayRecursionThroughTheEngineEndsInAnExceptionInTheScript)
{
    const std::vector<std::string> expected = {
        "ends in: StackOverflowException Too little stack left for an engine call (endless recursion?)",
        "then reads: True",
    };
    EXPECT_EQ(Group("recursion"), expected) << s_Run->output;
}

TEST_F(ObjectScenarios, DestroyWaitsForTheDelayedPassAndRefusedValuesLeaveTheObject)
{
    const std::vector<std::string> expected = {
        "alive after Destroy: True",
        "layer after 32: 4",
        "hide flags after 21: 5",
        "next frame alive: False",
        "next frame equals null: True",
        "next frame keeps its ID: True",
        "next frame found by name: null",
        "next frame with Stone: [Crate, Crate(Clone), Crate(Clone), StoneA]",
    };
    EXPECT_EQ(Group("lifetime"), expected) << s_Run->output;
    EXPECT_NE(s_Run->output.find("A game object can only be in one layer. The layer needs to be in the range [0...32]"),
              std::string::npos)
        << s_Run->output;
}
} // namespace
