/*
 * Tests the level-loading helpers: rebuilding the manager context from loaded objects, creating a
 * manager by class, loading a level from a serialized file and destroying the world. The fixture
 * clears every manager slot and records the live object IDs before each test. TearDown then
 * destroys whatever was created since and clears the slots again, so managers that a level load
 * leaves behind do not reach the next test. Tests that need a file make their own path-name
 * persistent manager and destroy it at the end.
 */
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Tavik::GameObject;

class SaveAndLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        InitializeEngineNoGraphics();
        // Starting from an empty context makes the reports of missing managers the same in every
        // test.
        for (Object*& manager : GetManagerContext().m_Managers)
            manager = nullptr;
        // This snapshot is what TearDown compares against to find the objects the test made.
        m_LiveBefore = LiveObjectIDs();
    }
    // What the test left (the managers a level load creates among it) goes.
    void TearDown() override
    {
        DestroyObjectsMadeSince(m_LiveBefore);
        for (Object*& manager : GetManagerContext().m_Managers)
            manager = nullptr;
    }

private:
    std::set<int32_t> m_LiveBefore;
};

TEST_F(SaveAndLoadTest, ContextRebuildReportsMissingAndDuplicatedGlobalManagers)
{
    TimeManager* first = new TimeManager(kCreateObjectDefault);
    TimeManager* second = new TimeManager(kCreateObjectDefault);
    // Each missing global manager is reported with a leading space. A class with two live
    // instances is reported as too many rather than missing, and its slot stays empty.
    const std::string error = ResetManagerContextFromLoaded();
    // rfind from position 0 checks that the report begins with these two entries, in this order.
    EXPECT_EQ(error.rfind(" Missing PlayerSettings Missing InputManager", 0), 0u) << error;
    EXPECT_NE(error.find(" Too many instances of TimeManager"), std::string::npos) << error;
    EXPECT_EQ(error.find("Missing TimeManager"), std::string::npos);
    EXPECT_EQ(error.find("BehaviourManager"), std::string::npos); // per-level slots stay silent
    EXPECT_EQ(GetManagerContext().m_Managers[ManagerContext::kTimeManager], nullptr);

    DestroyObject(second);
    // With one instance left, the rebuild puts that instance in the slot.
    ResetManagerContextFromLoaded();
    EXPECT_EQ(GetManagerContext().m_Managers[ManagerContext::kTimeManager], first);
    DestroyObject(first);
}

TEST_F(SaveAndLoadTest, CreatedManagersAreResetAndNamedAfterTheirClass)
{
    Object* manager = CreateManager(BehaviourManager::GetClassIDStatic());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetName(), "BehaviourManager");
    // Behaviour is abstract, so no manager can be made from it and null comes back.
    EXPECT_EQ(CreateManager(Behaviour::GetClassIDStatic()), nullptr); // abstract
    DestroyObject(manager);
}

TEST_F(SaveAndLoadTest, ALevelWithoutAFileIsReportedAndLoadsNothing)
{
    CreatePathNamePersistentManager(0, 2);
    std::set<int32_t> loaded;
    // A level name with no file behind it produces a report tagged with the helper's source and
    // loads nothing.
    const std::string report = CaptureStdout([&] { GameReleaseLoadLevel("level9", &loaded, false); });
    EXPECT_NE(report.find("couldn't load scene: level9 (Filename: Runtime/Misc/SaveAndLoadHelper"), std::string::npos)
        << report;
    EXPECT_TRUE(loaded.empty());
    DestroyPathNamePersistentManager();
}

TEST_F(SaveAndLoadTest, SceneManagersComeFromTheFileOrAreCreated)
{
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    BehaviourManager* a = new BehaviourManager(kCreateObjectDefault);
    BehaviourManager* b = new BehaviourManager(kCreateObjectDefault);
    GameObject* thing = new GameObject(kCreateObjectDefault);
    thing->SetName("Thing");
    // The loop gives these objects file IDs 1, 2 and 3 in level0, in vector order. The first
    // behaviour manager is therefore at 1 and the GameObject at 3.
    std::vector<int32_t> ids = {a->GetInstanceID(), b->GetInstanceID(), thing->GetInstanceID()};
    for (size_t i = 0; i < ids.size(); ++i)
        persistent.MakeObjectPersistentAtFileID(ids[i], static_cast<int32_t>(i + 1), "level0");
    SerializedFileWriter writer;
    ASSERT_TRUE(persistent.WriteFile("level0", ids, writer));
    const std::vector<uint8_t> file = writer.Finish();
    // The originals and the writer's persistent manager go first, so everything after this point
    // comes from the written bytes.
    for (Object* object : std::initializer_list<Object*>{a, b, thing})
        DestroyObject(object);
    DestroyPathNamePersistentManager();

    PersistentManager& reader = CreatePathNamePersistentManager(0, 2);
    reader.LoadMemoryStream("level0", file.data(), static_cast<int>(file.size()));
    // Read before the load, so the object loaded from file ID 1 can be compared with the one the
    // load puts in the context.
    const int32_t firstManagerID = reader.GetInstanceIDFromPathAndFileID("level0", 1);
    std::set<int32_t> loaded;
    GameReleaseLoadLevel("level0", &loaded, false);
    EXPECT_EQ(loaded.size(), 3u);

    ManagerContext& context = GetManagerContext();
    // Of the two stored behaviour managers, the one at file ID 1 takes the slot.
    Object* update = context.m_Managers[ManagerContext::kBehaviourManager];
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetInstanceID(), firstManagerID); // the lower of the two IDs
    Object* fixed = context.m_Managers[ManagerContext::kFixedBehaviourManager];
    ASSERT_NE(fixed, nullptr);
    // The file stored no fixed behaviour manager, so the load creates one named after its class.
    EXPECT_EQ(fixed->GetName(), "FixedBehaviourManager");

    // The level's objects left their file; nothing of it stays file-backed.
    Object* loadedThing = Object::IDToPointer(reader.GetInstanceIDFromPathAndFileID("level0", 3));
    EXPECT_EQ(loadedThing, nullptr) << "a detached object gets a new identity";
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(GameObject::GetClassIDStatic(), &gameObjects);
    ASSERT_EQ(gameObjects.size(), 1u);
    // The only GameObject left is the loaded Thing, which is no longer persistent.
    EXPECT_FALSE(gameObjects[0]->IsPersistent());

    // Destroying the world takes the scene and the level's managers, not a survivor; the second
    // stored behaviour manager was never in the context and is reported as left over.
    GameObject* survivor = new GameObject(kCreateObjectDefault);
    // The keep-across-level-load flag is what spares this object from DestroyWorld.
    survivor->SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
    const std::string report = CaptureStdout([] { DestroyWorld(); });
    // The only output DestroyWorld prints is the helper's log of its search for level managers.
    EXPECT_EQ(report, "Object::FindAllDerivedObjects (ClassID (LevelGameManager), NULL) "
                      "(Filename: Runtime/Misc/SaveAndLoadHelper Line: 154)\n");
    gameObjects.clear();
    Object::FindObjectsOfType(GameObject::GetClassIDStatic(), &gameObjects);
    ASSERT_EQ(gameObjects.size(), 1u);
    EXPECT_EQ(gameObjects[0], survivor);
    std::vector<int32_t> levelManagers;
    Object::FindAllDerivedObjects(LevelGameManager::GetClassIDStatic(), &levelManagers);
    ASSERT_EQ(levelManagers.size(), 1u);
    EXPECT_NE(levelManagers[0], firstManagerID);
    // DestroyWorld left this manager alive, so the test destroys it by hand.
    DestroyObject(Object::IDToPointer(levelManagers[0]));
    DestroyObject(survivor);
    DestroyPathNamePersistentManager();
}
} // namespace
