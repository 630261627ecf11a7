/*
 * Tests level loading in a player started inside the test process from a generated bundle.
 * LevelLoadingWorld writes a bundle with two listed levels plus a copy of level0 as a late-bound
 * file, starts the engine and loads the first level. Tests then queue requests with
 * PlayerLoadLevel and apply them with FrameStart, which runs the frame-start load step. Each game
 * object MakeGameObject makes carries a LevelProbe, which records every OnLevelWasLoaded message
 * into gHeard and every deactivation into gDeactivated. SetUp clears both globals, and TearDown
 * destroys whatever survived, empties the manager slots and restores the working directory.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Tavik::GameObject;

// One received OnLevelWasLoaded message: the name the receiving probe reports and the level index
// the message carried. The defaulted equality lets whole vectors of these be compared in one
// expectation.
struct Heard
{
    std::string gameObject;
    int index;
    bool operator==(const Heard&) const = default;
};
// Filled in order of arrival and cleared in SetUp, so each test sees only its own messages.
std::vector<Heard> gHeard;
// Entries are the name, a space and the operation printed as an integer. The survivor test keeps
// only entries ending in " 1" as the ones made by the level load.
std::vector<std::string> gDeactivated;

// A component that records "OnLevelWasLoaded" and may request a level from its handler.
class LevelProbe : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit LevelProbe(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }

    // Level index the handler requests while it runs; any negative value means no request.
    int requestFromHandler = -1;

    // The base deactivation runs before the entry is recorded.
    void Deactivate(Tavik::DeactivateOperation operation) override
    {
        Super::Deactivate(operation);
        gDeactivated.push_back(GetName() + " " + std::to_string(operation));
    }

    // The same fixed ID is used for class registration and as the key of the message handler in
    // InitializeClass.
    static int GetClassIDStatic() { return 996; }
    static const char* GetTypeString() { return "LevelProbe"; }
    static void RegisterClass() { RegisterClassWithBase<LevelProbe>(GetTypeString(), false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<LevelProbe>(mode); }
    static void InitializeClass()
    {
        // Routes kLevelWasLoaded messages sent to game objects to OnLevelWasLoaded for components
        // of this class, with an int payload.
        GameObject::RegisterMessageHandler(GetClassIDStatic(), kLevelWasLoaded, &OnLevelWasLoaded,
                                           MessageParameterTypeName<int>());
    }
    // The payload is the loaded level's index, which is -1 for a late-bound level. A request made
    // here is only queued; the RequestsMadeDuringALoad test shows it waits for the next frame.
    static void OnLevelWasLoaded(Object* receiver, int, MessageData& data)
    {
        auto& probe = *static_cast<LevelProbe*>(receiver);
        gHeard.push_back(Heard{probe.GetName(), data.GetData<int>()});
        if (probe.requestFromHandler >= 0)
            PlayerLoadLevel(probe.requestFromHandler, false);
    }
};

// Runs at static initialization and hands the registry the probe's register and initialize
// callbacks, with no cleanup callback.
const ModuleInitializerRegistration gLevelProbeModule("LevelProbe", [] {
    RegisterInitializeClassCallback(LevelProbe::GetClassIDStatic(), &LevelProbe::RegisterClass,
                                    &LevelProbe::InitializeClass, nullptr);
});

// When stored is given, it receives the game object and then its probe, the list a level builder
// returns so that both are written into the level.
GameObject* MakeGameObject(const std::string& name, std::vector<Object*>* stored = nullptr)
{
    auto* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->Reset();
    gameObject->SetName(name);
    auto* probe = new LevelProbe(kCreateObjectDefault);
    gameObject->AddComponent(*probe);
    if (stored != nullptr)
    {
        stored->push_back(gameObject);
        stored->push_back(probe);
    }
    return gameObject;
}

// Returns the first live game object whose name matches exactly, or nullptr. Tests use nullptr to
// prove an object was destroyed.
GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(GameObject::GetClassIDStatic(), &found);
    for (Object* object : found)
        if (object->GetName() == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// A bundle with two levels ("Opening" in mainData, "Arena" in level0) and the late-bound file
// "BuildPlayer-Bonus", started in this process as the player starts it.
class LevelLoadingWorld : public testing::Test
{
protected:
    // Named per process and per test so concurrent or repeated runs do not share a directory. It
    // is removed before being written.
    fs::path root;
    std::string previousDirectory;

    void SetUp() override
    {
        EnsureClassesRegistered();
        gHeard.clear();
        gDeactivated.clear();
        // Saved so TearDown can restore it after the engine has run in the bundle.
        previousDirectory = File::GetCurrentDirectory();
        root = fs::temp_directory_path() /
               ("tavik-levels-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);

        TestBundleSpec spec;
        // The level names the player reports are these paths without folder or extension. For
        // example, "Assets/Opening.scene" becomes "Opening".
        spec.levelNames = {"Assets/Opening.scene", "Assets/Arena.scene"};
        spec.makeLevelObjects = [] {
            std::vector<Object*> objects;
            MakeGameObject("Opener", &objects);
            return objects;
        };
        spec.furtherLevels.push_back([] {
            std::vector<Object*> objects;
            MakeGameObject("Arrival", &objects);
            return objects;
        });
        std::string error;
        ASSERT_TRUE(WriteTestBundle(root.string(), spec, error)) << error;
        // The late-bound file holds the same content as level0, so loading "Bonus" also brings in
        // "Arrival".
        fs::copy_file(root / "Data" / "level0", root / "Data" / "BuildPlayer-Bonus");

        // Startup output is captured and shown only when startup fails.
        const std::string output = CaptureStdout([&] {
            started = PlayerInitEngineNoGraphics((root / "Data").string(), root.string()) &&
                      PlayerInitEngineGraphics(true);
            if (started)
            {
                RebuildEngineMessageHandlers();
                PlayerLoadFirstLevel();
            }
        });
        ASSERT_TRUE(started) << output;
    }
    void TearDown() override
    {
        CaptureStdout([] {
            DestroyWorld();
            // Survivors and managers: game objects first, which take their components along.
            for (const int classID : {GameObject::GetClassIDStatic(), 0})
            {
                std::vector<int32_t> remaining;
                Object::FindAllDerivedObjects(classID, &remaining);
                for (const int32_t id : remaining)
                    DestroyObject(Object::IDToPointer(id));
            }
            // The slots still point at objects destroyed above, so they are nulled before the next
            // test reuses the context.
            for (Object*& manager : GetManagerContext().m_Managers)
                manager = nullptr;
            DestroyPathNamePersistentManager();
        });
        File::SetCurrentDirectory(previousDirectory);
        fs::remove_all(root);
    }

    // What the player loop does at a frame start.
    static std::string FrameStart()
    {
        // Returns what the load printed so tests can check it for errors.
        return CaptureStdout([] { GetEngineServices().levelLoad->LoadLevelIfWanted(); });
    }

    bool started = false;
};

TEST_F(LevelLoadingWorld, FirstLevelStateAndQueries)
{
    // Right after SetUp the first listed level is loaded and no request is pending.
    EXPECT_EQ(PlayerGetLoadedLevel(), 0);
    EXPECT_EQ(PlayerGetLoadedLevelName(), "Opening");
    EXPECT_EQ(PlayerGetLevelCount(), 2);
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_NE(FindGameObject("Opener"), nullptr);
}
// Each request replaces the pending one, and nothing is loaded until the frame starts. Only level
// 1's object is present afterwards, and it hears index 1.
TEST_F(LevelLoadingWorld, TheLastRequestBeforeTheFrameWins)
{
    PlayerLoadLevel(0, false);
    PlayerLoadLevel(1, false);
    EXPECT_TRUE(IsLoadingLevel());
    EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), 1);
    EXPECT_NE(FindGameObject("Opener"), nullptr) << "nothing happens before the frame starts";
    EXPECT_EQ(PlayerGetLoadedLevel(), 0);

    FrameStart();
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_EQ(PlayerGetLoadedLevel(), 1);
    EXPECT_EQ(PlayerGetLoadedLevelName(), "Arena");
    EXPECT_EQ(FindGameObject("Opener"), nullptr);
    EXPECT_NE(FindGameObject("Arrival"), nullptr);
    EXPECT_EQ(gHeard, (std::vector<Heard>{{"Arrival", 1}}));
}

// Each bad request, additive or not, prints the build-settings message and leaves the earlier
// pending request for index 1, not additive, unchanged. Index 2 fails because only two levels are
// listed.
TEST_F(LevelLoadingWorld, UnknownLevelsAreReportedAndLeaveTheRequestAlone)
{
    const std::string tail = " couldn't be loaded because it is not added to the build settings.\n"
                             "To add a level to the build settings use the menu File->Build Settings... \n"
                             "(Filename: Runtime/Misc/Player Line: ";
    struct Case
    {
        const char* what;
        std::function<void()> request;
        std::string expected;
    };
    const Case cases[] = {
        {"index past the list", [] { PlayerLoadLevel(2, false); }, "Level 2" + tail + "180)"},
        {"negative index", [] { PlayerLoadLevel(-1, true); }, "Level -1" + tail + "180)"},
        {"unknown name", [] { PlayerLoadLevel("Nowhere", true); }, "Level Nowhere" + tail + "244)"},
    };
    PlayerLoadLevel(1, false);
    for (const Case& c : cases)
    {
        const std::string output = CaptureStdout(c.request);
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), 1) << c.what;
        EXPECT_FALSE(GetLevelLoading().GetPendingAdditive()) << c.what;
    }

    // With level0 deleted, "Arena" is still listed but cannot be requested.
    fs::remove(root / "Data" / "level0");
    const std::string output = CaptureStdout([] { PlayerLoadLevel("Arena", false); });
    EXPECT_NE(output.find("Level Arena" + tail + "244)"), std::string::npos) << "listed, but its file is missing";
}

TEST_F(LevelLoadingWorld, NamesAreMatchedWithoutLetterCase)
{
    // "aRENA" resolves to index 1. A listed level leaves the pending path empty, because the path
    // is only used for late-bound files.
    PlayerLoadLevel("aRENA", true);
    EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), 1);
    EXPECT_TRUE(GetLevelLoading().GetPendingAdditive());
    EXPECT_TRUE(GetLevelLoading().GetPendingLevelPath().empty());
}

// "Bonus" resolves to the file BuildPlayer-Bonus with index -1. After the frame, the loaded level
// is -1 with an empty name, the message carries -1, and the pending path is cleared.
TEST_F(LevelLoadingWorld, LateBoundLevelLoadsWithIndexMinusOne)
{
    EXPECT_TRUE(GetHasDelayLoadLateBoundLevel("Bonus"));
    EXPECT_FALSE(GetHasDelayLoadLateBoundLevel("Missing"));

    PlayerLoadLevel("Bonus", false);
    EXPECT_EQ(GetLevelLoading().GetPendingLevelPath(), "BuildPlayer-Bonus");
    EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), -1);
    EXPECT_FALSE(IsLoadingLevel()) << "a late-bound request alone does not count";

    FrameStart();
    EXPECT_EQ(PlayerGetLoadedLevel(), -1);
    EXPECT_EQ(PlayerGetLoadedLevelName(), "");
    EXPECT_EQ(FindGameObject("Opener"), nullptr);
    EXPECT_EQ(gHeard, (std::vector<Heard>{{"Arrival", -1}}));
    EXPECT_TRUE(GetLevelLoading().GetPendingLevelPath().empty());
}

// Survival paths checked: an explicit DontDestroyOnLoad mark, being a transform child of a marked
// object, and a keep-across-load hide flag set beforehand. Gone has none of these and is
// destroyed.
TEST_F(LevelLoadingWorld, SurvivorsKeepWhatTheyReferenceAndTheirActiveState)
{
    GameObject* kept = MakeGameObject("Kept");
    auto* keptTransform = new Transform(kCreateObjectDefault);
    keptTransform->Reset();
    kept->AddComponent(*keptTransform);
    GameObject* child = MakeGameObject("KeptChild");
    auto* childTransform = new Transform(kCreateObjectDefault);
    childTransform->Reset();
    child->AddComponent(*childTransform);
    childTransform->SetParent(keptTransform, 0);
    GameObject* sleeper = MakeGameObject("Sleeper");
    sleeper->Deactivate(Tavik::kNormalDeactivate);
    GameObject* resident = MakeGameObject("Resident");
    resident->SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
    GameObject* gone = MakeGameObject("Gone");
    const int32_t childID = child->GetInstanceID();
    const int32_t goneID = gone->GetInstanceID();
    const int32_t oldBehaviourManager = GetManagerFromContext(ManagerContext::kBehaviourManager)->GetInstanceID();

    DontDestroyOnLoad(*kept);
    DontDestroyOnLoad(*kept);
    DontDestroyOnLoad(*sleeper);
    GameObject* vanished = MakeGameObject("Vanished");
    DontDestroyOnLoad(*vanished);
    DestroyObject(vanished);
    // 3 counts Kept once despite two calls, plus Sleeper, plus Vanished, which is still listed
    // after being destroyed.
    EXPECT_EQ(GetLevelLoading().GetKeepOnLoad().size(), 3u);
    gDeactivated.clear();

    PlayerLoadLevel(1, false);
    const std::string output = FrameStart();
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;

    ASSERT_EQ(Object::IDToPointer(kept->GetInstanceID()), kept);
    ASSERT_EQ(Object::IDToPointer(childID), child) << "reached through the transform's children";
    EXPECT_EQ(childTransform->GetParent(), keptTransform);
    EXPECT_EQ(Object::IDToPointer(goneID), nullptr);
    EXPECT_EQ(FindGameObject("Opener"), nullptr);
    EXPECT_TRUE(kept->IsActive());
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(sleeper->IsActive()) << "inactive when the load began, inactive after it";
    EXPECT_EQ(Object::IDToPointer(resident->GetInstanceID()), resident) << "carried the mark already";

    // Marks set for the load are cleared again; one carried from before stays.
    for (Object* object : std::vector<Object*>{kept, keptTransform, child, childTransform, sleeper})
        EXPECT_EQ(object->GetHideFlags(), 0) << object->GetName();
    EXPECT_EQ(resident->GetHideFlags(), Object::kHideFlagKeepAcrossLevelLoad);

    // The active survivors were deactivated for the load and were active again for the message.
    std::vector<std::string> forLevelLoad;
    for (const std::string& entry : gDeactivated)
        if (entry.ends_with(" 1"))
            forLevelLoad.push_back(entry);
    // The child was deactivated before its parent.
    EXPECT_EQ(forLevelLoad, (std::vector<std::string>{"KeptChild 1", "Kept 1"}));
    std::vector<std::string> heard;
    for (const Heard& entry : gHeard)
    {
        heard.push_back(entry.gameObject);
        EXPECT_EQ(entry.index, 1);
    }
    std::sort(heard.begin(), heard.end());
    // Sorted because arrival order is not checked. Sleeper is absent because it stayed inactive,
    // and Resident hears the message like the marked survivors.
    EXPECT_EQ(heard, (std::vector<std::string>{"Arrival", "Kept", "KeptChild", "Resident"}));

    // A non-additive load replaces the managers, so the old behaviour manager's ID no longer
    // resolves.
    EXPECT_EQ(Object::IDToPointer(oldBehaviourManager), nullptr) << "the first level's managers are gone";
    EXPECT_NE(GetManagerFromContext(ManagerContext::kBehaviourManager), nullptr);
}

// Kept's probe requests level 0 while level 1 loads. That request is still pending after the frame
// and only takes effect at the next frame start.
TEST_F(LevelLoadingWorld, RequestsMadeDuringALoadWaitForTheNextFrame)
{
    GameObject* kept = MakeGameObject("Kept");
    kept->QueryComponent<LevelProbe>()->requestFromHandler = 0;
    DontDestroyOnLoad(*kept);

    PlayerLoadLevel(1, false);
    FrameStart();
    EXPECT_EQ(PlayerGetLoadedLevel(), 1);
    EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), 0);
    EXPECT_NE(FindGameObject("Arrival"), nullptr);

    // Turned off so the second load does not queue yet another request.
    kept->QueryComponent<LevelProbe>()->requestFromHandler = -1;
    gHeard.clear();
    FrameStart();
    EXPECT_EQ(PlayerGetLoadedLevel(), 0);
    EXPECT_EQ(FindGameObject("Arrival"), nullptr);
    EXPECT_NE(FindGameObject("Opener"), nullptr);
    EXPECT_FALSE(IsLoadingLevel());
}

// An additive load keeps the old level's objects, the loaded index, the managers, and sends no
// level message.
TEST_F(LevelLoadingWorld, AdditiveLoadAddsObjectsOnly)
{
    const int32_t behaviourManager = GetManagerFromContext(ManagerContext::kBehaviourManager)->GetInstanceID();
    PlayerLoadLevel(1, true);
    FrameStart();
    EXPECT_NE(FindGameObject("Opener"), nullptr);
    EXPECT_NE(FindGameObject("Arrival"), nullptr);
    EXPECT_EQ(PlayerGetLoadedLevel(), 0);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kBehaviourManager)->GetInstanceID(), behaviourManager);
}

// The reset drops the pending index back to -1, the additive flag, and the keep-on-load list, so
// the next frame start changes nothing.
TEST_F(LevelLoadingWorld, FirstLevelResetForgetsRequestsAndSurvivors)
{
    DontDestroyOnLoad(*FindGameObject("Opener"));
    PlayerLoadLevel(1, true);
    GetEngineServices().levelLoad->ResetLevelLoadRequest();
    EXPECT_EQ(GetLevelLoading().GetPendingLevelIndex(), -1);
    EXPECT_FALSE(GetLevelLoading().GetPendingAdditive());
    EXPECT_TRUE(GetLevelLoading().GetKeepOnLoad().empty());
    EXPECT_EQ(PlayerGetLoadedLevel(), 0);
    FrameStart();
    EXPECT_NE(FindGameObject("Opener"), nullptr);
    EXPECT_EQ(FindGameObject("Arrival"), nullptr);
}
} // namespace
