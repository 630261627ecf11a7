/*
 * Builds small bundles in code, plays them headless in the test player and checks level loading by
 * the lines the level-load behaviours print. MakeGameObject and Behaviour assemble the objects
 * each level's factory returns, and BehaviourLines pulls the behaviours' lines out of the player's
 * output in their order. The LevelLoad fixture gives each test a fresh folder and removes it
 * afterwards. One test loads a second level and checks what survives it; the other requests a
 * level the bundle lacks and checks the report and that the frames go on.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/Player/TestLevelLoadBehaviour.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The dummy audio driver lets the headless player start where there is no sound device.
const std::vector<std::string> kEnvironment = {"SDL_AUDIODRIVER=dummy"};

// A game object with a transform (under the parent's) and, when given, a level-load behaviour.
Tavik::GameObject* MakeGameObject(const std::string& name, std::vector<Object*>& objects,
                                  Tavik::GameObject* parent = nullptr, TestLevelLoadBehaviour* behaviour = nullptr)
{
    // Every object made here, whether game object, transform or behaviour, is appended to objects,
    // which the level factory returns for the bundle writer.
    auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
    gameObject->Reset();
    gameObject->SetName(name);
    auto* transform = new Transform(kCreateObjectDefault);
    transform->Reset();
    gameObject->AddComponent(*transform);
    objects.push_back(gameObject);
    objects.push_back(transform);
    if (behaviour != nullptr)
    {
        gameObject->AddComponent(*behaviour);
        objects.push_back(behaviour);
    }
    if (parent != nullptr)
        transform->SetParent(parent->QueryComponent<Transform>(), 0);
    return gameObject;
}

// Its four fields are set straight from the arguments; the tests pass -1 as loadOnFrame for
// objects whose output shows no level request.
TestLevelLoadBehaviour* Behaviour(int keepOnLoad, int loadOnFrame, int levelToLoad, int logUntilFrame)
{
    auto* behaviour = new TestLevelLoadBehaviour(kCreateObjectDefault);
    behaviour->m_KeepOnLoad = keepOnLoad;
    behaviour->m_LoadOnFrame = loadOnFrame;
    behaviour->m_LevelToLoad = levelToLoad;
    behaviour->m_LogUntilFrame = logUntilFrame;
    return behaviour;
}

// The lines the level-load behaviours printed, in order.
std::string BehaviourLines(const std::string& output)
{
    std::string lines;
    // Each match is copied through its newline; a last line without one runs to the end of the
    // output, since substr clamps an oversized count.
    for (size_t at = output.find("TestLevelLoadBehaviour:"); at != std::string::npos;
         at = output.find("TestLevelLoadBehaviour:", at + 1))
        lines += output.substr(at, output.find('\n', at) - at + 1);
    return lines;
}

class LevelLoad : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override
    {
        // Each test gets its own folder, so bundles of different tests never mix.
        root = FreshTestFolder("tavik-e2e");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(LevelLoad, SurvivorKeepsItsChildrenAcrossALoadAndHearsTheLevelIndex)
{
    TestBundleSpec spec;
    // Level 0 comes from makeLevelObjects and level 1 from furtherLevels; the expected "Arena" is
    // level 1's scene name.
    spec.levelNames = {"Assets/Scenes/Opening.scene", "Assets/Scenes/Arena.scene"};
    spec.makeLevelObjects = [] {
        std::vector<Object*> objects;
        // Survivor survives loads, requests level 1 on frame 3 and logs through frame 5; Doomed is
        // not kept.
        Tavik::GameObject* survivor = MakeGameObject("Survivor", objects, nullptr, Behaviour(1, 3, 1, 5));
        Tavik::GameObject* shield = MakeGameObject("Shield", objects, survivor);
        MakeGameObject("Emblem", objects, shield);
        MakeGameObject("Doomed", objects, nullptr, Behaviour(0, -1, 0, 5));
        return objects;
    };
    spec.furtherLevels.push_back([] {
        std::vector<Object*> objects;
        MakeGameObject("Arrival", objects, nullptr, Behaviour(0, -1, 0, 5));
        return objects;
    });
    const fs::path bundle = root / "bundle";
    std::string error;
    ASSERT_TRUE(WriteTestBundle(bundle.string(), spec, error)) << error;
    // WriteTestBundle has to write level0 for the player to have a first level.
    ASSERT_TRUE(fs::exists(bundle / "Data" / "level0"));

    // Six frames are played, but the behaviours log only through frame 5.
    const ProcessResult result =
        RunProcess(TAVIK_TEST_PLAYER_PATH,
                   {"--bundle", bundle.string(), "--headless", "--frames", "6", "--fixed-dt", "0.0333"}, kEnvironment);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;

    // The slots from kGlobalManagerCount up to kManagerCount are counted only where their class
    // name maps to a class ID of 0 or more; the expected lines are built with that count.
    int levelManagers = 0;
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
        levelManagers += Object::StringToClassID(GetManagerContextSlotClassName(slot)) >= 0 ? 1 : 0;
    const std::string count = std::to_string(levelManagers);

    // The request on frame 3 is performed at the start of frame 4: the doomed object is gone, the
    // survivor keeps its child and grandchild, the first level's managers are destroyed and
    // replaced, and the survivor and the arrival hear index 1 (in instance-ID order: the
    // survivor's IDs come from mainData, numbered first).
    const std::string expected =
        "TestLevelLoadBehaviour: Survivor frame 1 Update\n"
        "TestLevelLoadBehaviour: Doomed frame 1 Update\n"
        "TestLevelLoadBehaviour: Survivor frame 2 Update\n"
        "TestLevelLoadBehaviour: Doomed frame 2 Update\n"
        "TestLevelLoadBehaviour: Survivor frame 3 Update\n"
        "TestLevelLoadBehaviour: Survivor requests level 1\n"
        "TestLevelLoadBehaviour: Doomed frame 3 Update\n"
        "TestLevelLoadBehaviour: Survivor OnLevelWasLoaded 1; children Shield [Emblem]; loaded level 1 \"Arena\"; "
        "level managers " + count + ", of those seen at its load 0 of " + count + " alive\n"
        "TestLevelLoadBehaviour: Arrival OnLevelWasLoaded 1; children none; loaded level 1 \"Arena\"; "
        "level managers " + count + ", of those seen at its load " + count + " of " + count + " alive\n"
        "TestLevelLoadBehaviour: Survivor frame 4 Update\n"
        "TestLevelLoadBehaviour: Arrival frame 4 Update\n"
        "TestLevelLoadBehaviour: Survivor frame 5 Update\n"
        "TestLevelLoadBehaviour: Arrival frame 5 Update\n";
    EXPECT_EQ(BehaviourLines(result.output), expected) << result.output;
    // A successful load prints no "couldn't be loaded" report.
    EXPECT_EQ(result.output.find("couldn't be loaded"), std::string::npos) << result.output;
}

TEST_F(LevelLoad, MissingLevelIsReportedAndTheGameGoesOn)
{
    TestBundleSpec spec;
    spec.levelNames = {"Assets/Scenes/Opening.scene"};
    spec.makeLevelObjects = [] {
        std::vector<Object*> objects;
        // Requester asks on frame 2 for level 7 while the bundle lists one level, and logs through
        // frame 3.
        MakeGameObject("Requester", objects, nullptr, Behaviour(0, 2, 7, 3));
        return objects;
    };
    const fs::path bundle = root / "bundle";
    std::string error;
    ASSERT_TRUE(WriteTestBundle(bundle.string(), spec, error)) << error;

    const ProcessResult result =
        RunProcess(TAVIK_TEST_PLAYER_PATH,
                   {"--bundle", bundle.string(), "--headless", "--frames", "4", "--fixed-dt", "0.0333"}, kEnvironment);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;
    // The whole report is matched, the log's filename and line note included.
    EXPECT_NE(result.output.find("Level 7 couldn't be loaded because it is not added to the build settings.\n"
                                 "To add a level to the build settings use the menu File->Build Settings... \n"
                                 "(Filename: Runtime/Misc/Player Line: 180)"),
              std::string::npos)
        << result.output;
    // The frame 3 Update after the failed request shows the game goes on in the first level.
    EXPECT_EQ(BehaviourLines(result.output), "TestLevelLoadBehaviour: Requester frame 1 Update\n"
                                             "TestLevelLoadBehaviour: Requester frame 2 Update\n"
                                             "TestLevelLoadBehaviour: Requester requests level 7\n"
                                             "TestLevelLoadBehaviour: Requester frame 3 Update\n");
}
} // namespace
