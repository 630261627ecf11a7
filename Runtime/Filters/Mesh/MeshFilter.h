#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

// The component that says which mesh its game object shows; it passes the mesh on to the game
// object's mesh renderer and mesh particle emitter.
class MeshFilter : public TransferRedirects<MeshFilter, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit MeshFilter(ObjectCreationMode mode);
    ~MeshFilter() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 0x802);
    }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the reference and hands it to the renderer and emitter, even when they hold it already.
    void SetSharedMesh(PPtr<Mesh> mesh);
    void SetInstantiatedMesh(Mesh* mesh);
    // The filter's private copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    // Hands the mesh to the renderer and emitter whose mesh differs.
    void AssignMeshToRenderer();

    static int GetClassIDStatic() { return 33; }
    static const char* GetTypeString() { return "MeshFilter"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    PPtr<Mesh> m_Mesh;
};

void ForceInclude_MeshFilter();
