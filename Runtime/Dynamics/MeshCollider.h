#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;

// A collider shaped by a Mesh: its convex hull or its triangle surface. Unscaled colliders share
// the mesh's cached kit mesh; a scaled one cooks its own with the scale baked into the points.
class MeshCollider : public TransferRedirects<MeshCollider, Collider>
{
public:
    using Super = Collider;

    explicit MeshCollider(ObjectCreationMode mode);
    ~MeshCollider() override;

    int GetClassID() const override;
    void Reset() override;
    void Create() override;
    void Cleanup() override;
    void ScaleChanged() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the shape uses the mesh's cached kit mesh rather than one of the collider's own.
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }

    static int GetClassIDStatic() { return 64; }
    static const char* GetTypeString() { return "MeshCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    static Vector3f MeshReach(const Mesh& mesh);
    // The size check of a mesh given to the collider (TakeOwnSize).
    bool TakesMesh(const Mesh& mesh);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_UsesSharedMesh = false;
    PPtr<Mesh> m_Mesh;
    // Membership in the mesh's users, which hear of its deletion.
    ListNode<Object> m_MeshNode;
};

void ForceInclude_MeshCollider();
