#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Data/PhysicsScenarios.json: a floor, a wall, a crate of size (2, 4, 6) and a barrel sharing the material
// "Rubber", an inactive box, two character controllers, a door hinged to a kinematic frame, a body with a
// fixed joint and two wheels, one in the air and one on the floor. The PhysicsScenario script
// (PhysicsScenarioScripts.cs) drives them in its first frames, printing "physics <group> <what>: <value>".
class PhysicsScenarios : public testing::Test
{
protected:
    static ScenarioRun* s_Scenario;

    static void SetUpTestSuite()
    {
        s_Scenario = new ScenarioRun(PackAndPlayScenario(TAVIK_PLAYER_PATH, "PhysicsScenarios.json",
                                                         TAVIK_TEST_FIXTURE_ASSEMBLY, "PhysicsScenarios.dll", 8));
    }
    static void TearDownTestSuite()
    {
        delete s_Scenario;
        s_Scenario = nullptr;
    }

    void SetUp() override
    {
        const ProcessResult& pack = s_Scenario->pack;
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
        EXPECT_EQ((pack.output + pack.errors).find("Couldn't load the script"), std::string::npos)
            << pack.output << pack.errors;
        ASSERT_EQ(s_Scenario->play.exitStatus, 0) << s_Scenario->play.output << s_Scenario->play.errors;
    }

    static std::vector<std::string> Group(const std::string& group)
    {
        return LinesWithPrefix(s_Scenario->play.output, "physics " + group + " ");
    }
    static std::string Log() { return s_Scenario->play.output + s_Scenario->play.errors; }
};
ScenarioRun* PhysicsScenarios::s_Scenario = nullptr;

TEST_F(PhysicsScenarios, LoadedBoxesSizeRaycastAndBoundThemselves)
{
    const std::vector<std::string> expected = {
        "crate collider: BoxCollider",
        "crate size: 2 4 6",
        "crate extents: 1 2 3",
        "size from extents: 2 2 2",
        "ray past the crate: False null",
        // Straight down from y 20 onto the top of the crate, now 2 high around y 5.
        "ray down onto the crate: True True 14",
        "ghost bounds: 4 5 6 / 0 0 0",
    };
    EXPECT_EQ(Group("colliders"), expected) << Log();
}

TEST_F(PhysicsScenarios, EachColliderGetsItsOwnCopyOfTheSharedMaterial)
{
    const std::vector<std::string> expected = {
        "shared: Rubber True",
        "copies: Rubber (Instance), Rubber (Instance)",
        "read twice is one copy: True",
        "two copies: True",
        "shared friction: Rubber 0.8",
        "shared is the copy: True",
        "without a material: Default (Instance)",
        "cleared: null",
        "made without a name: ''",
    };
    EXPECT_EQ(Group("materials"), expected) << Log();
}

TEST_F(PhysicsScenarios, LoadedJointsAreFoundTunedAndRebound)
{
    const std::vector<std::string> expected = {
        "door hinge: True",
        "door hinge from a component: True",
        "bolted hinge: null",
        "connected: Frame",
        "motor: 90 12 True",
        // Stored unswapped; the bounces survive writing back a changed max.
        "limits: 30 45 0.25 0.5",
        "joined to the world: null",
        "joined again: Frame",
    };
    EXPECT_EQ(Group("joints"), expected) << Log();
}

TEST_F(PhysicsScenarios, WheelsReportTheGroundOnlyWhenOnIt)
{
    const std::vector<std::string> expected = {
        "in the air: False 7 2",
        "on the ground: True Floor True True",
        "forward slip set: 3 True True True",
    };
    EXPECT_EQ(Group("wheels"), expected) << Log();
}

TEST_F(PhysicsScenarios, ControllersMovedInUpdatesTellTheirScriptsOfTheirHits)
{
    const std::vector<std::string> expected = {
        "onto the floor: 4 4 True",
        "into the wall: 1 True",
        // Both scripts on the hero get the same record; the second sees the push the first asked for.
        "one hit object: True",
        "push seen: False True",
        "simple move agrees: True True",
        "stopped by the other: True",
        "controller hits: 0",
    };
    EXPECT_EQ(Group("controllers"), expected) << Log();
}

TEST_F(PhysicsScenarios, DestroyedComponentsRaiseBeforeAnythingChanges)
{
    const std::vector<std::string> expected = {
        "collider: NullReferenceException ''",
        "controller: NullReferenceException ''",
        "joint: NullReferenceException ''",
        "nothing moved: 0 0 0",
    };
    EXPECT_EQ(Group("destroyed"), expected) << Log();
}
} // namespace
