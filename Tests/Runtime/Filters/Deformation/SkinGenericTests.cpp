/*
 * Unit tests for DeformSkinnedMesh, CalculateSkinLayoutOffsets and InfluencesFitBoneCount. Small
 * hand-built jobs check exact results for identity bones, blended weights, the order of the
 * skinning matrix product, normal normalisation, bounds and the cases that deform nothing. Random
 * meshes from RandomSkinnedMesh compare every loop variant with ReferenceSkin through
 * ExpectSameVertices, which allows a relative float tolerance. PositionJob owns the vectors that
 * its SkinMeshInfo points into, so it must not be copied or moved while its info is in use.
 */
#include "Runtime/Filters/Deformation/SkinGeneric.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Tests/Runtime/Filters/Deformation/SkinReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kVertex = 1U << kShaderChannelVertex;
constexpr uint32_t kNormal = 1U << kShaderChannelNormal;
constexpr uint32_t kColor = 1U << kShaderChannelColor;
constexpr uint32_t kUV = 1U << kShaderChannelTexCoord0;
constexpr uint32_t kUV1 = 1U << kShaderChannelTexCoord1;
constexpr uint32_t kTangent = 1U << kShaderChannelTangent;

// Positions only, tightly packed, as the deformation of a mesh that no pass has asked channels of.
struct PositionJob
{
    std::vector<Vector3f> in;
    std::vector<Vector3f> out;
    std::vector<Matrix4x4f> bones;
    std::vector<Matrix4x4f> bindPoses;
    SkinMeshInfo info;

    // The output starts filled with -7 so that vertices the loop never writes can be spotted; the
    // bone and bind-pose matrices are default-constructed, which the tests use as the rest pose.
    PositionJob(std::vector<Vector3f> positions, int boneCount, int bonesPerVertex, const void* influences)
        : in(std::move(positions)), out(in.size(), Vector3f(-7, -7, -7)), bones(static_cast<size_t>(boneCount)),
          bindPoses(static_cast<size_t>(boneCount))
    {
        info.boneMatrices = bones.data();
        info.bindPoses = bindPoses.data();
        info.boneCount = boneCount;
        info.bonesPerVertex = bonesPerVertex;
        info.influences = influences;
        info.inVertices = in.data();
        info.outVertices = out.data();
        // A stride of 12 is one packed Vector3f, so these jobs hold positions and nothing else.
        info.inStride = 12;
        info.outStride = 12;
        info.vertexCount = static_cast<int>(in.size());
    }
};

TEST(SkinGeneric, OneBoneWithIdentityMatricesReproducesThePositionsExactly)
{
    const std::vector<int32_t> influences(3, 0);
    // EXPECT_EQ is exact, so identity skinning must give back every bit, including the tiny 1e-7
    // and the large 12345.678.
    PositionJob job({{1.5F, -2.25F, 3.125F}, {1e-7F, 12345.678F, -0.1F}, {0, 0, 0}}, 1, 1, influences.data());
    DeformSkinnedMesh(job.info);
    for (size_t i = 0; i < job.in.size(); ++i)
        EXPECT_EQ(job.out[i], job.in[i]) << "vertex " << i;
}

TEST(SkinGeneric, WeightsBlendTheBoneMovements)
{
    // A quarter on a bone at rest, three quarters on a bone moved by 4 along x: moved by 3.
    const BoneInfluence2 two[1] = {{{0.25F, 0.75F}, {0, 1}}};
    // The four-bone form pads its last two slots with zero weights on bone 0, so it must give the
    // same result as the two-bone form.
    const BoneInfluence four[1] = {{{0.25F, 0.75F, 0, 0}, {0, 1, 0, 0}}};
    for (const auto& [bonesPerVertex, influences] :
         std::vector<std::pair<int, const void*>>{{2, two}, {4, four}})
    {
        // 0.25 * (1, 2, 3) + 0.75 * (5, 2, 3) = (4, 2, 3).
        PositionJob job({{1, 2, 3}}, 2, bonesPerVertex, influences);
        job.bones[1].SetTranslate(Vector3f(4, 0, 0));
        DeformSkinnedMesh(job.info);
        EXPECT_EQ(job.out[0], Vector3f(4, 2, 3)) << bonesPerVertex << " bones per vertex";
    }
}

TEST(SkinGeneric, SkinningMatrixIsWorldToLocalTimesBoneTimesBindPose)
{
    const std::vector<int32_t> influences(1, 0);
    PositionJob job({{1, 0, 0}}, 1, 1, influences.data());
    // This translation is applied last, after the bind pose and the bone.
    job.info.worldToLocal.SetTranslate(Vector3f(0, 0, -10));
    job.bones[0].SetScale(Vector3f(2, 2, 2));
    job.bindPoses[0].SetTranslate(Vector3f(0, 1, 0));
    DeformSkinnedMesh(job.info);
    // Bind pose first (1, 1, 0), then the bone's scale (2, 2, 0), then into local space.
    EXPECT_EQ(job.out[0], Vector3f(2, 2, -10));
}

// Vertex, normal and one texture-coordinate set: the fixed layout with normals.
struct NormalVertex
{
    Vector3f position;
    Vector3f normal;
    float uv[2];
};

TEST(SkinGeneric, ZeroNormalStaysZeroAndOthersComeOutUnitLength)
{
    // Vertex 0 has a zero normal; vertex 1's normal (0, 3, 0) is scaled by 5 in y to (0, 15, 0)
    // and must come out as (0, 1, 0).
    std::vector<NormalVertex> in = {{{0, 0, 0}, {0, 0, 0}, {0.5F, 0.25F}}, {{1, 0, 0}, {0, 3, 0}, {1, 1}}};
    std::vector<NormalVertex> out(in.size());
    const std::vector<int32_t> influences(in.size(), 0);
    Matrix4x4f bone;
    bone.SetScale(Vector3f(1, 5, 1));
    const Matrix4x4f bindPose;
    SkinMeshInfo info;
    info.boneMatrices = &bone;
    info.bindPoses = &bindPose;
    info.boneCount = 1;
    info.bonesPerVertex = 1;
    info.influences = influences.data();
    info.inVertices = in.data();
    info.outVertices = out.data();
    info.inStride = info.outStride = sizeof(NormalVertex);
    info.vertexCount = static_cast<int>(in.size());
    // For position, normal and uv the offsets are normal 12, copy offset 24 and copy size 8, so
    // the uv pair is copied through.
    const SkinLayoutOffsets offsets = CalculateSkinLayoutOffsets(kVertex | kNormal | kUV, true, false);
    info.normalOffset = offsets.normalOffset;
    info.copyOffset = offsets.copyOffset;
    info.copySize = offsets.copySize;
    info.skinNormals = true;
    DeformSkinnedMesh(info);

    EXPECT_EQ(out[0].normal, Vector3f::zero);
    EXPECT_NEAR(out[1].normal.y, 1.0F, 1e-6F);
    EXPECT_EQ(out[1].normal.x, 0.0F);
    // The uv values come through the copy, not through skinning.
    EXPECT_EQ(out[0].uv[0], 0.5F);
    EXPECT_EQ(out[0].uv[1], 0.25F);
}

TEST(SkinGeneric, BoundsAreTheSmallestBoxAroundTheDeformedPositions)
{
    const std::vector<int32_t> influences(3, 0);
    PositionJob job({{-1, 2, 0}, {3, -4, 1}, {0, 0, 5}}, 1, 1, influences.data());
    job.bones[0].SetTranslate(Vector3f(10, 0, 0));
    // Starts with unrelated values so the test shows the box is replaced, not merged with what was
    // there.
    AABB bounds(Vector3f(99, 99, 99), Vector3f(1, 1, 1));
    job.info.bounds = &bounds;
    DeformSkinnedMesh(job.info);
    // x from 9 to 13, y from -4 to 2, z from 0 to 5.
    EXPECT_EQ(bounds.m_Center, Vector3f(11, -1, 2.5F));
    // The extent is half the size on each axis: 4 / 2, 6 / 2 and 5 / 2.
    EXPECT_EQ(bounds.m_Extent, Vector3f(2, 3, 2.5F));
}

TEST(SkinGeneric, NothingDeformedLeavesTheBoundsAlone)
{
    const std::vector<int32_t> influences(1, 0);
    struct Case
    {
        const char* what;
        int bonesPerVertex;
        int vertexCount;
    };
    // Zero vertices, or an unsupported three bones per vertex: neither the output nor the bounds
    // may change.
    for (const Case& c : {Case{"no vertices", 1, 0}, Case{"three bones per vertex", 3, 1}})
    {
        PositionJob job({{1, 1, 1}}, 1, c.bonesPerVertex, influences.data());
        job.info.vertexCount = c.vertexCount;
        const AABB before(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        AABB bounds = before;
        job.info.bounds = &bounds;
        DeformSkinnedMesh(job.info);
        EXPECT_EQ(bounds, before) << c.what;
        EXPECT_EQ(job.out[0], Vector3f(-7, -7, -7)) << c.what;
    }
}

TEST(SkinGeneric, ThirtyOneAndThirtyTwoBonesGiveTheSameResult)
{
    // 31 skinning matrices fit on the stack, 32 are taken from the heap.
    const RandomSkinnedMesh mesh(32, 64, 12, 31);
    // Indices reduced modulo 31 so the 31-bone job names only existing bones; the 32-bone job has
    // one extra bone that no vertex uses.
    std::vector<int32_t> influences(mesh.influences1);
    for (int32_t& bone : influences)
        bone %= 31;
    std::vector<uint8_t> stackOut(mesh.vertices.size());
    std::vector<uint8_t> heapOut(mesh.vertices.size());
    SkinMeshInfo stackJob = mesh.Job(1, stackOut.data());
    stackJob.influences = influences.data();
    stackJob.boneCount = 31;
    SkinMeshInfo heapJob = stackJob;
    heapJob.outVertices = heapOut.data();
    heapJob.boneCount = 32;
    DeformSkinnedMesh(stackJob);
    DeformSkinnedMesh(heapJob);
    EXPECT_EQ(stackOut, heapOut);
    // Rules out the case where both jobs wrote nothing and the equal buffers compare the same by
    // accident.
    EXPECT_NE(stackOut, std::vector<uint8_t>(stackOut.size()));
}

// Word by word: equal bytes, or floats within a relative tolerance.
void ExpectSameVertices(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    // Steps one 4-byte word at a time and stops after five reported mismatches; a trailing partial
    // word is not compared.
    for (size_t i = 0; i + 4 <= actual.size() && mismatches < 5; i += 4)
    {
        // Copied channels hold random bytes and must match exactly; only words that differ are
        // read as floats.
        if (std::memcmp(&actual[i], &expected[i], 4) == 0)
            continue;
        float a;
        float e;
        std::memcpy(&a, &actual[i], 4);
        std::memcpy(&e, &expected[i], 4);
        // The tolerance is relative to the expected value: 1e-3 for e = 100, but an absolute 1e-5
        // whenever |e| is below 1.
        if (std::fabs(a - e) <= 1e-5F * std::max(1.0F, std::fabs(e)))
            continue;
        ADD_FAILURE() << what << ": byte " << i << " is " << a << ", expected " << e;
        ++mismatches;
    }
}

TEST(SkinGeneric, EveryLoopMatchesThePlainReference)
{
    struct Layout
    {
        const char* name;
        uint32_t channels;
        bool normals;
        bool tangents;
    };
    // Each row reaches one loop variant per bones-per-vertex value and bounds choice.
    const Layout layouts[] = {
        {"positions only, rest copied", kVertex | kNormal | kColor | kUV | kUV1 | kTangent, false, false},
        {"normals", kVertex | kNormal | kColor | kUV, true, false},
        {"normals and tangents", kVertex | kNormal | kColor | kUV | kTangent, true, true},
        {"normals, fixed layout", kVertex | kNormal | kUV, true, false},
        {"normals and tangents, fixed layout", kVertex | kNormal | kUV | kTangent, true, true},
    };
    for (const Layout& layout : layouts)
    {
        // The stride is the sum of the sizes of the present channels: the second row gives 12 + 12
        // + 4 + 8 = 36.
        int stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if ((layout.channels & (1U << c)) != 0)
                stride += kChannelVertexSize[c];
        // The seed depends on the stride, so each layout gets different data.
        const RandomSkinnedMesh mesh(7, 97, stride, 1234 + stride);
        const SkinLayoutOffsets offsets = CalculateSkinLayoutOffsets(layout.channels, layout.normals, layout.tangents);
        for (int bonesPerVertex : {1, 2, 4})
            for (bool bounds : {false, true})
            {
                // Both buffers start with the same 0xAB fill, so bytes that neither loop writes
                // still compare equal.
                std::vector<uint8_t> actual(mesh.vertices.size(), 0xAB);
                std::vector<uint8_t> expected(actual);
                AABB actualBounds;
                AABB expectedBounds;
                SkinMeshInfo job = mesh.Job(bonesPerVertex, actual.data());
                job.normalOffset = offsets.normalOffset;
                job.tangentOffset = offsets.tangentOffset;
                job.copyOffset = offsets.copyOffset;
                job.copySize = offsets.copySize;
                job.skinNormals = layout.normals;
                job.skinTangents = layout.tangents;
                job.bounds = bounds ? &actualBounds : nullptr;
                // The reference job is the same job with its own output buffer and its own bounds.
                SkinMeshInfo referenceJob = job;
                referenceJob.outVertices = expected.data();
                referenceJob.bounds = bounds ? &expectedBounds : nullptr;

                DeformSkinnedMesh(job);
                ReferenceSkin(referenceJob);
                const std::string what = std::string(layout.name) + ", " + std::to_string(bonesPerVertex) +
                                         " bones" + (bounds ? ", bounds" : "");
                ExpectSameVertices(actual, expected, what);
                if (bounds)
                {
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        EXPECT_NEAR(actualBounds.m_Center[axis], expectedBounds.m_Center[axis], 1e-4F) << what;
                        EXPECT_NEAR(actualBounds.m_Extent[axis], expectedBounds.m_Extent[axis], 1e-4F) << what;
                    }
                }
            }
    }
}

TEST(SkinGeneric, LayoutOffsetsFollowThePresentChannels)
{
    struct Case
    {
        uint32_t channels;
        bool normals;
        bool tangents;
        SkinLayoutOffsets expected; // normal, tangent, copy offset, copy size
    };
    // Third row: position 12 and normal 12 put the normal at 12; color 4 and uv 8 make the copy
    // run from 24 for 12 bytes; the tangent follows at 36.
    const Case cases[] = {
        // Position, normal, uv: the fixed layout.
        {kVertex | kNormal | kUV, true, false, {12, 32, 24, 8}},
        // Normals not deformed: copied with the rest.
        {kVertex | kNormal | kUV, false, false, {12, 32, 12, 20}},
        // Tangent deformed: left out of the copy (it is the last channel).
        {kVertex | kNormal | kColor | kUV | kTangent, true, true, {12, 36, 24, 12}},
        // Tangents asked without a normal channel: the tangent still leaves the copy.
        {kVertex | kUV | kTangent, false, true, {12, 20, 12, 8}},
        // Asked channels that are absent change nothing.
        {kVertex | kColor, true, true, {12, 16, 12, 4}},
        {kVertex, false, false, {12, 12, 12, 0}},
    };
    for (const Case& c : cases)
    {
        const SkinLayoutOffsets offsets = CalculateSkinLayoutOffsets(c.channels, c.normals, c.tangents);
        EXPECT_EQ(offsets.normalOffset, c.expected.normalOffset) << "channels " << c.channels;
        EXPECT_EQ(offsets.tangentOffset, c.expected.tangentOffset) << "channels " << c.channels;
        EXPECT_EQ(offsets.copyOffset, c.expected.copyOffset) << "channels " << c.channels;
        EXPECT_EQ(offsets.copySize, c.expected.copySize) << "channels " << c.channels;
    }
}

TEST(SkinGeneric, InfluencesMustNameExistingBones)
{
    // The arguments are the influences, bones per vertex, vertex count and bone count; index 2
    // fits 3 bones but not 2.
    const int32_t one[2] = {0, 2};
    const BoneInfluence2 two[1] = {{{1, 0}, {0, 3}}};
    const BoneInfluence four[1] = {{{1, 0, 0, 0}, {0, 1, 2, -1}}};
    EXPECT_TRUE(InfluencesFitBoneCount(one, 1, 2, 3));
    EXPECT_FALSE(InfluencesFitBoneCount(one, 1, 2, 2));
    // A zero weight still reads the bone's matrix.
    EXPECT_FALSE(InfluencesFitBoneCount(two, 2, 1, 3));
    EXPECT_TRUE(InfluencesFitBoneCount(two, 2, 1, 4));
    // A negative index is refused as well.
    EXPECT_FALSE(InfluencesFitBoneCount(four, 4, 1, 8));
    // With zero vertices nothing is read, so any influences fit.
    EXPECT_TRUE(InfluencesFitBoneCount(four, 4, 0, 1));
}
} // namespace
