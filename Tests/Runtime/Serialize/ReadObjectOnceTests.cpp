#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
// Asking the persistent manager for an object that is already loaded hands out that object; it is
// never read again into a second object under the same instance ID.
TEST(PersistentManagerRead, ALoadedObjectIsNotReadAgain)
{
    EnsureClassesRegistered();
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);
    TextAsset* text = new TextAsset(kCreateObjectDefault);
    text->SetScriptDontDirty("once");
    SerializedFileWriter writer;
    writer.AddObject(1, *text);
    const std::vector<uint8_t> file = writer.Finish();
    DestroyObject(text);
    persistent.LoadMemoryStream("texts", file.data(), static_cast<int>(file.size()));

    const int32_t id = persistent.GetInstanceIDFromPathAndFileID("texts", 1);
    Object* first = persistent.ReadObject(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(persistent.ReadObject(id), first);
    std::vector<Object*> texts;
    Object::FindObjectsOfType(TextAsset::GetClassIDStatic(), &texts);
    EXPECT_EQ(texts.size(), 1u);
    DestroyObject(first);
    DestroyPathNamePersistentManager();
}
} // namespace
