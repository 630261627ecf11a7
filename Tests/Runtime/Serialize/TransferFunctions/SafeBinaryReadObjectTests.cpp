/*
 * Checks that the tolerant SafeBinaryRead reader can load a registered named-object class from
 * bytes written by the streamed writer, even when the stored type tree holds a leading field the
 * class no longer asks for. The asset class sends each transfer kind through TransferRedirect, so
 * its Transfer runs the inherited NamedObject fields before its own m_Count. The test registers
 * and initializes the class and produces a source object. It records the source's current tree and
 * bytes, then adds an int node and four matching bytes at the front. A second object reads them
 * back and must end with every byte consumed and an empty stack.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A named asset with one field of its own: objects enter the tolerant reader through their redirect
// overrides as one root field "Base", inherited fields first.
class SafeReadTestAsset : public NamedObject
{
public:
    using Super = NamedObject;

    explicit SafeReadTestAsset(ObjectCreationMode mode) : NamedObject(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    // The same ID is used for the initialize callback and for each Object::Produce call in the
    // test.
    static int GetClassIDStatic() { return 1011; }
    static const char* GetTypeString() { return "SafeReadTestAsset"; }
    static void RegisterClass() { RegisterClassWithBase<SafeReadTestAsset>("SafeReadTestAsset", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<SafeReadTestAsset>(mode); }

    // There is one override for each transfer kind the test or the helpers drive. Each forwards to
    // the templated Transfer below through TransferRedirect.
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { TransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    // The stored tree generated from this class follows this order: Base fields first, then
    // m_Count.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(count, "m_Count");
    }

    int32_t count = 0;
};

TEST(SafeBinaryReadObjectTest, ObjectIsReadThroughItsStoredTreeWithInheritedFieldsFirst)
{
    // The class callback is registered and all classes are initialized before any object of this
    // ID is produced.
    RegisterInitializeClassCallback(SafeReadTestAsset::GetClassIDStatic(), &SafeReadTestAsset::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();

    auto* source = static_cast<SafeReadTestAsset*>(Object::Produce(SafeReadTestAsset::GetClassIDStatic(), 0, kCreateObjectDefault));
    ASSERT_NE(source, nullptr);
    source->SetName("crate");
    source->count = 12;
    TypeTree stored;
    GenerateTypeTree(*source, stored, kGenerateCurrentTypeTree);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, bytes);
    // The stored tree holds one more field that today's class no longer asks for.
    TypeTree& extra = stored.m_Children.emplace_front();
    extra.m_Father = &stored;
    extra.m_Type = "int";
    extra.m_Name = "m_Removed";
    extra.m_ByteSize = 4;
    bytes.insert(bytes.begin(), {1, 2, 3, 4});

    auto* destination = static_cast<SafeReadTestAsset*>(Object::Produce(SafeReadTestAsset::GetClassIDStatic(), 0, kCreateObjectDefault));
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // Init takes the stored tree and the byte range to read. InitRead then binds the cache over
    // the same range, starting at 0.
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, kReadWriteFromSerializedFile);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    destination->VirtualRedirectTransfer(reader);
    // An end position equal to the full size shows the reader also consumed the four bytes of the
    // field the class no longer transfers.
    EXPECT_EQ(reader.End(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(reader.IsStackEmpty());

    EXPECT_EQ(destination->GetName(), "crate");
    EXPECT_EQ(destination->count, 12);
    DestroyObject(source);
    DestroyObject(destination);
}
} // namespace
