#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const char* const kShared = "sharedassets1.assets";
const char* const kLevel = "level1";

// File IDs in the shared file.
enum SharedAsset : int32_t
{
    kKept = 1,      // referenced by the level's scene object
    kKeptToo = 2,   // referenced by kKept only
    kUnused = 3,    // referenced by nothing
    kKeptFlag = 4,  // referenced by nothing, kept across level loads once loaded
    kMapped = 5,    // referenced only by the object in the script-mapper slot
    kOtherClass = 6 // referenced by nothing, of a class the collection leaves alone
};

TestAsset* NewAsset(const std::string& name)
{
    TestAsset* asset = new TestAsset(kCreateObjectDefault);
    asset->SetName(name);
    return asset;
}

std::vector<uint8_t> WriteObjects(const std::string& path, const std::vector<std::pair<Object*, int32_t>>& objects)
{
    std::vector<int32_t> ids;
    for (const auto& [object, fileID] : objects)
    {
        GetPersistentManager().MakeObjectPersistentAtFileID(object->GetInstanceID(), fileID, path);
        ids.push_back(object->GetInstanceID());
    }
    SerializedFileWriter writer;
    EXPECT_TRUE(GetPersistentManager().WriteFile(path, ids, writer));
    return writer.Finish();
}

// A shared asset file and a level whose one scene object refers into it, both registered from memory
// in a fresh persistent manager; nothing is loaded yet.
class SharedAssetCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDataFileTestClassesRegistered();
        GetManagerContext().InitializeClasses();
        m_LiveBefore = LiveObjectIDs();
        CreatePathNamePersistentManager(0, 2);

        TestAsset* kept = NewAsset("kept");
        TestAsset* keptToo = NewAsset("kept too");
        kept->m_Other = PPtr<TestAsset>::FromInstanceID(keptToo->GetInstanceID());
        OtherTestAsset* other = new OtherTestAsset(kCreateObjectDefault);
        m_SharedBytes = WriteObjects(kShared, {{kept, kKept},
                                               {keptToo, kKeptToo},
                                               {NewAsset("unused"), kUnused},
                                               {NewAsset("kept flag"), kKeptFlag},
                                               {NewAsset("mapped"), kMapped},
                                               {other, kOtherClass}});
        TestAsset* scene = NewAsset("scene");
        scene->m_Other = PPtr<TestAsset>::FromInstanceID(kept->GetInstanceID());
        m_LevelBytes = WriteObjects(kLevel, {{scene, 1}});
        DeleteDataFileTestObjects();

        CreatePathNamePersistentManager(0, 2);
        GetPersistentManager().LoadMemoryStream(kShared, m_SharedBytes.data(), static_cast<int>(m_SharedBytes.size()));
        GetPersistentManager().LoadMemoryStream(kLevel, m_LevelBytes.data(), static_cast<int>(m_LevelBytes.size()));
    }

    void TearDown() override
    {
        ManagerContext& context = GetManagerContext();
        for (Object*& manager : context.m_Managers)
        {
            if (manager != nullptr && manager->GetClassID() != TestAsset::GetClassIDStatic())
                DestroyObject(manager);
            manager = nullptr;
        }
        DeleteDataFileTestObjects();
        // The managers a level load creates, also one the test put out of its slot.
        DestroyObjectsMadeSince(m_LiveBefore);
        DestroyPathNamePersistentManager();
    }

    int32_t SharedID(int32_t fileID) { return GetPersistentManager().GetInstanceIDFromPathAndFileID(kShared, fileID); }
    Object* LiveShared(int32_t fileID) { return Object::IDToPointer(SharedID(fileID)); }
    Object* LoadShared(int32_t fileID) { return PPtr<Object>::FromInstanceID(SharedID(fileID)); }

    std::vector<uint8_t> m_SharedBytes;
    std::vector<uint8_t> m_LevelBytes;
    std::set<int32_t> m_LiveBefore;
};

TEST_F(SharedAssetCollectionTest, ALevelLoadAfterTheFirstMarksWhatTheSceneReferences)
{
    // Loaded before and referenced by nothing, but of a class the collection does not free.
    Object* unused = LoadShared(kUnused);
    ASSERT_NE(unused, nullptr);

    std::set<int32_t> loaded;
    GameReleaseLoadLevel(kLevel, &loaded, true);
    EXPECT_EQ(loaded.size(), 1u);
    // The mark phase read the referenced assets from their file.
    ASSERT_NE(LiveShared(kKept), nullptr);
    ASSERT_NE(LiveShared(kKeptToo), nullptr);
    EXPECT_EQ(LiveShared(kUnused), unused);
    EXPECT_EQ(LiveShared(kMapped), nullptr);
}

TEST_F(SharedAssetCollectionTest, TheFirstLevelLoadRunsNoCollection)
{
    GameReleaseLoadLevel(kLevel, nullptr, false);
    EXPECT_EQ(LiveShared(kKept), nullptr);
    EXPECT_EQ(LiveShared(kKeptToo), nullptr);
}

TEST_F(SharedAssetCollectionTest, UnreferencedFileBackedAssetsAreFreedAndReadAgainLater)
{
    for (const int32_t fileID : {kUnused, kKeptFlag, kMapped, kOtherClass})
        ASSERT_NE(LoadShared(fileID), nullptr) << fileID;
    LiveShared(kKeptFlag)->SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
    TestAsset* runtime = NewAsset("made at run time");
    GameReleaseLoadLevel(kLevel, nullptr, true);
    // Roots through the script mapper do not count. Its slot holds a script mapper, which live shaders
    // ask for while they are walked; its text-script entry names the mapped asset.
    auto* mapper = new ScriptMapper(kCreateObjectDefault);
    mapper->GetTextScripts().GetObjectToNameForEditing().emplace(PPtr<TextAsset>::FromInstanceID(SharedID(kMapped)),
                                                                 "mapped");
    GetManagerContext().m_Managers[ManagerContext::kScriptMapper] = mapper;

    std::map<int32_t, Object*> before;
    for (const int32_t fileID : {kKept, kKeptToo, kKeptFlag, kOtherClass})
        before[fileID] = LoadShared(fileID);
    GarbageCollectAssetsOfClasses({TestAsset::GetClassIDStatic()});

    for (const auto& [fileID, object] : before)
        EXPECT_EQ(LiveShared(fileID), object) << fileID;
    EXPECT_EQ(LiveShared(kUnused), nullptr);
    EXPECT_EQ(LiveShared(kMapped), nullptr);
    EXPECT_EQ(Object::IDToPointer(runtime->GetInstanceID()), runtime);
    EXPECT_EQ(Object::IDToPointer(mapper->GetInstanceID()), mapper);

    // A freed asset keeps its instance ID and is read again from its file.
    const int32_t unusedID = SharedID(kUnused);
    Object* again = PPtr<Object>::FromInstanceID(unusedID);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "unused");
    EXPECT_EQ(SharedID(kUnused), unusedID);
}

TEST_F(SharedAssetCollectionTest, AssetsFreeOnceTheSceneObjectReferringToThemIsGone)
{
    std::set<int32_t> loaded;
    GameReleaseLoadLevel(kLevel, &loaded, true);
    ASSERT_NE(LiveShared(kKept), nullptr);
    GarbageCollectAssetsOfClasses({TestAsset::GetClassIDStatic()});
    ASSERT_NE(LiveShared(kKept), nullptr);
    ASSERT_NE(LiveShared(kKeptToo), nullptr);

    // The scene object was made run-time by the level load: it is never freed, only destroyed.
    Object* scene = Object::IDToPointer(*loaded.begin());
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->IsPersistent());
    DestroyObject(scene);
    GarbageCollectAssetsOfClasses({TestAsset::GetClassIDStatic()});
    EXPECT_EQ(LiveShared(kKept), nullptr);
    EXPECT_EQ(LiveShared(kKeptToo), nullptr);
}

TEST(GarbageCollectorOld, MarksEverythingReachableAndDropsWhatCannotLoad)
{
    EnsureDataFileTestClassesRegistered();
    TestAsset* root = NewAsset("root");
    TestAsset* child = NewAsset("child");
    TestAsset* grandchild = NewAsset("grandchild");
    root->m_Other = PPtr<TestAsset>::FromInstanceID(child->GetInstanceID());
    const int32_t neverMade = -999999;
    root->m_List = {PPtr<TestAsset>::FromInstanceID(grandchild->GetInstanceID()),
                    PPtr<TestAsset>::FromInstanceID(neverMade)};
    child->m_Other = PPtr<TestAsset>::FromInstanceID(root->GetInstanceID());
    TestAsset* unreached = NewAsset("unreached");

    GarbageCollectorOld collector;
    std::set<Object*> reachable;
    collector.CollectWithRoots({root}, reachable);
    EXPECT_EQ(reachable, (std::set<Object*>{root, child, grandchild}));
    EXPECT_EQ(collector.GenerateInstanceID(0, 0), 0);
    EXPECT_EQ(collector.GenerateInstanceID(unreached->GetInstanceID(), 0), unreached->GetInstanceID());
    DeleteDataFileTestObjects();
}
} // namespace
