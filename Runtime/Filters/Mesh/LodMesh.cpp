/*
 * Handles the Mesh object's life cycle and change tracking. Construction leaves one empty submesh
 * and a vertex buffer object, and destruction notifies both user lists before releasing the
 * physics meshes and buffer. Loading runs in two steps: AwakeFromLoadThreaded mends the data and
 * cooks the collision streams the usage flags ask for, then AwakeFromLoad, on a threaded load,
 * turns those streams into shared physics meshes. Edits reach dependants through the two notify
 * methods, and module initialization registers the class and declares the four messages.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Mesh/MeshDevice.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/EndianSwap.h"

// The template is instantiated here so that the redirect members for Mesh are compiled in this
// file.
template class TransferRedirects<Mesh, NamedObject>;

// These are filled in by DeclareMessage in InitializeMeshModule.
MessageIdentifier kDidModifyMesh;
MessageIdentifier kDidModifyBounds;
MessageIdentifier kDidDeleteMesh;
MessageIdentifier kDidModifyValidity;

Mesh::Mesh(ObjectCreationMode mode)
    : TransferRedirects(mode), m_Use16BitIndices(1), m_MeshUsageFlags(0), m_LocalAABB(Vector3f::zero, Vector3f::zero),
      m_CollisionVertexCount(0), m_Owner(0), m_VBO(nullptr), m_SharedNxConvexMesh(nullptr), m_SharedNxMesh(nullptr),
      m_VBOChannels(0), m_MissingVBOChannels(0), m_VerticesDirty(true), m_IndicesDirty(true)
{
    m_SubMeshes.push_back(SubMesh());
    m_VBO = CreateMeshVBO();
}

Mesh::~Mesh()
{
    // Users are notified before anything is released, so their handlers run while the physics
    // meshes and buffer still exist.
    NotifyObjectUsers(kDidDeleteMesh);
    NotifyIntermediateUsers(kIntermediateMeshDeleted);

    PhysicsCookingServices& cooking = *GetEngineServices().physicsCooking;
    if (m_SharedNxMesh != nullptr)
        cooking.ReleaseTriangleMesh(*m_SharedNxMesh);
    if (m_SharedNxConvexMesh != nullptr)
        cooking.ReleaseConvexMesh(*m_SharedNxConvexMesh);

    DeleteMeshVBO(m_VBO);
    m_VBO = nullptr;

    m_ObjectUsers.clear();
    m_IntermediateUsers.clear();
}

int Mesh::GetClassID() const
{
    return GetClassIDStatic();
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The cached 2-bone and 1-bone skin forms are dropped on every load.
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    MendLoadedData();

    // Only a threaded load has streams to convert. Each stream is released once its physics mesh
    // is made, whether or not creation returned a mesh.
    if ((mode & kDidLoadThreaded) != 0)
    {
        PhysicsCookingServices& cooking = *GetEngineServices().physicsCooking;
        if (m_CookedTriangleMesh != nullptr)
        {
            m_SharedNxMesh = cooking.CreateTriangleMesh(*m_CookedTriangleMesh);
            m_CookedTriangleMesh.reset();
        }
        if (m_CookedConvexMesh != nullptr)
        {
            m_SharedNxConvexMesh = cooking.CreateConvexMesh(*m_CookedConvexMesh);
            m_CookedConvexMesh.reset();
        }
    }
}

void Mesh::AwakeFromLoadThreaded()
{
    // Loaded data is cooked only once mended; AwakeFromLoad's own pass then finds nothing left.
    MendLoadedData();
    // The stream is kept whether or not cooking succeeded.
    if ((m_MeshUsageFlags & kCookTriangleMesh) != 0)
    {
        m_CookedTriangleMesh = std::make_unique<CookedMeshData>();
        CreateTriangleMeshStream(this, false, Matrix4x4f(), kNoScaleTransform, *m_CookedTriangleMesh);
    }
    if ((m_MeshUsageFlags & kCookConvexMesh) != 0)
    {
        m_CookedConvexMesh = std::make_unique<CookedMeshData>();
        CreateTriangleMeshStream(this, true, Matrix4x4f(), kNoScaleTransform, *m_CookedConvexMesh);
    }
}

void Mesh::ByteSwapIndices()
{
    // This relies on m_Use16BitIndices having been read already, which Transfer does before the
    // index buffer; for example, 12 bytes of 16-bit indices are swapped as 6 values.
    const int indexSize = GetIndexSize();
    if (!m_IndexBuffer.empty())
        SwapEndianArray(m_IndexBuffer.data(), indexSize, static_cast<int>(m_IndexBuffer.size() / indexSize));
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    ListNode_* const root = &m_ObjectUsers.root();
    ListNode_* node = root->GetNext();
    while (node != root)
    {
        // A receiver may unlink its own node.
        ListNode_* const next = node->GetNext();
        // Nodes without an object are skipped, and each receiver gets its own empty MessageData.
        if (Object* user = static_cast<ListNode<Object>*>(node)->GetData())
        {
            MessageData data;
            Tavik::SendMessageDirect(*user, message, data);
        }
        node = next;
    }
}

void Mesh::NotifyIntermediateUsers(IntermediateNotify notify)
{
    // Values other than the two enumerators reach no user.
    if (notify != kIntermediateMeshDeleted && notify != kIntermediateBoundsChanged)
        return;
    ListNode_* const root = &m_IntermediateUsers.root();
    ListNode_* node = root->GetNext();
    while (node != root)
    {
        ListNode_* const next = node->GetNext();
        if (MeshIntermediateUser* user = static_cast<ListNode<MeshIntermediateUser>*>(node)->GetData())
        {
            if (notify == kIntermediateMeshDeleted)
                user->OnMeshDeleted();
            else
                user->OnMeshBoundsChanged();
        }
        node = next;
    }
}

void Mesh::SetChannelsDirty(bool vertices, bool indices)
{
    SetDirty();
    // The flags are ORed in, so a later call with false keeps an earlier change pending.
    m_VerticesDirty |= vertices;
    m_IndicesDirty |= indices;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SetDirty();
    // Bounds changes go to both lists, unlike channel changes, which reach only object users.
    NotifyObjectUsers(kDidModifyBounds);
    NotifyIntermediateUsers(kIntermediateBoundsChanged);
}

void LoadDeprecatedMeshData(Mesh& mesh, std::vector<DeprecatedLOD>& lods)
{
    // The old form is always 16-bit. The mesh is emptied first, so an empty lods list leaves it
    // with no submeshes at all.
    mesh.m_Use16BitIndices = 1;
    mesh.m_IndexBuffer.clear();
    mesh.m_SubMeshes.clear();
    if (lods.empty())
        return;

    // Only the first LOD is read, and each entry becomes the submesh with its own index.
    std::vector<DeprecatedMeshData>& entries = lods.front().m_MeshData;
    mesh.SetSubMeshCount(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const DeprecatedMeshData& entry = entries[i];
        // A face list wins over a strip; two faces flatten to six indices in face order.
        if (!entry.faces.empty())
        {
            std::vector<uint16_t> indices;
            indices.reserve(entry.faces.size() * 3);
            for (const Face& face : entry.faces)
                indices.insert(indices.end(), {face.v1, face.v2, face.v3});
            mesh.SetTrianglesComplex(indices.data(), static_cast<unsigned>(indices.size()), static_cast<unsigned>(i),
                                     Mesh::kIndices16Bit);
        }
        else
        {
            mesh.SetTrianglesComplex(entry.strips.data(), static_cast<unsigned>(entry.strips.size()),
                                     static_cast<unsigned>(i), Mesh::kIndices16Bit | Mesh::kTriangleStrip);
        }
    }
}

void Mesh::RegisterClass()
{
    RegisterClassWithBase<Mesh>("Mesh", false);
}

Object* Mesh::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Mesh>(mode);
}

void ForceInclude_Mesh()
{
}

namespace
{
void InitializeMeshModule()
{
    RegisterInitializeClassCallback(Mesh::GetClassIDStatic(), &Mesh::RegisterClass, nullptr, nullptr);
    DeclareMessage(kDidModifyValidity, "OnDidModifyMeshValidity", MessageIdentifier::kDontSendToScripts);
    DeclareMessage(kDidDeleteMesh, "OnDidModifyMeshDelete", MessageIdentifier::kDontSendToScripts);
    DeclareMessage(kDidModifyBounds, "OnDidModifyMeshBounds", MessageIdentifier::kDontSendToScripts);
    DeclareMessage(kDidModifyMesh, "OnDidModifyMesh", MessageIdentifier::kDontSendToScripts);
}

// This ties InitializeMeshModule to the module name LodMesh.
const ModuleInitializerRegistration gMeshModule("LodMesh", &InitializeMeshModule);
} // namespace
