/*
 * Builds a kit convex or triangle-mesh shape from the collider's Mesh and rebuilds it when the
 * mesh, the convex or smoothing switch, or the scale changes. Create checks the mesh size at the
 * scale and drops the old shape. It then takes the mesh's shared kit mesh when the Transform
 * carries no scale, or else cooks one of its own with the scale applied. While it has a kit mesh,
 * the collider is listed among the mesh's users, so a deleted mesh reaches Cleanup, which leaves
 * that list before the shape goes.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/EngineServices.h"

template class TransferRedirects<MeshCollider, Collider>;

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    // The deleted mesh's shape is released and the collider leaves its users list; m_Mesh itself
    // is left as it is.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}
} // namespace

MeshCollider::MeshCollider(ObjectCreationMode mode) : TransferRedirects(mode), m_MeshNode(this)
{
}

// Releases the shape (and with it a mesh cooked for this collider) even without a deactivation.
MeshCollider::~MeshCollider()
{
    MeshCollider::Cleanup();
}

int MeshCollider::GetClassID() const
{
    return GetClassIDStatic();
}

// The mesh's reach from its origin along each axis, which the world scale multiplies.
Vector3f MeshCollider::MeshReach(const Mesh& mesh)
{
    const AABB& bounds = mesh.GetBounds();
    // For example, a center of (-2, 0, 1) with extents (1, 1, 1) gives a reach of (3, 1, 2).
    return Abs(bounds.m_Center) + bounds.m_Extent;
}

bool MeshCollider::TakesMesh(const Mesh& mesh)
{
    return TakeOwnSize(MeshReach(mesh), "mesh '" + mesh.GetName() + "'");
}

// A scale the physics cannot take cooks at the last usable one; a mesh too large at every usable
// scale is refused and the shape made before stays.
void MeshCollider::Create()
{
    Mesh* mesh = m_Mesh;
    Vector3f cookScale;
    if (mesh != nullptr && QueryComponent<Transform>() != nullptr)
    {
        // cookScale is read further down only when a mesh and a Transform are present, which is
        // the case in which this branch sets it.
        cookScale = TakeShapeScale(MeshReach(*mesh));
        if (!TakesMesh(*mesh))
            return;
    }
    if (m_Shape != kit::kNoId)
        Cleanup();
    // Two or fewer triangle entries, or no vertices, give no shape, and the old shape is already
    // gone.
    if (mesh == nullptr || mesh->m_CollisionTriangles.size() <= 2 || mesh->m_CollisionVertexCount == 0 ||
        QueryComponent<Transform>() == nullptr)
        return;

    Matrix4x4f scale;
    int type = CalculateScaleOnlyTransform(*QueryComponent<Transform>(), scale);
    // When the usable scale differs from the world scale, it is forced into the matrix as
    // non-uniform, so the collider cooks its own mesh at that scale.
    if (cookScale != WorldScale(*this))
    {
        scale.SetScale(cookScale);
        type = kNonUniformScaleTransform;
    }
    void* kitMesh;
    // Only a transform with neither scale bit set uses the mesh's shared kit mesh.
    m_UsesSharedMesh = (type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0;
    if (m_UsesSharedMesh)
        kitMesh = m_Convex ? static_cast<void*>(mesh->GetSharedNxConvexMesh()) : mesh->GetSharedNxMesh();
    else
        kitMesh = CreateTriangleMesh(mesh, m_Convex, scale, static_cast<TransformType>(type));
    // With no kit mesh the collider ends with no shape and stays off the users list.
    if (kitMesh == nullptr)
        return;
    mesh->GetObjectUsers().push_back(m_MeshNode);

    kit::ShapeDesc desc;
    desc.type = m_Convex ? kit::kShapeConvex : kit::kShapeTriangleMesh;
    desc.convexMesh = m_Convex ? static_cast<NxConvexMesh*>(kitMesh) : nullptr;
    desc.triangleMesh = m_Convex ? nullptr : static_cast<NxTriangleMesh*>(kitMesh);
    desc.meshFlags = m_SmoothSphereCollisions ? uint32_t{kit::kMeshSmoothSphereCollisions} : 0U;
    FinalizeCreate(desc, false);
    // The shape holds its own reference: a mesh cooked for this collider goes with the shape.
    if (!m_UsesSharedMesh)
    {
        PhysicsCookingServices& cooking = *GetEngineServices().physicsCooking;
        if (m_Convex)
            cooking.ReleaseConvexMesh(*desc.convexMesh);
        else
            cooking.ReleaseTriangleMesh(*desc.triangleMesh);
    }
}

void MeshCollider::Cleanup()
{
    // Leaving the users list here serves the destructor, the deletion message and each rebuild in
    // Create alike.
    ListBase::RemoveNode(m_MeshNode);
    Super::Cleanup();
}

void MeshCollider::ScaleChanged()
{
    // A scale change rebuilds the whole shape, cooking anew at the new scale.
    Create();
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    const Mesh* given = mesh;
    // A mesh that fails the size check is not stored, so the previous mesh stays.
    if (given != nullptr && QueryComponent<Transform>() != nullptr && !TakesMesh(*given))
        return;
    SetDirty();
    m_Mesh = mesh;
    if (IsActive())
        Create();
}

void MeshCollider::SetConvex(bool convex)
{
    if (convex == m_Convex)
        return;
    m_Convex = convex;
    // Without a shape only the flag is stored, for the next Create to use.
    if (m_Shape != kit::kNoId)
        Create();
    SetDirty();
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    if (smooth == m_SmoothSphereCollisions)
        return;
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != kit::kNoId)
        Create();
    SetDirty();
}

void MeshCollider::Reset()
{
    Super::Reset();
    // Only an empty mesh field takes the MeshFilter's mesh; a mesh already set is kept.
    if (GetGameObjectPtr() != nullptr && m_Mesh.IsNull())
        if (const MeshFilter* filter = QueryComponent<MeshFilter>(); filter != nullptr && filter->GetSharedMesh() != m_Mesh)
        {
            m_Mesh = filter->GetSharedMesh();
            if (IsActive())
                Create();
        }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::RegisterClass()
{
    RegisterClassWithBase<MeshCollider>("MeshCollider", false);
}

void MeshCollider::InitializeClass()
{
    // The collider is told of Transform changes and of mesh deletions, the latter through
    // OnMeshDeleted.
    RegisterTransformHandler(GetClassIDStatic());
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, &OnMeshDeleted,
                                              kDidDeleteMesh.parameterClassName);
}

Object* MeshCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MeshCollider>(mode);
}

void ForceInclude_MeshCollider()
{
}

namespace
{
void InitializeMeshColliderModule()
{
    RegisterInitializeClassCallback(MeshCollider::GetClassIDStatic(), &MeshCollider::RegisterClass,
                                    &MeshCollider::InitializeClass, nullptr);
}

const ModuleInitializerRegistration gMeshColliderModule("MeshCollider", &InitializeMeshColliderModule);
} // namespace
