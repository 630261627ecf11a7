/*
 * Keeps a mesh reference on a game object's component. It pushes that mesh's instance ID to the
 * game object's mesh renderer and mesh particle emitter, which are found by class ID and reached
 * through the engine services. The push happens after load, when a component is added to the game
 * object, and whenever the mesh is set. GetInstantiatedMesh swaps in an owned copy through the
 * same path. Registration runs from a static module initializer, which registers the class
 * callbacks, the renaming of stored fields and the add-component message handler.
 */
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/EngineServices.h"

template class TransferRedirects<MeshFilter, Tavik::Component>;

namespace
{
constexpr int kMeshRendererClassID = 23;
constexpr int kMeshParticleEmitterClassID = 87;

// A filter that is not yet on a game object finds no component, so callers skip the push.
Tavik::Component* FindComponent(const Tavik::GameObject* gameObject, int classID)
{
    return gameObject != nullptr ? gameObject->QueryComponentImplementation(classID) : nullptr;
}

// Runs on the filter whenever a component is added to its game object, so a renderer or emitter
// added later still receives the mesh.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

MeshFilter::MeshFilter(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

MeshFilter::~MeshFilter() = default;

int MeshFilter::GetClassID() const
{
    return GetClassIDStatic();
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // After loading, the renderer and emitter are brought in line with the stored reference.
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    EngineServices& services = GetEngineServices();
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (Tavik::Component* renderer = FindComponent(gameObject, kMeshRendererClassID))
        services.meshRenderers->SetRendererSharedMesh(*renderer, m_Mesh.GetInstanceID());
    if (Tavik::Component* emitter = FindComponent(gameObject, kMeshParticleEmitterClassID))
        services.particles->SetEmitterMesh(*emitter, m_Mesh.GetInstanceID());
    SetDirty();
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    // The copy is owned by this filter. From the second call on, the returned mesh is the stored
    // one and nothing is reassigned.
    Mesh* mesh = Mesh::GetInstantiatedMesh(m_Mesh, *this);
    // A freshly made copy is stored and pushed to the renderer and emitter.
    if (mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    EngineServices& services = GetEngineServices();
    const int32_t mesh = m_Mesh.GetInstanceID();
    Tavik::Component* renderer = FindComponent(gameObject, kMeshRendererClassID);
    // Compares first, so a renderer or emitter that already shows this mesh is not set again.
    if (renderer != nullptr && services.meshRenderers->GetRendererSharedMesh(*renderer) != mesh)
        services.meshRenderers->SetRendererSharedMesh(*renderer, mesh);
    Tavik::Component* emitter = FindComponent(gameObject, kMeshParticleEmitterClassID);
    if (emitter != nullptr && services.particles->GetEmitterMesh(*emitter) != mesh)
        services.particles->SetEmitterMesh(*emitter, mesh);
}

void MeshFilter::RegisterClass()
{
    RegisterClassWithBase<MeshFilter>("MeshFilter", false);
}

void MeshFilter::InitializeClass()
{
    // Stored data that names the field m_LodMesh, or its type PPtr<LodMesh>, is read into m_Mesh.
    SafeBinaryRead::RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    SafeBinaryRead::RegisterAllowTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), Tavik::kDidAddComponent, &OnDidAddComponent,
                                              Tavik::kDidAddComponent.parameterClassName);
}

void MeshFilter::CleanupClass()
{
}

Object* MeshFilter::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MeshFilter>(mode);
}

void ForceInclude_MeshFilter()
{
}

namespace
{
void InitializeMeshFilterModule()
{
    RegisterInitializeClassCallback(MeshFilter::GetClassIDStatic(), &MeshFilter::RegisterClass,
                                    &MeshFilter::InitializeClass, &MeshFilter::CleanupClass);
}

// Constructing this object during static initialization registers the module under its name.
const ModuleInitializerRegistration gMeshFilterModule("MeshFilter", &InitializeMeshFilterModule);
} // namespace
