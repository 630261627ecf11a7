#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;
struct MeshRendererServices;

// Draws the mesh another component of its game object hands it (the mesh filter, the text mesh),
// one submesh per material. The queue draws with position and rotation only, so a scaled object
// draws a private copy of the mesh with the scale baked in, rebuilt only when the mesh or the
// scale changes.
class MeshRenderer : public TransferRedirects<MeshRenderer, Renderer>
{
public:
    using Super = Renderer;

    explicit MeshRenderer(ObjectCreationMode mode);
    ~MeshRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // BaseRenderer
    void Render(int subsetIndex) override;
    void GetLocalAABB(AABB& bounds) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    // Follows m_SharedMesh to the mesh it names now and listens to that mesh.
    void UpdateCachedMesh();

    // Message handlers.
    void OnTransformChanged(int mask);
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshModified() { m_ScaledMeshDirty = true; }

    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The copy with the scale baked in; null while the transform has no scale.
    Mesh* GetScaledMesh() const { return m_ScaledMesh; }

    static int GetClassIDStatic() { return 23; }
    static const char* GetTypeString() { return "MeshRenderer"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // The mesh to draw now: the scaled copy rebuilt or dropped first when flagged.
    Mesh* MeshToDraw();

    ListNode<Object> m_MeshUserNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    Mesh* m_ScaledMesh = nullptr;
    bool m_ScaledMeshDirty = true;
};

// Serves the engine's mesh-renderer slot (the mesh filter's way to its renderer).
MeshRendererServices& GetMeshRendererServices();
