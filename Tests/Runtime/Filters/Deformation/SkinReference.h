/*
 * Shared helpers for the skinning tests and the benchmark. ReferenceSkin is a plain loop that
 * first builds worldToLocal * bone * bindPose for every bone, then for each vertex blends whole
 * 4x4 matrices, transforms the position and optionally the normal and tangent, copies the
 * remaining bytes and grows a box for the bounds. RandomSkinnedMesh builds the same data from the
 * same seed every time, with influences in the one-, two- and four-bone forms derived from one
 * draw, and Job wraps it in a SkinMeshInfo that points into the mesh's vectors, so the mesh must
 * outlive the job.
 */
#pragma once

#include "Runtime/Filters/Deformation/SkinGeneric.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// A plain skinning loop that tests its options for every vertex and blends whole 4x4 matrices: the
// yardstick for the specialised loops in tests and benchmarks.
inline void ReferenceSkin(const SkinMeshInfo& info)
{
    // One skinning matrix per bone, kept on the heap whatever the bone count.
    std::vector<Matrix4x4f> skin(static_cast<size_t>(info.boneCount));
    for (int i = 0; i < info.boneCount; ++i)
        skin[i] = info.worldToLocal * info.boneMatrices[i] * info.bindPoses[i];

    MinMaxAABB box;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        int bones[4] = {};
        float weights[4] = {};
        int count = 0;
        // Any other bones-per-vertex value leaves count at 0, so the vertex is skipped and its
        // output bytes are left as they were.
        if (info.bonesPerVertex == 1)
        {
            bones[0] = static_cast<const int32_t*>(info.influences)[v];
            weights[0] = 1.0F;
            count = 1;
        }
        else if (info.bonesPerVertex == 2)
        {
            const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(info.influences)[v];
            // Slot 1 is read before slot 0 (and then 2 and 3 follow for four bones), which fixes
            // the order in which the weighted matrices are added and so the rounding of the sums.
            bones[0] = influence.boneIndex[1];
            weights[0] = influence.weight[1];
            bones[1] = influence.boneIndex[0];
            weights[1] = influence.weight[0];
            count = 2;
        }
        else if (info.bonesPerVertex == 4)
        {
            const BoneInfluence& influence = static_cast<const BoneInfluence*>(info.influences)[v];
            const int order[4] = {1, 0, 2, 3};
            for (int k = 0; k < 4; ++k)
            {
                bones[k] = influence.boneIndex[order[k]];
                weights[k] = influence.weight[order[k]];
            }
            count = 4;
        }
        if (count == 0)
            continue;

        Matrix4x4f blended;
        for (int e = 0; e < 16; ++e)
        {
            // Every one of the 16 elements is blended; the weights are used as given, not
            // renormalised.
            blended.m_Data[e] = weights[0] * skin[bones[0]].m_Data[e];
            for (int k = 1; k < count; ++k)
                blended.m_Data[e] = blended.m_Data[e] + weights[k] * skin[bones[k]].m_Data[e];
        }

        const uint8_t* in = static_cast<const uint8_t*>(info.inVertices) + static_cast<ptrdiff_t>(v) * info.inStride;
        uint8_t* out = static_cast<uint8_t*>(info.outVertices) + static_cast<ptrdiff_t>(v) * info.outStride;
        // Loads and stores go through memcpy because a vertex may start at any byte offset the
        // stride allows.
        auto load = [](const uint8_t* at) {
            Vector3f value;
            std::memcpy(&value, at, sizeof(value));
            return value;
        };
        auto store = [](uint8_t* at, const Vector3f& value) { std::memcpy(at, &value, sizeof(value)); };
        auto normalise = [](const Vector3f& value) {
            const float squared = Dot(value, value);
            // A zero vector stays zero instead of dividing by zero; (0, 15, 0) becomes (0, 1, 0).
            return squared == 0.0F ? Vector3f::zero : value * (1.0F / std::sqrt(squared));
        };

        const Vector3f position = blended.MultiplyPoint3(load(in));
        store(out, position);
        if (info.bounds != nullptr)
            box.Encapsulate(position);
        if (info.skinNormals)
            store(out + info.normalOffset, normalise(blended.MultiplyVector3(load(in + info.normalOffset))));
        // Copies copySize / 4 whole words, so any bytes past a multiple of 4 are not copied.
        for (int word = 0; word < info.copySize / 4; ++word)
            std::memcpy(out + info.copyOffset + word * 4, in + info.copyOffset + word * 4, 4);
        // Tangents are skinned only together with normals; their fourth float is copied unchanged.
        if (info.skinNormals && info.skinTangents)
        {
            store(out + info.tangentOffset, normalise(blended.MultiplyVector3(load(in + info.tangentOffset))));
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
        }
    }
    // The bounds are written only when some vertex was processed, that is with vertices and a
    // supported bones-per-vertex value; otherwise the caller's box is left alone.
    if (info.bounds != nullptr && info.vertexCount > 0 &&
        (info.bonesPerVertex == 1 || info.bonesPerVertex == 2 || info.bonesPerVertex == 4))
        info.bounds->FromMinMaxAABB(box);
}

// A random skinned mesh: bones with rotation, translation and scale, weights summing to 1, and
// interleaved vertices of random bytes with finite floats where the loops read floats.
struct RandomSkinnedMesh
{
    // One bone matrix and one bind pose per bone, and one influence per vertex in each form.
    std::vector<Matrix4x4f> boneMatrices;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<BoneInfluence> influences4;
    std::vector<BoneInfluence2> influences2;
    std::vector<int32_t> influences1;
    std::vector<uint8_t> vertices;
    int stride = 0;
    int vertexCount = 0;

    RandomSkinnedMesh(int bones, int vertexCountIn, int strideIn, uint32_t seed)
        : stride(strideIn), vertexCount(vertexCountIn)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
        std::uniform_real_distribution<float> positive(0.5F, 2.0F);
        // Indices are drawn from 0 to bones - 1, so bones must be at least 1.
        std::uniform_int_distribution<int32_t> bone(0, bones - 1);
        auto randomMatrix = [&] {
            // The w part is at least 1.5, so the quaternion is never close to zero before it is
            // normalised.
            Quaternionf rotation(unit(random), unit(random), unit(random), 1.0F + positive(random));
            rotation = NormalizeSafe(rotation);
            Matrix4x4f m;
            m.SetTRS(Vector3f(unit(random) * 5, unit(random) * 5, unit(random) * 5), rotation,
                     Vector3f(positive(random), positive(random), positive(random)));
            return m;
        };
        for (int i = 0; i < bones; ++i)
        {
            boneMatrices.push_back(randomMatrix());
            bindPoses.push_back(randomMatrix());
        }
        for (int v = 0; v < vertexCount; ++v)
        {
            BoneInfluence influence;
            float sum = 0;
            for (int k = 0; k < 4; ++k)
            {
                influence.boneIndex[k] = bone(random);
                influence.weight[k] = positive(random);
                sum += influence.weight[k];
            }
            // Each weight is drawn from 0.5 to 2, so after dividing by the sum the four weights
            // are positive and add up to 1.
            for (float& weight : influence.weight)
                weight /= sum;
            influences4.push_back(influence);
            // The two-bone form renormalises the first two weights; the one-bone form keeps only
            // the first index, with an implied weight of 1.
            const float pair = influence.weight[0] + influence.weight[1];
            influences2.push_back(BoneInfluence2{{influence.weight[0] / pair, influence.weight[1] / pair},
                                                 {influence.boneIndex[0], influence.boneIndex[1]}});
            influences1.push_back(influence.boneIndex[0]);
        }
        vertices.resize(static_cast<size_t>(vertexCount) * stride);
        // Every whole 4-byte word gets a float from -10 to 10, so any channel read as floats is
        // finite; bytes past the last whole word stay zero.
        for (size_t i = 0; i + 4 <= vertices.size(); i += 4)
        {
            const float value = unit(random) * 10.0F;
            std::memcpy(&vertices[i], &value, 4);
        }
    }

    const void* Influences(int bonesPerVertex) const
    {
        if (bonesPerVertex == 4)
            return influences4.data();
        if (bonesPerVertex == 2)
            return influences2.data();
        // Any value other than 4 or 2 gets the one-bone indices.
        return influences1.data();
    }

    // A job over all vertices of the mesh, into output (which must hold vertexCount * stride bytes).
    SkinMeshInfo Job(int bonesPerVertex, uint8_t* output) const
    {
        SkinMeshInfo info;
        // A translation that is not the identity, so its place in the matrix product is exercised.
        info.worldToLocal.SetTranslate(Vector3f(0.5F, -1.0F, 2.0F));
        // The field takes a non-const pointer.
        info.boneMatrices = const_cast<Matrix4x4f*>(boneMatrices.data());
        info.bindPoses = bindPoses.data();
        info.boneCount = static_cast<int>(boneMatrices.size());
        info.bonesPerVertex = bonesPerVertex;
        info.influences = Influences(bonesPerVertex);
        info.inVertices = vertices.data();
        info.outVertices = output;
        info.inStride = stride;
        info.outStride = stride;
        info.vertexCount = vertexCount;
        return info;
    }
};
