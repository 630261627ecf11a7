/*
 * Checks the function tables through which the object model and the PPtr remapper reach the
 * persistent manager and the script host. The tables are filled before any manager exists and give
 * empty answers while there is none. Once a PathNamePersistentManager is created, they answer from
 * it, and RemapFunctor keeps or clears references to match.
 */
#include "Runtime/BaseClasses/PersistentManagerSeam.h"
#include "Runtime/BaseClasses/ScriptWrapperSeam.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The object model's and the remapper's ways into the persistent manager and the script host are
// filled before main, and answer through the manager object once one exists.
TEST(PersistentManagerSeam, TheTablesAreFilledFromProcessStart)
{
    const PersistentManagerFunctions& persistent = GetPersistentManagerFunctions();
    EXPECT_NE(persistent.readObject, nullptr);
    EXPECT_NE(persistent.isObjectAvailable, nullptr);
    EXPECT_NE(persistent.makeObjectUnpersistent, nullptr);
    EXPECT_NE(persistent.fileIDToMemoryID, nullptr);
    EXPECT_NE(persistent.memoryIDToFileID, nullptr);
    EXPECT_NE(GetInstanceIDHasDataFilePathFunction(), nullptr);
    const ScriptWrapperFunctions& wrapper = GetScriptWrapperFunctions();
    EXPECT_NE(wrapper.createPinnedHandle, nullptr);
    EXPECT_NE(wrapper.freeHandle, nullptr);
    EXPECT_NE(wrapper.clearNativePointer, nullptr);
}

TEST(PersistentManagerSeam, WithoutAManagerObjectNothingComesFromAFile)
{
    // No manager exists for this test, so each call goes through the table alone.
    ASSERT_EQ(GetPersistentManagerPtr(), nullptr);
    const PersistentManagerFunctions& persistent = GetPersistentManagerFunctions();
    EXPECT_EQ(persistent.readObject(12), nullptr);
    EXPECT_FALSE(persistent.isObjectAvailable(12));
    int32_t instanceID = 99;
    // With no manager, the output is set to 0 instead of keeping 99.
    persistent.fileIDToMemoryID(0, 5, &instanceID);
    EXPECT_EQ(instanceID, 0);
    int32_t fileIndex = 99;
    int32_t fileID = 99;
    // With no manager, this returns false and zeroes both outputs.
    EXPECT_FALSE(persistent.memoryIDToFileID(12, &fileIndex, &fileID));
    EXPECT_EQ(fileIndex, 0);
    EXPECT_EQ(fileID, 0);
    EXPECT_FALSE(GetInstanceIDHasDataFilePathFunction()(12));
}

TEST(PersistentManagerSeam, TheManagerAnswersWhichObjectsComeFromADataFile)
{
    EnsureDataFileTestClassesRegistered();
    PersistentManager& manager = CreatePathNamePersistentManager(0, 2);
    auto* stored = new TestAsset(kCreateObjectDefault);
    auto* loose = new TestAsset(kCreateObjectDefault);
    // Only stored gets a path, so only it counts as coming from a data file.
    manager.MakeObjectPersistentAtFileID(stored->GetInstanceID(), 3, "seam/stored.asset");

    const InstanceIDHasDataFilePathFunction hasDataFile = GetInstanceIDHasDataFilePathFunction();
    EXPECT_TRUE(hasDataFile(stored->GetInstanceID()));
    EXPECT_FALSE(hasDataFile(loose->GetInstanceID()));

    // A remap that clears references to objects of no data file keeps the stored one only.
    const int kClearReferencesNotFromDataFiles = 1;
    // The map is empty, so no ID is remapped through copying and only the clearing flag decides.
    const RemapFunctor::InstanceIDMap nothingCopied;
    RemapFunctor functor(nothingCopied, kClearReferencesNotFromDataFiles);
    EXPECT_EQ(functor.GenerateInstanceID(stored->GetInstanceID(), 0), stored->GetInstanceID());
    // The reference to the object without a data file is cleared to 0.
    EXPECT_EQ(functor.GenerateInstanceID(loose->GetInstanceID(), 0), 0);

    DestroyObject(stored);
    DestroyObject(loose);
    DestroyPathNamePersistentManager();
}
} // namespace
