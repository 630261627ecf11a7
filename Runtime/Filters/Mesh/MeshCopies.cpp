/*
 * Copies meshes in two ways. CopyMesh bakes a transform into a copy of the geometry.
 * Mesh::GetInstantiatedMesh gives an owner a private mesh, made once and recognised afterwards by
 * the owner's instance ID stored in m_Owner.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshReport.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/TransferUtility.h"

void CopyMesh(const Mesh& source, const Matrix4x4f& matrix, Mesh& target)
{
    // The target always ends with the source's vertex count, even when that count is zero.
    // Positions go through the full 3x4 transform, so translation applies.
    target.m_Vertices.resize(source.m_Vertices.size());
    if (!source.m_Vertices.empty())
        TransformPoints3x4(matrix, source.m_Vertices.data(), target.m_Vertices.data(),
                           static_cast<int>(source.m_Vertices.size()));

    // Directions use the inverse transpose of the 3x3 part, so normals stay perpendicular to
    // surfaces under non-uniform scale. NormalizeSafe then removes the scale from their length.
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    target.m_TangentSpace.resize(source.m_TangentSpace.size());
    for (size_t i = 0; i < source.m_TangentSpace.size(); ++i)
    {
        const Tangent& from = source.m_TangentSpace[i];
        Tangent& to = target.m_TangentSpace[i];
        to.normal = NormalizeSafe(normalMatrix.MultiplyVector3(from.normal));
        to.tangent = NormalizeSafe(normalMatrix.MultiplyVector3(from.tangent));
        to.handedness = from.handedness;
    }

    target.m_Use16BitIndices = source.m_Use16BitIndices;
    target.m_IndexBuffer = source.m_IndexBuffer;
    target.m_SubMeshes = source.m_SubMeshes;
    target.m_Skin = source.m_Skin;
    target.m_UV = source.m_UV;
    target.m_UV1 = source.m_UV1;
    target.m_Colors = source.m_Colors;
    target.m_LocalAABB = source.m_LocalAABB;
    target.m_CollisionVertexCount = source.m_CollisionVertexCount;
    target.m_CollisionTriangles = source.m_CollisionTriangles;
    // Both vertex and index channels are marked dirty because all of them were replaced.
    target.SetChannelsDirty(true, true);
}

Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    // A mesh already stamped with this owner's ID is its own copy and is handed back, so repeated
    // calls make only one copy.
    if (mesh != nullptr && mesh->m_Owner == owner.GetInstanceID())
        return mesh;
    // In edit mode the warning is only reported; the copy below is still made.
    if (!IsWorldPlaying())
        ReportMeshError("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                        "Please use MeshFilter.sharedMesh instead.",
                        &owner);

    auto* instance = new Mesh(kCreateObjectDefault);
    if (mesh != nullptr)
    {
        CopySerialized(*mesh, *instance);
        instance->SetName(mesh->GetName() + " Instance");
    }
    else
    {
        // With no source mesh, the owner gets an empty mesh named after itself.
        instance->SetName(owner.GetName());
    }
    instance->m_Owner = owner.GetInstanceID();
    return instance;
}
