/*
 * Tests BuiltinResourceManager lookups against a resource file held in memory, its registration of
 * file IDs and built-in scripts, and ResourceManager's path lookup. The fixture writes one
 * TextAsset at file ID 5 into a stream, destroys the original and loads the bytes under
 * kResourcePath, so GetResource can only succeed by reading the object back from the stream. Each
 * test builds its own manager. The persistent manager is created in SetUp and destroyed in
 * TearDown, so no loaded state passes from one test to the next.
 */
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
class BuiltinResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        // The persistent manager has to exist before the stream is loaded into it; TearDown
        // destroys it again.
        CreatePathNamePersistentManager(0, 2);
        TextAsset* readme = new TextAsset(kCreateObjectDefault);
        readme->SetName("readme");
        readme->SetScriptDontDirty("built in");
        SerializedFileWriter writer;
        // File ID 5 is the identity the tests register. A lookup matches the name given to
        // RegisterResource and then loads whatever is stored at that file ID.
        writer.AddObject(5, *readme);
        bytes = writer.Finish();
        // Destroying the in-memory original leaves the stream as the only source of the object.
        DestroyObject(readme);
        // The buffer is a fixture member, so it lives for the whole test.
        GetPersistentManager().LoadMemoryStream(kResourcePath, bytes.data(), static_cast<int>(bytes.size()));
    }
    void TearDown() override { DestroyPathNamePersistentManager(); }

    std::vector<uint8_t> bytes;
};

TEST_F(BuiltinResourceTest, FindsByClassAndExactNameLoadingOnDemand)
{
    BuiltinResourceManager resources;
    resources.RegisterResource(5, "readme", "TextAsset");
    // Nothing is stored at file ID 6, so looking this name up fails with a printed error instead
    // of returning an object.
    resources.RegisterResource(6, "missing", "TextAsset");

    // The object is loaded on this first request, and the hide flags passed in (15 here) are set
    // on it.
    Object* found = resources.GetResource(TextAsset::GetClassIDStatic(), "readme", 15);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(found)->GetScript(), "built in");
    EXPECT_EQ(found->GetHideFlags(), 15);
    found->SetHideFlags(0);
    // A lookup by the base class NamedObject also matches and returns the same object. The flags
    // cleared just above read 15 again, so every lookup reapplies them.
    EXPECT_EQ(resources.GetResource(NamedObject::GetClassIDStatic(), "readme", 15), found);
    EXPECT_EQ(found->GetHideFlags(), 15);

    // Names compare case-sensitively, and a class the object does not derive from finds nothing
    // even with the right name.
    EXPECT_EQ(resources.GetResource(TextAsset::GetClassIDStatic(), "Readme", 15), nullptr);
    EXPECT_EQ(resources.GetResource(GlobalGameManager::GetClassIDStatic(), "readme", 15), nullptr);

    Object* missing = nullptr;
    const std::string output =
        CaptureStdout([&] { missing = resources.GetResource(TextAsset::GetClassIDStatic(), "missing", 15); });
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(output.find("The resource missing could not be loaded from the resource file!"), std::string::npos);
    DestroyObject(found);
}

TEST_F(BuiltinResourceTest, DuplicateFileIDsAreReportedAndKept)
{
    BuiltinResourceManager resources;
    resources.RegisterResource(5, "readme", "TextAsset");
    const std::string output = CaptureStdout([&] { resources.RegisterResource(5, "again", "TextAsset"); });
    // A second registration of a taken file ID prints a report but keeps the new name, so the
    // object stored at 5 now answers to "again".
    EXPECT_NE(output.find("File ID 5 is registered twice (again)"), std::string::npos);
    Object* again = resources.GetResource(TextAsset::GetClassIDStatic(), "again", 15);
    EXPECT_NE(again, nullptr);
    DestroyObject(again);
}

TEST_F(BuiltinResourceTest, BuiltinScriptsAreScriptAssetsInMemoryAtTheirIdentities)
{
    BuiltinResourceManager resources;
    EXPECT_EQ(CaptureStdout([&] { resources.RegisterBuiltinScripts(); }), "");
    // Each row is a built-in script's file ID in the resource path and the name expected for its
    // name, path and class name.
    const std::pair<int32_t, const char*> rows[] = {{12000, "Terrain"}, {12001, "GUISkin"}, {13001, "ViewArea"}};
    for (const auto& [fileID, name] : rows)
    {
        auto* script = dynamic_cast<MonoScript*>(
            Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(kResourcePath, fileID)));
        ASSERT_NE(script, nullptr) << name;
        EXPECT_EQ(script->GetName(), name);
        EXPECT_EQ(script->GetPathName(), name);
        EXPECT_EQ(script->GetScriptClassName(), name);
        EXPECT_EQ(script->GetAssemblyIdentifier(), "Tavik Engine Special");
        EXPECT_EQ(script->GetNameSpace(), "TavikEngine");
        EXPECT_FALSE(script->IsEditorScript());
        EXPECT_EQ(script->GetScript(), "");
        EXPECT_EQ(script->GetHideFlags(), Object::kHideFlagKeepAcrossLevelLoad);
        // Bound when the script manager loads the assemblies.
        EXPECT_EQ(script->GetScriptType(), MonoScript::kScriptTypeNotInitialized);
        DestroyObject(script);
    }
}

TEST(BuiltinResourceTable, EveryFileIDOnce)
{
    EnsureClassesRegistered();
    BuiltinResourceManager resources;
    EXPECT_EQ(CaptureStdout([&] { resources.InitializeResources(); }), "");
    resources.RegisterUsedFileID(12000, "Terrain"); // the built-in scripts' identities are free
    resources.RegisterUsedFileID(13001, "ViewArea");
    // 10102 is already in the table that InitializeResources filled, so registering it again
    // prints a report.
    EXPECT_NE(CaptureStdout([&] { resources.RegisterUsedFileID(10102, "font"); }), "");
}

TEST(ResourceManager, PathLookupIsLowerCase)
{
    EnsureClassesRegistered();
    ResourceManager* manager = new ResourceManager(kCreateObjectDefault);
    TextAsset* asset = new TextAsset(kCreateObjectDefault);
    // Keys are stored as given and only the queried path is lowered. "Levels/Intro" therefore
    // finds "levels/intro", while the mixed-case key "Levels/Upper" can never be found.
    manager->GetContainerForEditing().emplace("levels/intro", PPtr<Object>(asset));
    manager->GetContainerForEditing().emplace("Levels/Upper", PPtr<Object>(asset));
    const auto found = manager->GetPathRange("Levels/Intro");
    ASSERT_NE(found.first, found.second);
    EXPECT_EQ(found.first->second.GetInstanceID(), asset->GetInstanceID());
    const auto never = manager->GetPathRange("Levels/Upper");
    EXPECT_EQ(never.first, never.second);
    DestroyObject(asset);
    DestroyObject(manager);
}
} // namespace
