#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Allocator.h"

#include <cstdint>
#include <vector>

// The element records of a mesh; their field order is the stored order.

template <class T>
using GeometryVector = std::vector<T, Allocator<T, AllocId::Geometry>>;

// Cooked collision data handed between the mesh and the physics kit.
using CookedMeshData = std::vector<uint8_t>;

// A range of the index buffer.
struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // Non-zero: the indices form one triangle strip.
    uint32_t isTriStrip = 0;
    // indexCount / 3 for a list; the non-degenerate triangles of a strip.
    uint32_t triangleCount = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(firstByte, "firstByte", "UInt32");
        transfer.TransferWithTypeString(indexCount, "indexCount", "UInt32");
        transfer.TransferWithTypeString(isTriStrip, "isTriStrip", "UInt32");
        transfer.TransferWithTypeString(triangleCount, "triangleCount", "UInt32");
    }
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};
};

// The first two bones of a BoneInfluence, their weights renormalised to sum 1.
struct BoneInfluence2
{
    float weight[2] = {0, 0};
    int32_t boneIndex[2] = {0, 0};
};

struct Tangent
{
    Vector3f normal;
    Vector3f tangent;
    float handedness = 0;
};

// A 32-bit value that the field tree names "UInt32" (a plain uint32_t is "unsigned int").
struct StoredUInt32
{
    uint32_t value = 0;
};

// Old stored form only.
struct Face
{
    uint16_t v1 = 0;
    uint16_t v2 = 0;
    uint16_t v3 = 0;

    static const char* GetTypeString() { return "Face"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v1, "v1");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
    }
};

struct DeprecatedMeshData
{
    std::vector<Face> faces;
    std::vector<uint16_t> strips;
    int32_t triangleCount = 0;

    static const char* GetTypeString() { return "MeshData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(faces, "faces");
        transfer.Transfer(strips, "strips");
        transfer.Transfer(triangleCount, "triangleCount");
    }
};

struct DeprecatedLOD
{
    std::vector<DeprecatedMeshData> m_MeshData;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MeshData, "m_MeshData");
    }
};

template <>
struct SerializeTraits<BoneInfluence> : ValueTypeSerializeTraits<BoneInfluence, 32, true>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.boneIndex[i], kBones[i]);
    }
};

template <>
struct SerializeTraits<Tangent> : ValueTypeSerializeTraits<Tangent, 28, true>
{
    static const char* GetTypeString() { return "Tangent"; }
    template <class TransferFunction>
    static void Transfer(Tangent& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.normal, "normal");
        transfer.Transfer(data.tangent, "tangent");
        transfer.Transfer(data.handedness, "handedness");
    }
};

template <>
struct SerializeTraits<StoredUInt32> : BasicSerializeTraits<StoredUInt32>
{
    static const char* GetTypeString() { return "UInt32"; }
};
