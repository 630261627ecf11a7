#pragma once

#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The first argument of the skinning loops: how positions are transformed (as points).
enum TransformInstruction
{
    kTransformPoint = 1,
};

// One deformation job: bones, influences and the interleaved source and destination vertices.
// Source and destination share one layout: the position first, then the other present channels.
struct SkinMeshInfo
{
    Matrix4x4f worldToLocal;
    // Local-to-world matrix of each bone, with scale.
    Matrix4x4f* boneMatrices = nullptr;
    // Mesh space to bone space, per bone.
    const Matrix4x4f* bindPoses = nullptr;
    // 1, 2 or 4; influences are int32_t, BoneInfluence2 or BoneInfluence records accordingly.
    int32_t bonesPerVertex = 0;
    const void* influences = nullptr;
    int32_t boneCount = 0;
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int32_t inStride = 0;
    int32_t outStride = 0;
    // The block moved unchanged, as whole 32-bit words.
    int32_t copyOffset = 0;
    int32_t copySize = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool skinNormals = false;
    // Only acted on together with skinNormals.
    bool skinTangents = false;
    bool writesToVBO = false;
    // Receives the local bounds of the deformed positions; null: no bounds.
    AABB* bounds = nullptr;
    int32_t vertexCount = 0;
    // Working array of the composed skinning matrices, set by DeformSkinnedMesh.
    Matrix4x4f* skinMatrices = nullptr;
};

// Deforms info.vertexCount vertices; stores the bounds when asked and at least one position was
// deformed. Bone indices must be below info.boneCount (the caller checks the influences).
void DeformSkinnedMesh(SkinMeshInfo info);

// The copied block and the normal and tangent offsets of a layout holding the channels of
// presentChannels (vertex-channel mask bits) in bit order; the tangent, when deformed, is left out
// of the copy.
struct SkinLayoutOffsets
{
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    int32_t copyOffset = 0;
    int32_t copySize = 0;
};
SkinLayoutOffsets CalculateSkinLayoutOffsets(uint32_t presentChannels, bool skinNormals, bool skinTangents);

// Whether every influence of vertexCount vertices in the form for bonesPerVertex names a bone below
// boneCount.
bool InfluencesFitBoneCount(const void* influences, int bonesPerVertex, int vertexCount, int boneCount);
