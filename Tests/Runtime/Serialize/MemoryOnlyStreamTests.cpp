/*
 * Checks that a path registered with LoadMemoryOnlyStream is not reopened from disk after it is
 * unloaded, while a path registered with LoadMemoryStream is. Files with both names are first
 * written into a temporary folder made the current directory, each holding an asset named "on
 * disk". Both paths are then loaded from bytes holding an asset named "in memory".
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// A data file holding one TestAsset named `name` at file ID 1 under path.
std::vector<uint8_t> WriteNamedAsset(PersistentManager& manager, const std::string& path, const std::string& name)
{
    TestAsset* asset = new TestAsset(kCreateObjectDefault);
    asset->SetName(name);
    // File ID 1 is the ID the test later passes to GetInstanceIDFromPathAndFileID.
    manager.MakeObjectPersistentAtFileID(asset->GetInstanceID(), 1, path);
    SerializedFileWriter writer;
    EXPECT_TRUE(manager.WriteFile(path, {asset->GetInstanceID()}, writer));
    // The object is destroyed once written, so only the returned bytes describe it.
    DestroyObject(asset);
    return writer.Finish();
}

// Files that only ever came from memory are not looked for on disk, even when a file of that name
// lies in the current directory; ordinary memory streams reopen from disk once unloaded.
TEST(MemoryOnlyStream, AnUnloadedMemoryOnlyPathNeverOpensFromDisk)
{
    EnsureDataFileTestClassesRegistered();
    char pattern[] = "/tmp/tavik-memory-only-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string previousDirectory = File::GetCurrentDirectory();
    // Relative paths such as "streamed" now resolve inside the temporary folder.
    File::SetCurrentDirectory(folder);

    PersistentManager* manager = &CreatePathNamePersistentManager(0, 2);
    for (const char* path : {"streamed", "ordinary"})
    {
        const std::vector<uint8_t> onDisk = WriteNamedAsset(*manager, path, "on disk");
        std::FILE* file = std::fopen((folder + "/" + path).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(onDisk.data(), 1, onDisk.size(), file);
        std::fclose(file);
    }
    const std::vector<uint8_t> inMemory = WriteNamedAsset(*manager, "scratch", "in memory");
    manager = &CreatePathNamePersistentManager(0, 2);

    manager->LoadMemoryOnlyStream("streamed", inMemory.data(), static_cast<int>(inMemory.size()));
    manager->LoadMemoryStream("ordinary", inMemory.data(), static_cast<int>(inMemory.size()));
    // The query capitalises the path, which shows that matching ignores case.
    EXPECT_TRUE(manager->IsMemoryOnlyPath("Streamed"));
    EXPECT_FALSE(manager->IsMemoryOnlyPath("ordinary"));
    EXPECT_FALSE(manager->IsMemoryOnlyPath("unknown"));
    EXPECT_FALSE(manager->IsPathRegistered("unknown"));
    const int32_t streamedID = manager->GetInstanceIDFromPathAndFileID("streamed", 1);
    const int32_t ordinaryID = manager->GetInstanceIDFromPathAndFileID("ordinary", 1);

    manager->UnloadStream("streamed");
    manager->UnloadStream("ordinary");
    // After unloading, the memory-only path stays registered but has no file, and its instance ID
    // resolves to no object.
    EXPECT_FALSE(manager->IsStreamLoaded("streamed"));
    EXPECT_TRUE(manager->IsPathRegistered("streamed"));
    EXPECT_EQ(manager->GetSerializedFileInternal("streamed"), nullptr);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>::FromInstanceID(streamedID)), nullptr);
    // The ordinary path reads its object back from the disk file, so its name is the one written
    // to disk.
    Object* ordinary = PPtr<Object>::FromInstanceID(ordinaryID);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->GetName(), "on disk");

    // Registered from memory again, the path reads the new bytes.
    manager->LoadMemoryOnlyStream("streamed", inMemory.data(), static_cast<int>(inMemory.size()));
    // The instance ID taken before unloading still names the object, which is now read from the
    // new bytes.
    Object* streamed = PPtr<Object>::FromInstanceID(streamedID);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetName(), "in memory");

    DeleteDataFileTestObjects();
    DestroyPathNamePersistentManager();
    // The previous directory is restored first, so the folder is no longer the current directory
    // when it is removed.
    File::SetCurrentDirectory(previousDirectory);
    std::filesystem::remove_all(folder);
}
} // namespace
