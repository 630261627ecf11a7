/*
 * Tests the stored binary layout of Mesh: reading and writing hand-built bytes, loading
 * byte-swapped data, the generated field tree, cloning, and converting the version 1 form.
 * StoredMeshBuilder appends fields in either byte order. StoredSample uses it to lay out a
 * complete mesh. ReadMesh streams bytes into a Mesh and checks that the whole buffer was consumed,
 * and ExpectSameStoredFields compares every stored field of two meshes. Old forms come from
 * OldMesh: a type tree and bytes are generated for it, then SafeBinaryRead reads them through that
 * tree into a current Mesh.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"

#include <algorithm>
#include <bit>
#include <string>

namespace
{
// The stored layout written field by field from the format description, in either byte order.
class StoredMeshBuilder
{
public:
    // bigEndian true reverses the bytes of each multi-byte field. The two forms of the same sample
    // are therefore byte swaps of each other, field by field.
    explicit StoredMeshBuilder(bool bigEndian) : m_BigEndian(bigEndian) {}

    void U32(uint32_t value) { Put(&value, 4); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void U16(uint16_t value) { Put(&value, 2); }
    // A float is stored as its 32-bit pattern, so it is reordered exactly like a 4-byte integer.
    void F(float value) { U32(std::bit_cast<uint32_t>(value)); }
    // Single bytes are never reordered, which is why colors read the same in both byte orders.
    void Byte(uint8_t value) { bytes.push_back(value); }
    // Appends zeros up to the next multiple of 4, e.g. size 22 becomes 24; a size already on a
    // multiple of 4 is left alone.
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<uint8_t> bytes;

private:
    // A 4-byte value is written as source[0..3], or as source[3], source[2], source[1], source[0]
    // when m_BigEndian is set.
    void Put(const void* value, size_t size)
    {
        const auto* source = static_cast<const uint8_t*>(value);
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(source[m_BigEndian ? size - 1 - i : i]);
    }
    bool m_BigEndian;
};

// A small mesh with every stored field set, named "m": three 16-bit indices end two bytes past a
// multiple of 4, so two padding bytes follow them.
std::vector<uint8_t> StoredSample(bool bigEndian, int32_t indexCount = 3)
{
    StoredMeshBuilder b(bigEndian);
    // The name is a length, its characters, then padding: 4 + 1 + 3 = 8 bytes.
    b.I32(1); // m_Name
    b.Byte('m');
    b.Pad();
    b.I32(1); // m_Use16BitIndices
    // The index buffer is stored as a byte count, two bytes per 16-bit index.
    b.I32(indexCount * 2);
    for (int i = 0; i < indexCount; ++i)
        b.U16(static_cast<uint16_t>(2 - i % 3));
    // Three indices end at 8 + 4 + 4 + 6 = 22 bytes and are padded to 24. Six indices end at 28
    // and get no padding.
    b.Pad();
    b.I32(1); // m_SubMeshes
    // One submesh: firstByte 0, indexCount, isTriStrip 0, and triangleCount indexCount / 3. For
    // example, 6 indices give 2 triangles.
    for (uint32_t value : {0u, static_cast<uint32_t>(indexCount), 0u, static_cast<uint32_t>(indexCount / 3)})
        b.U32(value);
    b.I32(3); // m_Vertices
    for (int v = 0; v < 3; ++v)
        for (float c : {float(v), 2.5F, -1.0F})
            b.F(c);
    b.I32(3); // m_Skin
    // Each vertex stores four weights followed by four bone indices; the first bone index is the
    // vertex number.
    for (int v = 0; v < 3; ++v)
    {
        for (float w : {0.5F, 0.25F, 0.25F, 0.0F})
            b.F(w);
        for (int32_t bone : {v, 1, 2, 3})
            b.I32(bone);
    }
    b.I32(1); // m_BindPose
    // One matrix of sixteen floats 0 to 15. The first test reads element (0, 1) as 1, which is the
    // second stored float.
    for (int e = 0; e < 16; ++e)
        b.F(static_cast<float>(e));
    b.I32(3); // m_UV
    for (int v = 0; v < 3; ++v)
    {
        b.F(0.25F * v);
        b.F(1.0F);
    }
    // An empty channel is just a count of 0 with no data after it.
    b.I32(0); // m_UV1
    b.I32(3); // m_TangentSpace
    for (int v = 0; v < 3; ++v)
        for (float c : {0.0F, 0.0F, 1.0F, 1.0F, 0.0F, 0.0F, -1.0F})
            b.F(c);
    // Six floats read into m_LocalAABB.
    for (float c : {1.0F, 2.5F, -1.0F, 1.0F, 0.0F, 0.0F}) // m_LocalAABB
        b.F(c);
    b.I32(3); // m_Colors: r, g, b, a in both byte orders
    // Vertex 2 gets (12, 20, 30, 255), the value checked after reading.
    for (int v = 0; v < 3; ++v)
        for (uint8_t c : {uint8_t(10 + v), uint8_t(20), uint8_t(30), uint8_t(255)})
            b.Byte(c);
    b.I32(3); // m_CollisionTriangles
    for (uint32_t index : {2u, 1u, 0u})
        b.U32(index);
    b.I32(3); // m_CollisionVertexCount
    b.I32(4); // m_MeshUsageFlags
    return b.bytes;
}

// kSwap selects the byte-swapping reader. End() must equal the buffer size, so every byte, padding
// included, has to be consumed.
template <bool kSwap>
void ReadMesh(Mesh& mesh, std::vector<uint8_t>& bytes)
{
    MemoryCacher cache(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    mesh.VirtualRedirectTransfer(reader);
    EXPECT_EQ(reader.End(), static_cast<int>(bytes.size()));
}

// Skin, bind poses and tangent records are compared byte for byte with memcmp over the whole
// array.
void ExpectSameStoredFields(const Mesh& a, const Mesh& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.m_Use16BitIndices, b.m_Use16BitIndices);
    EXPECT_EQ(a.m_IndexBuffer, b.m_IndexBuffer);
    ASSERT_EQ(a.m_SubMeshes.size(), b.m_SubMeshes.size());
    for (size_t i = 0; i < a.m_SubMeshes.size(); ++i)
    {
        EXPECT_EQ(a.m_SubMeshes[i].firstByte, b.m_SubMeshes[i].firstByte);
        EXPECT_EQ(a.m_SubMeshes[i].indexCount, b.m_SubMeshes[i].indexCount);
        EXPECT_EQ(a.m_SubMeshes[i].isTriStrip, b.m_SubMeshes[i].isTriStrip);
        EXPECT_EQ(a.m_SubMeshes[i].triangleCount, b.m_SubMeshes[i].triangleCount);
    }
    EXPECT_EQ(a.m_Vertices, b.m_Vertices);
    ASSERT_EQ(a.m_Skin.size(), b.m_Skin.size());
    EXPECT_EQ(std::memcmp(a.m_Skin.data(), b.m_Skin.data(), a.m_Skin.size() * sizeof(BoneInfluence)), 0);
    ASSERT_EQ(a.m_BindPose.size(), b.m_BindPose.size());
    EXPECT_EQ(std::memcmp(a.m_BindPose.data(), b.m_BindPose.data(), a.m_BindPose.size() * sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(a.m_UV, b.m_UV);
    EXPECT_EQ(a.m_UV1, b.m_UV1);
    ASSERT_EQ(a.m_TangentSpace.size(), b.m_TangentSpace.size());
    EXPECT_EQ(std::memcmp(a.m_TangentSpace.data(), b.m_TangentSpace.data(), a.m_TangentSpace.size() * sizeof(Tangent)), 0);
    EXPECT_EQ(a.m_LocalAABB.m_Center, b.m_LocalAABB.m_Center);
    EXPECT_EQ(a.m_LocalAABB.m_Extent, b.m_LocalAABB.m_Extent);
    EXPECT_EQ(a.m_Colors, b.m_Colors);
    EXPECT_EQ(a.m_CollisionTriangles, b.m_CollisionTriangles);
    EXPECT_EQ(a.m_CollisionVertexCount, b.m_CollisionVertexCount);
    EXPECT_EQ(a.m_MeshUsageFlags, b.m_MeshUsageFlags);
}

TEST(MeshFormat, HandWrittenBytesReadAndWriteBackUnchangedWithPaddingAfterTheIndexBytes)
{
    std::vector<uint8_t> stored = StoredSample(false);
    MeshHolder mesh = MakeMesh();
    ReadMesh<false>(*mesh, stored);
    // These are the sample's indices 2, 1, 0.
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(mesh->m_BindPose[0].Get(0, 1), 1.0F); // rows are stored first
    EXPECT_EQ(mesh->m_Colors[2], ColorRGBA32(12, 20, 30, 255));
    EXPECT_EQ(mesh->m_MeshUsageFlags, 4);

    std::vector<uint8_t> written;
    WriteObjectToVector(*mesh, written);
    // Writing back must reproduce the hand-written bytes exactly, padding included.
    EXPECT_EQ(written, stored);
    // name (8), flag (4), index count (4), six index bytes, then two zero bytes of padding.
    EXPECT_EQ(written[22], 0);
    EXPECT_EQ(written[23], 0);
    EXPECT_EQ(written[24], 1); // submesh count follows the padding
}

TEST(MeshFormat, AnIndexBufferEndingOnAMultipleOfFourIsFollowedDirectlyByTheSubmeshCount)
{
    // Six indices: twelve bytes, no padding.
    std::vector<uint8_t> stored = StoredSample(false, 6);
    MeshHolder mesh = MakeMesh();
    ReadMesh<false>(*mesh, stored);
    std::vector<uint8_t> written;
    WriteObjectToVector(*mesh, written);
    EXPECT_EQ(written, stored);
    // Name (8), flag (4) and index count (4) make 16, and the twelve index bytes follow. The
    // submesh count starts right after them.
    EXPECT_EQ(written[16 + 12], 1);
    EXPECT_EQ(mesh->m_SubMeshes[0].firstByte, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 6u);
}

TEST(MeshFormat, ASwappedLoadEqualsTheNativeLoad)
{
    std::vector<uint8_t> native = StoredSample(false);
    std::vector<uint8_t> swapped = StoredSample(true);
    // Makes sure the two streams really differ, so equal results cannot come from reading
    // identical bytes.
    ASSERT_NE(native, swapped);
    MeshHolder fromNative = MakeMesh();
    ReadMesh<false>(*fromNative, native);
    MeshHolder fromSwapped = MakeMesh();
    ReadMesh<true>(*fromSwapped, swapped);
    ExpectSameStoredFields(*fromNative, *fromSwapped);
}

TEST(MeshFormat, FourByteIndicesAreSwappedInFourByteUnits)
{
    MeshHolder native = MakeMesh();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    native->SetVertices(positions, 3);
    native->m_Use16BitIndices = 0;
    const uint32_t triangles[] = {0, 1, 2};
    native->SetTriangles(triangles, 3, 0, false);
    // Three 32-bit indices take 3 * 4 = 12 bytes.
    ASSERT_EQ(native->m_IndexBuffer.size(), 12u);
    std::vector<uint8_t> data;
    WriteObjectToVector(*native, data);

    // Unnamed and without padding, the stream is all 4-byte units: reversing each gives the other byte order.
    std::vector<uint8_t> swapped = data;
    // The bound i + 4 <= size never reverses a partial group at the end.
    for (size_t i = 0; i + 4 <= swapped.size(); i += 4)
        std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
    MeshHolder read = MakeMesh();
    ReadMesh<true>(*read, swapped);
    EXPECT_EQ(read->m_IndexBuffer, native->m_IndexBuffer);
    EXPECT_EQ(read->m_Vertices, native->m_Vertices);
}

TEST(MeshFormat, CloningReproducesStoredFieldsWithEmptySkinCaches)
{
    std::vector<uint8_t> stored = StoredSample(false);
    MeshHolder source = MakeMesh();
    ReadMesh<false>(*source, stored);
    // Builds the two-bone skin cache on the source, so the test can show that cloning does not
    // carry caches over.
    ASSERT_NE(source->GetSkinInfluence(2), nullptr);
    MeshHolder copy = MakeMesh();
    // CopySerialized copies only what is stored: the fields match, but both skin caches on the
    // copy stay empty.
    CopySerialized(*source, *copy);
    ExpectSameStoredFields(*source, *copy);
    EXPECT_TRUE(copy->m_CachedSkin2.empty());
    EXPECT_TRUE(copy->m_CachedSkin1.empty());
}

TEST(MeshFormat, TheFieldTreeNamesEveryStoredField)
{
    MeshHolder mesh = MakeMesh();
    TypeTree tree;
    GenerateTypeTree(*mesh, tree, 0);
    // The tree is named "Mesh" with version 2, and its 15 children must appear in exactly the
    // order listed.
    EXPECT_EQ(tree.m_Type, "Mesh");
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"},         {"m_Use16BitIndices", "int"},    {"m_IndexBuffer", "vector"},
        {"m_SubMeshes", "vector"},    {"m_Vertices", "vector"},        {"m_Skin", "vector"},
        {"m_BindPose", "vector"},     {"m_UV", "vector"},              {"m_UV1", "vector"},
        {"m_TangentSpace", "vector"}, {"m_LocalAABB", "AABB"},         {"m_Colors", "vector"},
        {"m_CollisionTriangles", "vector"}, {"m_CollisionVertexCount", "int"}, {"m_MeshUsageFlags", "int"},
    };
    ASSERT_EQ(tree.m_Children.size(), expected.size());
    auto child = tree.m_Children.begin();
    for (const auto& [name, type] : expected)
    {
        EXPECT_EQ(child->m_Name, name);
        EXPECT_EQ(child->m_Type, type);
        ++child;
    }
    // Finds a field by name and returns the type of the last child of its first child, which is
    // the element type for these vectors. An unknown field yields an empty string, so the check
    // fails.
    auto elementType = [&](const char* field) {
        for (const TypeTree& node : tree.m_Children)
            if (node.m_Name == field)
                return node.m_Children.front().m_Children.back().m_Type;
        return std::string();
    };
    EXPECT_EQ(elementType("m_IndexBuffer"), "UInt8");
    EXPECT_EQ(elementType("m_SubMeshes"), "SubMesh");
    EXPECT_EQ(elementType("m_Skin"), "BoneInfluence");
    EXPECT_EQ(elementType("m_TangentSpace"), "Tangent");
    EXPECT_EQ(elementType("m_Colors"), "ColorRGBA");
    EXPECT_EQ(elementType("m_CollisionTriangles"), "UInt32");
}

// The old stored form: version 1 with the triangles in LOD records.
struct OldMesh
{
    std::string m_Name = "old";
    GeometryVector<Vector3f> m_Vertices;
    std::vector<DeprecatedLOD> m_LODData;

    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_LODData, "m_LODData");
    }
};

// Builds the old tree with ProxyTransfer, writes the old bytes, then reads them with
// SafeBinaryRead into the mesh under the type name "Mesh".
void SafeReadOldMesh(OldMesh& old, Mesh& mesh)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, sizeof(old));
    proxy.Transfer(old, "Base");
    std::vector<uint8_t> bytes;
    {
        MemoryCacher cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.InitWrite(cacher, 0);
        old.Transfer(writer);
        writer.End();
    }
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    reader.TransferWithTypeString(mesh, "Base", "Mesh");
    reader.End();
}

TEST(MeshFormat, AVersionOneMeshConvertsFacesAndStripsIntoSubmeshes)
{
    OldMesh old;
    for (int i = 0; i < 5; ++i)
        old.m_Vertices.push_back(Vector3f(static_cast<float>(i), 0, 0));
    DeprecatedLOD lod;
    DeprecatedMeshData faces;
    // Faces (0,1,2) and (2,1,3) become submesh 0: not a strip, 6 indices, and 2 triangles. The
    // count is recomputed, and the stored 99 is not used.
    faces.faces = {Face{0, 1, 2}, Face{2, 1, 3}};
    faces.triangleCount = 99;
    DeprecatedMeshData strip;
    // Strip {1,2,3,4} becomes submesh 1 at byte 12 (6 indices * 2 bytes), with 4 - 2 = 2
    // triangles. The empty second LOD adds no submesh.
    strip.strips = {1, 2, 3, 4};
    lod.m_MeshData = {faces, strip};
    old.m_LODData = {lod, DeprecatedLOD()};

    MeshHolder mesh = MakeMesh();
    SafeReadOldMesh(old, *mesh);
    EXPECT_EQ(mesh->GetName(), "old");
    ASSERT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_EQ(mesh->m_SubMeshes[0].isTriStrip, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh->m_SubMeshes[0].triangleCount, 2u);
    EXPECT_NE(mesh->m_SubMeshes[1].isTriStrip, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 12u);
    EXPECT_EQ(mesh->m_SubMeshes[1].triangleCount, 2u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 1, 2, 3, 4}));
    // Conversion sets triangles without rebuilding the collision triangles.
    EXPECT_TRUE(mesh->m_CollisionTriangles.empty());
}

TEST(MeshFormat, AVersionOneMeshWithoutLODsHasNoSubmesh)
{
    OldMesh old;
    MeshHolder mesh = MakeMesh();
    SafeReadOldMesh(old, *mesh);
    // Unlike a new mesh, which starts with one submesh, a version 1 mesh with no LOD data has
    // none.
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    EXPECT_TRUE(mesh->m_IndexBuffer.empty());
}

TEST(MeshFormat, AVersionOneEntryPastTheVerticesStaysEmpty)
{
    OldMesh old;
    old.m_Vertices.assign(3, Vector3f(0, 0, 0));
    DeprecatedLOD lod;
    DeprecatedMeshData bad;
    // Index 7 refers to a vertex the mesh does not have, since only 3 exist. This entry becomes an
    // empty submesh, and the good entry after it starts at byte 0.
    bad.faces = {Face{0, 1, 7}};
    DeprecatedMeshData good;
    good.faces = {Face{0, 1, 2}};
    lod.m_MeshData = {bad, good};
    old.m_LODData = {lod};
    MeshHolder mesh = MakeMesh();
    SafeReadOldMesh(old, *mesh);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_EQ(mesh->m_SubMeshes[0].indexCount, 0u);
    EXPECT_EQ(mesh->m_SubMeshes[1].indexCount, 3u);
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 0u);
}
} // namespace
