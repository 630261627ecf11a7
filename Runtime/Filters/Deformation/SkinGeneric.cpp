/*
 * Skins mesh vertices on the CPU. DeformSkinnedMesh first composes one skin matrix per bone from
 * worldToLocal, that bone's matrix and its bind pose, keeping the matrices on the stack unless
 * there are too many. ChooseLoop then picks one of the specialised template loops by bones per
 * vertex, whether normals and tangents are skinned, whether the copy range matches the fixed
 * layout, and whether bounds are wanted. The loop writes each transformed vertex and widens a box
 * that becomes the mesh bounds. CalculateSkinLayoutOffsets derives the byte offsets the loops
 * read, and InfluencesFitBoneCount checks bone indices against the bone count.
 */
#include "Runtime/Filters/Deformation/SkinGeneric.h"

#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Utilities/Allocator.h"

#include <cstring>
#include <vector>

namespace
{
// Skinning matrices below this many bytes (31 bones) live on the stack.
constexpr size_t kMaxStackSkinMatrixBytes = 2000;
// The - 1 keeps the stack array strictly below the byte bound.
constexpr int kMaxStackSkinMatrices = static_cast<int>((kMaxStackSkinMatrixBytes - 1) / sizeof(Matrix4x4f));

// Vertices are raw bytes at any 4-byte stride: floats move through memcpy.
inline Vector3f LoadVector(const uint8_t* at)
{
    // Copying bytes avoids unaligned or type-punned float reads at arbitrary vertex offsets.
    Vector3f v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

inline void StoreVector(uint8_t* at, const Vector3f& v) { std::memcpy(at, &v, sizeof(v)); }

// The upper three rows of a 4x4 matrix, column by column: all that points and vectors use.
struct Affine3x4
{
    // Entries 0-2, 3-5 and 6-8 hold the three axis columns and 9-11 the translation;
    // MultiplyVector leaves the translation out.
    float m[12];

    Vector3f MultiplyPoint(const Vector3f& v) const
    {
        return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z + m[9], m[1] * v.x + m[4] * v.y + m[7] * v.z + m[10],
                        m[2] * v.x + m[5] * v.y + m[8] * v.z + m[11]);
    }
    Vector3f MultiplyVector(const Vector3f& v) const
    {
        return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                        m[2] * v.x + m[5] * v.y + m[8] * v.z);
    }
};

// Element (row, column) of a 4x4 matrix for each entry of Affine3x4.
constexpr int kAffineSource[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

// Maps bones per vertex to the influence record type; one bone is a bare int32 index with no
// weight.
template <int kBones>
struct InfluenceOf;
template <>
struct InfluenceOf<1>
{
    using Type = int32_t;
};
template <>
struct InfluenceOf<2>
{
    using Type = BoneInfluence2;
};
template <>
struct InfluenceOf<4>
{
    using Type = BoneInfluence;
};

// The weighted sum of the vertex's skinning matrices, in the order bone 1, 0, 2, 3.
template <int kBones>
inline Affine3x4 BlendMatrix(const Matrix4x4f* skin, const typename InfluenceOf<kBones>::Type& influence)
{
    Affine3x4 blended;
    if constexpr (kBones == 1)
    {
        // With one bone the matrix is copied as it is, an implicit weight of 1.
        const float* s = skin[influence].m_Data;
        for (int i = 0; i < 12; ++i)
            blended.m[i] = s[kAffineSource[i]];
    }
    else
    {
        const float* s0 = skin[influence.boneIndex[0]].m_Data;
        const float* s1 = skin[influence.boneIndex[1]].m_Data;
        const float w0 = influence.weight[0];
        const float w1 = influence.weight[1];
        for (int i = 0; i < 12; ++i)
            blended.m[i] = w1 * s1[kAffineSource[i]] + w0 * s0[kAffineSource[i]];
        if constexpr (kBones == 4)
        {
            const float* s2 = skin[influence.boneIndex[2]].m_Data;
            const float* s3 = skin[influence.boneIndex[3]].m_Data;
            const float w2 = influence.weight[2];
            const float w3 = influence.weight[3];
            for (int i = 0; i < 12; ++i)
                blended.m[i] = blended.m[i] + w2 * s2[kAffineSource[i]] + w3 * s3[kAffineSource[i]];
        }
    }
    return blended;
}

// One loop per combination of options, so the per-vertex work tests none of them. With the fixed
// layout the normal sits at 12 and the copied block is the two words at 24 (one texture-coordinate set).
template <int kInstruction, bool kBounds, int kBones, bool kNormals, bool kTangents, bool kFixedLayout>
void SkinGeneric(SkinMeshInfo& info, MinMaxAABB* box)
{
    // Only the transform-point instruction is implemented; any other value fails to compile.
    static_assert(kInstruction == kTransformPoint);
    static_assert(kBones == 1 || kBones == 2 || kBones == 4);
    static_assert(kNormals || (!kTangents && !kFixedLayout), "tangents and the fixed layout come with normals");

    using Influence = typename InfluenceOf<kBones>::Type;
    const Influence* influences = static_cast<const Influence*>(info.influences);
    const Matrix4x4f* skin = info.skinMatrices;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    // In the fixed layout these constants replace the info fields, which ChooseLoop checks only
    // for copyOffset and copySize.
    const int normalOffset = kFixedLayout ? 12 : info.normalOffset;
    const int tangentOffset = info.tangentOffset;
    const int copyOffset = kFixedLayout ? 24 : info.copyOffset;
    // The copy size is rounded down to whole 4-byte words, so a copySize of 10 copies 8 bytes.
    const size_t copyBytes = kFixedLayout ? 8 : static_cast<size_t>(info.copySize / 4) * 4;

    // Input and output advance by their own strides, so the two buffers may lay vertices out
    // differently.
    for (int v = 0; v < info.vertexCount; ++v, in += info.inStride, out += info.outStride)
    {
        const Affine3x4 m = BlendMatrix<kBones>(skin, influences[v]);

        const Vector3f position = m.MultiplyPoint(LoadVector(in));
        StoreVector(out, position);
        // Only skinned positions widen the box.
        if constexpr (kBounds)
            box->Encapsulate(position);

        if constexpr (kNormals)
            StoreVector(out + normalOffset, NormalizeFast(m.MultiplyVector(LoadVector(in + normalOffset))));

        // Tangents are stored after this copy, so where the copied range covers the tangent bytes
        // the skinned values replace them.
        std::memcpy(out + copyOffset, in + copyOffset, copyBytes);

        if constexpr (kTangents)
        {
            StoreVector(out + tangentOffset, NormalizeFast(m.MultiplyVector(LoadVector(in + tangentOffset))));
            // The tangent's fourth float is copied unchanged, not transformed.
            std::memcpy(out + tangentOffset + 12, in + tangentOffset + 12, sizeof(float));
        }
    }
}

// Positions only; the rest of each vertex is copied.
template <int kInstruction, bool kBounds, int kBones, bool kNormals, bool kTangents, bool kFixedLayout>
void SkinGenericBlendVertex(SkinMeshInfo& info, MinMaxAABB* box)
{
    static_assert(!kNormals && !kTangents && !kFixedLayout);
    // Runs the general loop with normals, tangents and the fixed layout turned off.
    SkinGeneric<kInstruction, kBounds, kBones, false, false, false>(info, box);
}

using SkinLoop = void (*)(SkinMeshInfo&, MinMaxAABB*);

// Variants: 0 positions only; 1 + tangents + 2 * fixed layout with normals.
constexpr int kLoopVariants = 5;

template <bool kBounds, int kBones>
struct LoopVariants
{
    // Entries follow the variant number built in ChooseLoop: positions only, normals, normals with
    // tangents, then the same two with the fixed layout.
    static constexpr SkinLoop kLoops[kLoopVariants] = {
        &SkinGenericBlendVertex<kTransformPoint, kBounds, kBones, false, false, false>,
        &SkinGeneric<kTransformPoint, kBounds, kBones, true, false, false>,
        &SkinGeneric<kTransformPoint, kBounds, kBones, true, true, false>,
        &SkinGeneric<kTransformPoint, kBounds, kBones, true, false, true>,
        &SkinGeneric<kTransformPoint, kBounds, kBones, true, true, true>,
    };
};

template <bool kBounds>
constexpr const SkinLoop* kLoopsByBones[3] = {LoopVariants<kBounds, 1>::kLoops, LoopVariants<kBounds, 2>::kLoops,
                                              LoopVariants<kBounds, 4>::kLoops};

SkinLoop ChooseLoop(const SkinMeshInfo& info)
{
    int bonesSlot;
    switch (info.bonesPerVertex)
    {
    case 1: bonesSlot = 0; break;
    case 2: bonesSlot = 1; break;
    case 4: bonesSlot = 2; break;
    // Any other count has no loop; DeformSkinnedMesh then skips skinning and leaves the bounds
    // alone.
    default: return nullptr;
    }
    int variant = 0;
    if (info.skinNormals)
    {
        // The fixed layout is chosen only from the copy range: 8 bytes at offset 24.
        const bool fixedLayout = info.copyOffset == 24 && info.copySize == 8;
        // Normals with tangents and the fixed layout give 1 + 1 + 2 = 4; without skinned normals
        // the tangent and layout flags are ignored.
        variant = 1 + (info.skinTangents ? 1 : 0) + (fixedLayout ? 2 : 0);
    }
    // Loops with and without bounds are separate instantiations, so the per-vertex code never
    // tests for a box.
    const SkinLoop* loops = info.bounds != nullptr ? kLoopsByBones<true>[bonesSlot] : kLoopsByBones<false>[bonesSlot];
    return loops[variant];
}
} // namespace

void DeformSkinnedMesh(SkinMeshInfo info)
{
    // A negative bone count is treated as zero, so no matrices are built.
    const int boneCount = info.boneCount > 0 ? info.boneCount : 0;
    // The stack array is always declared; the heap vector is sized only when the bones exceed it.
    Matrix4x4f stackMatrices[kMaxStackSkinMatrices];
    std::vector<Matrix4x4f, Allocator<Matrix4x4f, AllocId::GeometryTemp>> heapMatrices;
    info.skinMatrices = stackMatrices;
    if (boneCount > kMaxStackSkinMatrices)
    {
        heapMatrices.resize(static_cast<size_t>(boneCount));
        info.skinMatrices = heapMatrices.data();
    }
    for (int i = 0; i < boneCount; ++i)
    {
        Matrix4x4f boneToLocal;
        // Each skin matrix composes worldToLocal, the bone's matrix and its bind pose, one product
        // after another.
        MultiplyMatrices4x4(info.worldToLocal, info.boneMatrices[i], boneToLocal);
        MultiplyMatrices4x4(boneToLocal, info.bindPoses[i], info.skinMatrices[i]);
    }

    // The box starts empty and stays invalid if no loop runs or no vertex is visited.
    MinMaxAABB box;
    if (SkinLoop loop = ChooseLoop(info))
        loop(info, &box);

    // An empty accumulator would store an inverted, infinite box.
    if (info.bounds != nullptr && box.IsValid())
        info.bounds->FromMinMaxAABB(box);
}

SkinLayoutOffsets CalculateSkinLayoutOffsets(uint32_t presentChannels, bool skinNormals, bool skinTangents)
{
    // Sums the vertex sizes of the present channels numbered below the given channel, giving that
    // channel's byte offset in the packed vertex.
    auto bytesBelow = [presentChannels](int channel) {
        int bytes = 0;
        for (int c = 0; c < channel; ++c)
            if ((presentChannels & (1U << c)) != 0)
                bytes += kChannelVertexSize[c];
        return bytes;
    };
    SkinLayoutOffsets offsets;
    offsets.normalOffset = bytesBelow(kShaderChannelNormal);
    offsets.tangentOffset = bytesBelow(kShaderChannelTangent);
    // The copied range starts at the normal channel and runs to the end of the vertex.
    offsets.copyOffset = offsets.normalOffset;
    offsets.copySize = bytesBelow(kShaderChannelCount) - offsets.normalOffset;
    if (skinNormals && (presentChannels & (1U << kShaderChannelNormal)) != 0)
    {
        // Skinned normals are written separately, so the range starts past them.
        offsets.copyOffset += kChannelVertexSize[kShaderChannelNormal];
        offsets.copySize -= kChannelVertexSize[kShaderChannelNormal];
    }
    if (skinTangents && (presentChannels & (1U << kShaderChannelTangent)) != 0)
        offsets.copySize -= kChannelVertexSize[kShaderChannelTangent];
    return offsets;
}

bool InfluencesFitBoneCount(const void* influences, int bonesPerVertex, int vertexCount, int boneCount)
{
    // A bone fits when it is not negative and lies below boneCount.
    auto fits = [boneCount](int32_t bone) { return bone >= 0 && bone < boneCount; };
    for (int v = 0; v < vertexCount; ++v)
    {
        bool ok = true;
        switch (bonesPerVertex)
        {
        // With one bone per vertex each influence is just the index.
        case 1: ok = fits(static_cast<const int32_t*>(influences)[v]); break;
        case 2:
        {
            const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(influences)[v];
            ok = fits(influence.boneIndex[0]) && fits(influence.boneIndex[1]);
            break;
        }
        case 4:
        {
            const BoneInfluence& influence = static_cast<const BoneInfluence*>(influences)[v];
            for (int32_t bone : influence.boneIndex)
                ok = ok && fits(bone);
            break;
        }
        // An unsupported bone count checks nothing, so every vertex passes.
        default: break;
        }
        if (!ok)
            return false;
    }
    return true;
}
