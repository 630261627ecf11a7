#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class VBO;
struct VertexBufferData;
class NxTriangleMesh;
class NxConvexMesh;

extern MessageIdentifier kDidModifyMesh;
extern MessageIdentifier kDidModifyBounds;
extern MessageIdentifier kDidDeleteMesh;
extern MessageIdentifier kDidModifyValidity;

// What a one-frame renderer drawing a mesh hears from it.
class MeshIntermediateUser
{
public:
    virtual void OnMeshDeleted() = 0;
    virtual void OnMeshBoundsChanged() = 0;

protected:
    ~MeshIntermediateUser() = default;
};

// The geometry asset: one index buffer divided into submeshes, per-vertex channels, bind poses,
// local bounds and the triangle list for collision cooking.
class Mesh : public TransferRedirects<Mesh, NamedObject>
{
public:
    using Super = NamedObject;
    using IndexContainer = GeometryVector<uint8_t>;
    using SubMeshContainer = GeometryVector<SubMesh>;
    using CollisionTriangleContainer = GeometryVector<uint32_t>;

    enum IntermediateNotify
    {
        kIntermediateMeshDeleted = 0,
        kIntermediateBoundsChanged = 1,
    };

    // Flags of SetTrianglesComplex.
    enum TriangleFlags
    {
        kIndices16Bit = 1,
        kTriangleStrip = 2,
        kRebuildCollisionTriangles = 4,
    };

    // Usage flags: cook collision meshes when the mesh is prepared after loading.
    enum UsageFlags
    {
        kCookConvexMesh = 2,
        kCookTriangleMesh = 4,
    };

    explicit Mesh(ObjectCreationMode mode);
    ~Mesh() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static int GetClassIDStatic() { return 43; }
    static const char* GetTypeString() { return "Mesh"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    // Change tracking.
    void NotifyObjectUsers(const MessageIdentifier& message);
    void NotifyIntermediateUsers(IntermediateNotify notify);
    void SetChannelsDirty(bool vertices, bool indices);
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }
    List<ListNode<Object>>& GetObjectUsers() { return m_ObjectUsers; }
    List<ListNode<MeshIntermediateUser>>& GetIntermediateUsers() { return m_IntermediateUsers; }

    // Vertex channels; false (with a logged message) leaves the mesh unchanged.
    bool SetVertices(const Vector3f* positions, unsigned count);
    bool SetUV(const Vector2f* uv, int count);
    bool SetUV1(const Vector2f* uv, int count);
    bool SetColors(const ColorRGBAf* colors, int count);
    bool SetNormals(const Vector3f* normals, int count);
    // Four floats per vertex: tangent x, y, z and handedness.
    bool SetTangents(const float* tangents, int count);
    bool SetBoneWeights(const BoneInfluence* weights, int count);
    void SetBindposes(const Matrix4x4f* poses, int count);
    void Clear();

    // Triangles and submeshes.
    bool SetTrianglesComplex(const void* indices, unsigned count, unsigned submesh, int flags);
    bool SetTriangles(const uint16_t* indices, unsigned count, unsigned submesh, bool strip);
    bool SetTriangles(const uint32_t* indices, unsigned count, unsigned submesh, bool strip);
    void SetSubMeshCount(int count);
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    unsigned GetTotalndexCount() const;
    int GetIndexSize() const { return m_Use16BitIndices != 0 ? 2 : 4; }
    // No range check; callers check m_Use16BitIndices first.
    uint16_t* GetSubMeshBuffer16(int submesh);
    bool ValidateVertexCount(unsigned vertexCount, const void* indices, unsigned count, int flags) const;

    void AppendTriangles(TemporaryIndexContainer& triangles, unsigned submesh) const;
    void GetTriangles(TemporaryIndexContainer& triangles, unsigned submesh) const;
    void GetTriangles(TemporaryIndexContainer& triangles) const;
    bool ExtractTriangle(unsigned long n, unsigned long* out) const;
    void GetStrips(TemporaryIndexContainer& strips, unsigned submesh) const;
    void Optimize();
    void RebuildCollisionTriangles();

    // Derived data.
    void RecalculateBounds();
    void RecalculateNormals();
    // The first record of the 4-, 2- or 1-bone form; null without skin.
    const void* GetSkinInfluence(int bonesPerVertex);

    // Vertex buffers, copies and collision meshes.
    void GetVertexBufferData(VertexBufferData& out, unsigned long channels, unsigned long& missing);
    bool CopyToVBO(unsigned long channels, unsigned long& missing, VBO& target);
    VBO* GetSharedVBO(unsigned long channels, unsigned long& missing);
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
    NxConvexMesh* GetSharedNxConvexMesh();
    NxTriangleMesh* GetSharedNxMesh();

    // Whether the index buffer can be drawn: 16-bit indices (the device draws no others).
    bool HasDrawableIndices() const { return m_Use16BitIndices != 0; }

    void ByteSwapIndices();
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }

    // Stored data, read directly by other systems.
    int32_t m_Use16BitIndices;
    int32_t m_MeshUsageFlags;
    IndexContainer m_IndexBuffer;
    SubMeshContainer m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    GeometryVector<Vector3f> m_Vertices;
    GeometryVector<BoneInfluence> m_Skin;
    GeometryVector<BoneInfluence2> m_CachedSkin2;
    GeometryVector<int32_t> m_CachedSkin1;
    GeometryVector<Vector2f> m_UV;
    GeometryVector<Vector2f> m_UV1;
    GeometryVector<ColorRGBA32> m_Colors;
    GeometryVector<Tangent> m_TangentSpace;
    AABB m_LocalAABB;
    int32_t m_CollisionVertexCount;
    CollisionTriangleContainer m_CollisionTriangles;
    int32_t m_Owner;

private:
    friend bool CreateTriangleMeshStream(Mesh*, bool, const Matrix4x4f&, TransformType, CookedMeshData&);
    friend void CopyMesh(const Mesh& source, const Matrix4x4f& matrix, Mesh& target);

    // Logs and drops stored parts that would be read out of bounds; converts 4-byte indices.
    void MendLoadedData();

    List<ListNode<Object>> m_ObjectUsers;
    List<ListNode<MeshIntermediateUser>> m_IntermediateUsers;
    VBO* m_VBO;
    NxConvexMesh* m_SharedNxConvexMesh;
    NxTriangleMesh* m_SharedNxMesh;
    // Cooked by AwakeFromLoadThreaded, turned into physics meshes by AwakeFromLoad.
    std::unique_ptr<CookedMeshData> m_CookedConvexMesh;
    std::unique_ptr<CookedMeshData> m_CookedTriangleMesh;
    uint32_t m_VBOChannels;
    uint32_t m_MissingVBOChannels;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
};

// Converts the old stored form (one list of faces or one strip per submesh of the first LOD).
void LoadDeprecatedMeshData(Mesh& mesh, std::vector<DeprecatedLOD>& lods);

// A transformed copy: positions by the whole matrix, normals and tangents by its inverse transpose.
void CopyMesh(const Mesh& source, const Matrix4x4f& matrix, Mesh& target);

// Cooks the collision triangles into data for the physics kit; false without enough triangles or
// when the kit cannot cook.
bool CreateTriangleMeshStream(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type,
                              CookedMeshData& stream);
// The kit's convex (NxConvexMesh*) or triangle (NxTriangleMesh*) mesh, owned by the caller; null on failure.
void* CreateTriangleMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type);

void ForceInclude_Mesh();

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    transfer.Transfer(m_Use16BitIndices, "m_Use16BitIndices", 1);
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", 1);
    if (transfer.IsReading() && transfer.ConvertEndianess())
        ByteSwapIndices();
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_Vertices, "m_Vertices", 1);
    transfer.Transfer(m_Skin, "m_Skin", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
    transfer.Transfer(m_UV, "m_UV", 1);
    transfer.Transfer(m_UV1, "m_UV1", 1);
    transfer.Transfer(m_TangentSpace, "m_TangentSpace", 1);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_Colors, "m_Colors", 1);
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        // The field tree names the elements "UInt32"; every other kind reads and writes plain 32-bit values.
        GeometryVector<StoredUInt32> shape;
        transfer.Transfer(shape, "m_CollisionTriangles", 1);
    }
    else
    {
        transfer.Transfer(m_CollisionTriangles, "m_CollisionTriangles", 1);
    }
    transfer.Transfer(m_CollisionVertexCount, "m_CollisionVertexCount", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);

    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsOldVersion(1))
        {
            std::vector<DeprecatedLOD> lods;
            transfer.Transfer(lods, "m_LODData");
            LoadDeprecatedMeshData(*this, lods);
        }
    }
}
