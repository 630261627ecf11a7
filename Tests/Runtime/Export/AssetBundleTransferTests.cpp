/*
 * Tests how an AssetBundle is stored and read back: its version 2 type tree with flagged fields, a
 * write-then-read round trip, the references a remapping transfer visits in order, and reading the
 * version 1 layout through a safe binary reader. Each test starts from the fixture's bundle. That
 * bundle has a two-entry preload table, three container entries (two of them under "a") and a main
 * asset. Entries flattens a container so two bundles compare in one check. AssetBundleVersion1
 * supplies the old layout whose type tree and bytes drive the upgrade test.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/AssetBundle.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using AssetInfo = AssetBundle::AssetInfo;

// Builds an AssetInfo from a preload range, given as start index and count, and an asset instance
// ID.
AssetInfo Info(int preloadIndex, int preloadSize, int32_t assetID)
{
    return AssetInfo{preloadIndex, preloadSize, PPtr<Object>::FromInstanceID(assetID)};
}

// Walks the container in the order GetAll yields it and turns each entry into its name plus
// {preloadIndex, preloadSize, instance ID}. Two bundles can then be compared with one EXPECT_EQ,
// and a mismatch prints plain values.
std::vector<std::pair<std::string, std::vector<int32_t>>> Entries(const AssetBundle& bundle)
{
    std::vector<std::pair<std::string, std::vector<int32_t>>> entries;
    const AssetBundle::Range all = bundle.GetAll();
    for (auto entry = all.first; entry != all.second; ++entry)
    {
        const AssetInfo& info = entry->second;
        entries.push_back({entry->first, {info.preloadIndex, info.preloadSize, info.asset.GetInstanceID()}});
    }
    return entries;
}

// The stored layout of the first bundles: plain references as container values and main asset.
struct AssetBundleVersion1
{
    std::string m_Name;
    std::multimap<std::string, PPtr<Object>> m_Container;
    PPtr<Object> m_MainAsset;

    static const char* GetTypeString() { return "AssetBundle"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name", 1);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

// Records every reference the remapping transfer shows, with its meta flags.
class ReferenceRecorder : public GenerateIDFunctor
{
public:
    // Returns the ID unchanged, so the transfer leaves every reference as it was while the list
    // records the order of visits.
    int32_t GenerateInstanceID(int32_t instanceID, int metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID;
    }
    std::vector<std::pair<int32_t, int>> seen;
};

class AssetBundleTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDataFileTestClassesRegistered();
        m_Bundle = new AssetBundle(kCreateObjectDefault);
        m_Bundle->SetName("bundle");
        // Preload table entries 40 and 42. The ranges below index into this table: "b" covers
        // index 1 and one entry, and the first "a" entry covers indices 0 and 1.
        m_Bundle->GetPreloadTableForEditing() = {PPtr<Object>::FromInstanceID(40), PPtr<Object>::FromInstanceID(42)};
        AssetBundle::Container& container = m_Bundle->GetContainerForEditing();
        container.emplace("b", Info(1, 1, 42));
        // The two "a" entries share a key, and a multimap keeps equal keys in insertion order:
        // {0,2,44} comes before {0,0,46}. The round trip test depends on that order.
        container.emplace("a", Info(0, 2, 44));
        container.emplace("a", Info(0, 0, 46));
        m_Bundle->SetMainAsset(Info(0, 2, 44));
    }
    void TearDown() override { DestroyObject(m_Bundle); }

    AssetBundle* m_Bundle = nullptr;
};

TEST_F(AssetBundleTransferTest, StoredFormIsVersion2WithFlaggedFieldsInOrder)
{
    TypeTree tree;
    GenerateTypeTree(*m_Bundle, tree, 0);
    EXPECT_EQ(tree.m_Type, "AssetBundle");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Type + " " + child.m_Name);
    EXPECT_EQ(fields, (std::vector<std::string>{"string m_Name", "vector m_PreloadTable", "map m_Container",
                                                "AssetInfo m_MainAsset"}));
    for (const char* name : {"m_PreloadTable", "m_Container", "m_MainAsset"})
    {
        const int flags = FindNode(tree, name)->m_MetaFlag;
        // Masks the flags so extra bits on a field don't fail the check; only every bit of
        // kFieldMetaFlags must be set.
        EXPECT_EQ(flags & AssetBundle::kFieldMetaFlags, AssetBundle::kFieldMetaFlags) << name;
    }

    TypeTree* info = FindNode(tree, "m_MainAsset");
    std::vector<std::string> infoFields;
    for (const TypeTree& child : info->m_Children)
        infoFields.push_back(child.m_Type + " " + child.m_Name);
    EXPECT_EQ(infoFields, (std::vector<std::string>{"int preloadIndex", "int preloadSize", "PPtr<Object> asset"}));
    // The container's "data" node is its element pair, and the pair's last child, the value, must
    // be an AssetInfo.
    TypeTree* pair = FindNode(*FindNode(tree, "m_Container"), "data");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_Type, "pair");
    EXPECT_EQ(pair->m_Children.back().m_Type, "AssetInfo");
}

TEST_F(AssetBundleTransferTest, StreamedRoundTripKeepsEntriesOfOneNameInOrder)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Bundle, bytes);
    AssetBundle* copy = new AssetBundle(kCreateObjectDefault);
    ReadObjectFromVector(*copy, bytes);
    EXPECT_EQ(copy->GetName(), "bundle");
    EXPECT_EQ(Entries(*copy), Entries(*m_Bundle));
    // After the round trip, the first "a" entry must still be the one inserted first, {0,2,44},
    // not {0,0,46}.
    EXPECT_EQ(Entries(*copy)[0], (std::pair<std::string, std::vector<int32_t>>{"a", {0, 2, 44}}));
    EXPECT_EQ(copy->GetPreloadTable().size(), 2u);
    EXPECT_EQ(copy->GetMainAsset().asset.GetInstanceID(), 44);
    DestroyObject(copy);
}

TEST_F(AssetBundleTransferTest, RemappingVisitsEveryReferenceWithTheFieldFlags)
{
    ReferenceRecorder recorder;
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&recorder);
    m_Bundle->VirtualRedirectTransfer(transfer);
    const std::vector<std::pair<int32_t, int>> expected = {
        {40, 0x20000}, {42, 0x20000}, {44, 0x20000}, {46, 0x20000}, {42, 0x20000}, {44, 0x20000}};
    EXPECT_EQ(recorder.seen, expected);
}

TEST_F(AssetBundleTransferTest, Version1ReadsWithEmptyPreloadRanges)
{
    AssetBundleVersion1 old;
    old.m_Name = "old bundle";
    old.m_Container.emplace("tex", PPtr<Object>::FromInstanceID(12));
    old.m_Container.emplace("Tex", PPtr<Object>::FromInstanceID(14));
    old.m_Container.emplace("tex", PPtr<Object>::FromInstanceID(16));
    old.m_MainAsset = PPtr<Object>::FromInstanceID(12);
    // The version 1 tree is handed to the reader as the stored layout, and the bundle's current
    // fields are read against it.
    TypeTree stored = GenerateTree(old);
    ASSERT_EQ(stored.m_Version, 1);
    const std::vector<uint8_t> bytes = WriteStream(old);

    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    // Reads over the fixture's contents. Each old plain reference becomes an AssetInfo with an
    // empty range (0, 0) around that reference.
    m_Bundle->VirtualRedirectTransfer(reader);
    reader.End();

    EXPECT_EQ(m_Bundle->GetName(), "old bundle");
    using Entry = std::pair<std::string, std::vector<int32_t>>;
    // "Tex" sorts before "tex" because std::string compares bytewise and 'T' is below 't'. The two
    // "tex" entries keep their insertion order, 12 then 16.
    EXPECT_EQ(Entries(*m_Bundle), (std::vector<Entry>{{"Tex", {0, 0, 14}}, {"tex", {0, 0, 12}}, {"tex", {0, 0, 16}}}));
    EXPECT_EQ(m_Bundle->GetMainAsset().preloadIndex, 0);
    EXPECT_EQ(m_Bundle->GetMainAsset().preloadSize, 0);
    EXPECT_EQ(m_Bundle->GetMainAsset().asset.GetInstanceID(), 12);
    // Version 1 has no preload table; what was there stays.
    EXPECT_EQ(m_Bundle->GetPreloadTable().size(), 2u);
}
} // namespace
