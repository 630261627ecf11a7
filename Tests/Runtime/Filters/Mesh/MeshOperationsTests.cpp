/*
 * Tests the editing operations on Mesh: vertex count limits, per-vertex channel setters, triangle
 * setters and readers, submesh layout, Optimize, normal recalculation, skin influence forms,
 * Clear, and messages to a mesh's object users. Most tests start from MakeQuadMesh and use
 * CaptureStdout to check that the expected message text was logged. ListeningProbe links a
 * MeshUserProbe into a mesh's user list, so the messages the mesh sends are recorded in
 * gMeshMessages for comparison.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <functional>
#include <string>

namespace
{
// Matched as substrings of the captured output.
const char* const kTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kTooSmall = "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                              "referenced by the triangles array.";

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Listens to one mesh for the length of a test.
struct ListeningProbe
{
    // Links the probe into the mesh's users and clears gMeshMessages, so only messages sent after
    // attaching are seen.
    ListeningProbe(Mesh& mesh) : probe(new MeshUserProbe(kCreateObjectDefault)), node(probe)
    {
        mesh.GetObjectUsers().push_back(node);
        gMeshMessages.clear();
    }
    ~ListeningProbe()
    {
        // Unlinks the node before the probe it points to is destroyed.
        ListBase::RemoveNode(node);
        DestroyObject(probe);
    }
    MeshUserProbe* probe;
    ListNode<Object> node;
};

// Lays points on a grid seven wide, e.g. i = 8 gives (1 + offset, 1, 0).
std::vector<Vector3f> Positions(int count, float offset = 0)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(Vector3f(static_cast<float>(i % 7) + offset, static_cast<float>(i / 7), 0));
    return positions;
}

TEST(MeshOperations, ANewMeshHasOneEmptySubmesh)
{
    MeshHolder mesh = MakeMesh();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetTotalndexCount(), 0u);
    EXPECT_EQ(mesh->m_Use16BitIndices, 1);
}

TEST(MeshOperations, SetVerticesAccepts65535AndRefuses65536WithTheMessage)
{
    MeshHolder mesh = MakeQuadMesh();
    const std::vector<Vector3f> many = Positions(65536);
    // 65536 is refused with a message that also contains a source path, and the quad keeps its 4
    // vertices.
    std::string output = CaptureStdout([&] { EXPECT_FALSE(mesh->SetVertices(many.data(), 65536)); });
    EXPECT_TRUE(Contains(output, kTooLarge)) << output;
    EXPECT_TRUE(Contains(output, "Runtime/Filters/Mesh/LodMesh")) << output;
    EXPECT_EQ(mesh->GetVertexCount(), 4);

    // 65001 is accepted without any output, and 65535 is accepted too.
    output = CaptureStdout([&] { EXPECT_TRUE(mesh->SetVertices(many.data(), 65001)); });
    EXPECT_TRUE(output.empty()) << output;
    EXPECT_TRUE(mesh->SetVertices(many.data(), 65535));
    EXPECT_EQ(mesh->GetVertexCount(), 65535);
}

TEST(MeshOperations, BoundsFollowTheFirstPositionsOnly)
{
    MeshHolder mesh = MakeMesh();
    const Vector3f first[] = {Vector3f(-1, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 4)};
    ASSERT_TRUE(mesh->SetVertices(first, 4));
    // The minimum is (-1, 0, 0) and the maximum is (3, 2, 4), so the center is (1, 1, 2) and the
    // extent is (2, 1, 2).
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 1, 2));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(2, 1, 2));
    const Vector3f second[] = {Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9)};
    ASSERT_TRUE(mesh->SetVertices(second, 4));
    // A second call with the same vertex count leaves the bounds as they were.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 1, 2));
}

TEST(MeshOperations, ShrinkingBelowTheIndicesInUseIsRefusedUntilTheTrianglesChange)
{
    MeshHolder mesh = MakeQuadMesh();
    const std::vector<Vector3f> three = Positions(3);
    // The quad's triangles use index 3, so only three vertices are refused.
    const std::string output = CaptureStdout([&] { EXPECT_FALSE(mesh->SetVertices(three.data(), 3)); });
    EXPECT_TRUE(Contains(output, kTooSmall)) << output;
    const uint16_t smaller[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(smaller, 3, 0, false));
    EXPECT_TRUE(mesh->SetVertices(three.data(), 3));
}

TEST(MeshOperations, GrowingExtendsTheChannelsThatExist)
{
    MeshHolder mesh = MakeQuadMesh();
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(2, -1, 0.5F, 1)};
    // (2, -1, 0.5, 1) is clamped and scaled to (255, 0, 128, 255), with 0.5 * 255 = 127.5 rounding
    // to 128.
    ASSERT_TRUE(mesh->SetColors(colors, 4));
    EXPECT_EQ(mesh->m_Colors[3], ColorRGBA32(255, 0, 128, 255));
    const Vector2f uv[4] = {Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1)};
    ASSERT_TRUE(mesh->SetUV(uv, 4));
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 0)};
    ASSERT_TRUE(mesh->SetNormals(normals, 4));

    const std::vector<Vector3f> six = Positions(6);
    // Going from 4 to 6 vertices extends only the channels that exist: new colors are white, new
    // UVs are zero, and the new tangent record at index 5 carries normal (1, 0, 0), the value of
    // the last existing one. UV1 and skin were empty and stay empty.
    ASSERT_TRUE(mesh->SetVertices(six.data(), 6));
    ASSERT_EQ(mesh->m_Colors.size(), 6u);
    EXPECT_EQ(mesh->m_Colors[5], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(mesh->m_UV[5], Vector2f(0, 0));
    EXPECT_EQ(mesh->m_TangentSpace[5].normal, Vector3f(1, 0, 0));
    EXPECT_TRUE(mesh->m_UV1.empty());
    EXPECT_TRUE(mesh->m_Skin.empty());
}

TEST(MeshOperations, ChannelSettersRefuseOtherLengthsAndEmptyOnZero)
{
    MeshHolder mesh = MakeQuadMesh();
    const Vector2f uv[3] = {};
    const ColorRGBAf colors[3] = {};
    const Vector3f normals[3] = {};
    const float tangents[12] = {};
    const BoneInfluence weights[3] = {};
    struct Case
    {
        const char* message;
        std::function<bool()> set;
    };
    const Case cases[] = {
        {"Mesh.uv is out of bounds.", [&] { return mesh->SetUV(uv, 3); }},
        {"Mesh.uv1 is out of bounds.", [&] { return mesh->SetUV1(uv, 3); }},
        {"Mesh.colors is out of bounds.", [&] { return mesh->SetColors(colors, 3); }},
        {"Mesh.normals is out of bounds.", [&] { return mesh->SetNormals(normals, 3); }},
        {"Mesh.tangents is out of bounds.", [&] { return mesh->SetTangents(tangents, 3); }},
        {"Mesh.boneWeights is out of bounds.", [&] { return mesh->SetBoneWeights(weights, 3); }},
    };
    for (const Case& test : cases)
    {
        // Each setter is given 3 entries for a 4-vertex mesh, so it must fail and log its message
        // followed by the shared sentence.
        const std::string output = CaptureStdout([&] { EXPECT_FALSE(test.set()); });
        EXPECT_TRUE(Contains(output, std::string(test.message) +
                                         " The supplied array needs to be the same size as the Mesh.vertices array."))
            << output;
    }

    const float fourTangents[16] = {0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1};
    // Each four-float tangent is (0, 1, 0, -1), giving tangent (0, 1, 0) and handedness -1.
    ASSERT_TRUE(mesh->SetTangents(fourTangents, 4));
    EXPECT_EQ(mesh->m_TangentSpace[0].normal, Vector3f(0, 1, 0));
    EXPECT_EQ(mesh->m_TangentSpace[0].tangent, Vector3f(0, 1, 0));
    EXPECT_EQ(mesh->m_TangentSpace[0].handedness, -1.0F);
    // A count of 0 empties the whole tangent record array, not just the normals.
    EXPECT_TRUE(mesh->SetNormals(nullptr, 0));
    EXPECT_TRUE(mesh->m_TangentSpace.empty());
}

TEST(MeshOperations, TriangleSettersCheckCountsIndicesAndSubmesh)
{
    MeshHolder mesh = MakeQuadMesh();
    const uint16_t seven[] = {0, 1, 2, 2, 3, 3, 1};
    std::string output = CaptureStdout([&] { EXPECT_FALSE(mesh->SetTriangles(seven, 7, 0, false)); });
    EXPECT_TRUE(Contains(output, "Failed setting triangles. The number of supplied triangle indices must be a "
                                 "multiple of 3."))
        << output;
    // Seven indices are allowed as a strip, which gives five triangles of three consecutive
    // indices.
    ASSERT_TRUE(mesh->SetTriangles(seven, 7, 0, true));
    EXPECT_NE(mesh->m_SubMeshes[0].isTriStrip, 0u);
    // (0,1,2) is the only triangle with three different indices.
    EXPECT_EQ(mesh->m_SubMeshes[0].triangleCount, 1u);
    // The quad has one submesh, so index 1 is out of range.
    output = CaptureStdout([&] { EXPECT_FALSE(mesh->SetTriangles(seven, 3, 1, false)); });
    EXPECT_TRUE(Contains(output, "Failed setting triangles. Submesh index is out of bounds.")) << output;
    // Index 4 is past the quad's four vertices.
    const uint32_t outside[] = {0, 1, 4};
    output = CaptureStdout([&] { EXPECT_FALSE(mesh->SetTriangles(outside, 3, 0, false)); });
    EXPECT_TRUE(Contains(output, "Failed setting triangles. Some indices are referencing out of bounds vertices."))
        << output;
}

TEST(MeshOperations, SettingOneSubmeshShiftsTheFollowingOnes)
{
    MeshHolder mesh = MakeQuadMesh();
    mesh->SetSubMeshCount(2);
    const uint16_t first[] = {0, 1, 2};
    const uint16_t second[] = {1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(first, 3, 0, false));
    ASSERT_TRUE(mesh->SetTriangles(second, 3, 1, false));
    // Submesh 1 starts after 3 indices * 2 bytes = 6.
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 6u);
    const uint16_t six[] = {3, 2, 1, 1, 2, 0};
    // Growing submesh 0 to 6 indices moves submesh 1 to byte 12 and keeps its indices.
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0, false));
    EXPECT_EQ(mesh->m_SubMeshes[1].firstByte, 12u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{3, 2, 1, 1, 2, 0, 1, 2, 3}));

    // Reducing to one submesh drops submesh 1's indices, leaving the 12 bytes of submesh 0.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->m_IndexBuffer.size(), 12u);
    // New submeshes start at the end of the buffer (byte 12) with no indices.
    mesh->SetSubMeshCount(3);
    EXPECT_EQ(mesh->m_SubMeshes[2].firstByte, 12u);
    EXPECT_EQ(mesh->m_SubMeshes[2].indexCount, 0u);
}

TEST(MeshOperations, ThirtyTwoBitInputIntoSixteenBitBufferAndTheReverse)
{
    MeshHolder mesh = MakeQuadMesh();
    const uint32_t wide[] = {3, 1, 0};
    // 32-bit input is narrowed into the 16-bit buffer.
    ASSERT_TRUE(mesh->SetTriangles(wide, 3, 0, false));
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{3, 1, 0}));

    // Switches to the 32-bit form by hand with an empty buffer. The 16-bit input is then widened
    // to 3 * 4 = 12 bytes.
    mesh->m_Use16BitIndices = 0;
    mesh->m_IndexBuffer.clear();
    mesh->m_SubMeshes.assign(1, SubMesh());
    const uint16_t narrow[] = {2, 1, 0};
    ASSERT_TRUE(mesh->SetTriangles(narrow, 3, 0, false));
    ASSERT_EQ(mesh->m_IndexBuffer.size(), 12u);
    TemporaryIndexContainer triangles;
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{2, 1, 0}));
}

TEST(MeshOperations, TriangleReadersUnpackStripsAndReportBadSubmeshes)
{
    MeshHolder mesh = MakeQuadMesh();
    const uint16_t strip[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(strip, 4, 0, true));
    TemporaryIndexContainer triangles;
    mesh->GetTriangles(triangles, 0);
    // Strip 0,1,2,3 unpacks into (0,1,2) and (2,1,3); the second triangle's first two indices are
    // reversed.
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));

    unsigned long out[3] = {7, 7, 7};
    EXPECT_TRUE(mesh->ExtractTriangle(1, out));
    EXPECT_EQ(out[0], 2u);
    EXPECT_EQ(out[2], 3u);
    // The strip has only triangles 0 and 1, so 2 is rejected.
    EXPECT_FALSE(mesh->ExtractTriangle(2, out));

    // Submesh 1 does not exist, so the call logs an error and appends nothing, leaving the 6
    // indices.
    const std::string output = CaptureStdout([&] { mesh->AppendTriangles(triangles, 1); });
    EXPECT_TRUE(Contains(output, "Failed getting triangles. Submesh index is out of bounds.")) << output;
    EXPECT_EQ(triangles.size(), 6u);
}

TEST(MeshOperations, GetStripsNeedsOptimize)
{
    MeshHolder mesh = MakeQuadMesh();
    TemporaryIndexContainer strips{9};
    // The submesh is a plain triangle list, so the call logs an error and empties the non-empty
    // container.
    const std::string output = CaptureStdout([&] { mesh->GetStrips(strips, 0); });
    EXPECT_TRUE(Contains(output, "Failed getting triangle strip, triangle indices are not stripified. use Optimize "
                                 "to stripify them."))
        << output;
    EXPECT_TRUE(strips.empty());

    // Optimize turns the quad into one 4-index strip. Triangles still unpack to 6 indices, and the
    // collision data is rebuilt for the 4 vertices.
    mesh->Optimize();
    EXPECT_NE(mesh->m_SubMeshes[0].isTriStrip, 0u);
    mesh->GetStrips(strips, 0);
    EXPECT_EQ(strips.size(), 4u);
    TemporaryIndexContainer triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), 6u);
    EXPECT_EQ(mesh->m_CollisionTriangles.size(), 6u);
    EXPECT_EQ(mesh->m_CollisionVertexCount, 4);
}

TEST(MeshOperations, OptimizeLeavesSubmeshesItCannotStripify)
{
    MeshHolder mesh = MakeMesh();
    const std::vector<Vector3f> positions = Positions(5);
    ASSERT_TRUE(mesh->SetVertices(positions.data(), 5));
    // Three triangles on the edge {0, 1}.
    const uint16_t fan[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    ASSERT_TRUE(mesh->SetTriangles(fan, 9, 0, false));
    mesh->Optimize();
    EXPECT_EQ(mesh->m_SubMeshes[0].isTriStrip, 0u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 1, 2, 1, 0, 3, 0, 1, 4}));
}

TEST(MeshOperations, RecalculateNormalsClearsTangents)
{
    MeshHolder mesh = MakeQuadMesh();
    const float tangents[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    ASSERT_TRUE(mesh->SetTangents(tangents, 4));
    // Recomputing normals also zeroes the tangent and handedness of each record.
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->m_TangentSpace.size(), 4u);
    for (const Tangent& record : mesh->m_TangentSpace)
    {
        // (0,2,1) winds clockwise seen from +z: its normal points to -z.
        EXPECT_NEAR(record.normal.z, -1.0F, 1e-6F);
        EXPECT_EQ(record.tangent, Vector3f(0, 0, 0));
        EXPECT_EQ(record.handedness, 0.0F);
    }
}

TEST(MeshOperations, SkinInfluenceForms)
{
    MeshHolder mesh = MakeMesh();
    const std::vector<Vector3f> positions = Positions(2);
    ASSERT_TRUE(mesh->SetVertices(positions.data(), 2));
    // A mesh without bone weights has no two-bone form.
    EXPECT_EQ(mesh->GetSkinInfluence(2), nullptr);
    BoneInfluence weights[2];
    weights[0] = BoneInfluence{{0.5F, 0.25F, 0.25F, 0}, {3, 5, 7, 9}};
    weights[1] = BoneInfluence{{0, 0, 1, 0}, {4, 6, 8, 10}};
    ASSERT_TRUE(mesh->SetBoneWeights(weights, 2));

    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    // The first two weights, 0.5 and 0.25, are renormalized over 0.75, giving 2/3 and 1/3.
    EXPECT_FLOAT_EQ(two[0].weight[0], 2.0F / 3.0F);
    EXPECT_FLOAT_EQ(two[0].weight[1], 1.0F / 3.0F);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 5);
    // Both first weights zero: the first bone takes the vertex, never a division by zero.
    EXPECT_EQ(two[1].weight[0], 1.0F);
    EXPECT_EQ(two[1].weight[1], 0.0F);

    // The one-bone form is each vertex's first bone index, e.g. 4 for vertex 1.
    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_EQ(one[1], 4);
    // The four-bone form is m_Skin itself, and asking for 3 bones returns the one-bone form.
    EXPECT_EQ(mesh->GetSkinInfluence(4), mesh->m_Skin.data());
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetSkinInfluence(3)), one);
}

TEST(MeshOperations, ClearKeepsBindPosesBoundsAndUsage)
{
    MeshHolder mesh = MakeQuadMesh();
    const Matrix4x4f pose;
    mesh->SetBindposes(&pose, 1);
    mesh->m_MeshUsageFlags = 4;
    mesh->RebuildCollisionTriangles();
    const AABB bounds = mesh->GetBounds();
    // Clear resets the mesh to one empty submesh and no vertices, and empties the collision data.
    // Bind poses, usage flags and bounds survive.
    mesh->Clear();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    EXPECT_TRUE(mesh->m_CollisionTriangles.empty());
    EXPECT_EQ(mesh->m_CollisionVertexCount, 0);
    EXPECT_EQ(mesh->m_BindPose.size(), 1u);
    EXPECT_EQ(mesh->m_MeshUsageFlags, 4);
    EXPECT_EQ(mesh->GetBounds().m_Extent, bounds.m_Extent);
}

TEST(MeshOperations, ChangesTellTheObjectUsers)
{
    MeshHolder mesh = MakeMesh();
    ListeningProbe probe(*mesh);
    const std::vector<Vector3f> positions = Positions(4);
    ASSERT_TRUE(mesh->SetVertices(positions.data(), 4));
    // Setting positions sends "bounds" and then "mesh".
    EXPECT_EQ(gMeshMessages, (std::vector<std::string>{"bounds", "mesh"}));
    gMeshMessages.clear();
    // Emptying UVs, changing the submesh count and setting bind poses send nothing.
    ASSERT_TRUE(mesh->SetUV(nullptr, 0));
    mesh->SetSubMeshCount(2);
    const Matrix4x4f pose;
    mesh->SetBindposes(&pose, 1);
    EXPECT_TRUE(gMeshMessages.empty());
    const uint16_t triangles[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(triangles, 3, 1, false));
    mesh->RecalculateBounds();
    EXPECT_EQ(gMeshMessages, (std::vector<std::string>{"mesh", "bounds"}));
    gMeshMessages.clear();
    // Destroying the mesh sends "delete" and unlinks the probe's node from the user list.
    mesh.reset();
    EXPECT_EQ(gMeshMessages, (std::vector<std::string>{"delete"}));
    EXPECT_FALSE(probe.node.IsInList());
}
} // namespace
