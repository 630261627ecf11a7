/*
 * Checks that a TextAsset keeps its script bytes exactly, including a zero byte and 0xff, through
 * a serialization round trip. It also checks that SetScriptDontDirty leaves the dirty flag clear
 * while SetScript sets it.
 */
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextAsset, KeepsEveryByteAndItsDirtyRules)
{
    EnsureClassesRegistered();
    TextAsset* text = new TextAsset(kCreateObjectDefault);
    EXPECT_EQ(text->GetScriptClassName(), "");
    // The explicit length keeps the embedded zero byte, giving four bytes in all.
    const std::string bytes("a\0b\xff", 4);
    text->SetScriptDontDirty(bytes);
    EXPECT_EQ(text->GetFlagByte() & Object::kDirtyFlag, 0);
    text->SetPathName("Assets/readme.txt");
    text->SetName("readme");

    std::vector<uint8_t> data;
    WriteObjectToVector(*text, data);
    // name "readme" (4 + 6 + 2 pad), script (4 + 4), path (4 + 17 + 3 pad)
    EXPECT_EQ(data.size(), 12u + 8u + 24u);
    TextAsset* copy = new TextAsset(kCreateObjectDefault);
    ReadObjectFromVector(*copy, data);
    EXPECT_EQ(copy->GetScript(), bytes);
    EXPECT_EQ(copy->GetScript().size(), 4u);
    EXPECT_EQ(copy->GetPathName(), "Assets/readme.txt");
    EXPECT_EQ(copy->GetName(), "readme");

    EXPECT_TRUE(copy->SetScript("new"));
    EXPECT_EQ(copy->GetFlagByte() & Object::kDirtyFlag, Object::kDirtyFlag);
    DestroyObject(text);
    DestroyObject(copy);
}
} // namespace
