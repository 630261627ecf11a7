/*
 * Tests how a MeshFilter passes its mesh reference to a MeshRenderer and a MeshParticleEmitter on
 * the same game object, and how an old stored filter loads. The fixture installs
 * RecordingMeshUsers as the engine's particle services, so every emitter mesh assignment is stored
 * in a map and counted. SetUp makes a fresh game object for each test. Add attaches components to
 * that game object, and OwnMesh creates meshes listed in m_Owned for TearDown to destroy. Tests
 * zero `sets` right before the step whose assignments they count.
 */
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <map>

namespace
{
using Tavik::Component;
using Tavik::GameObject;

// The mesh references handed to the emitters, and how often they were set.
struct RecordingMeshUsers final : ParticleServices
{
    // Keyed by the emitter's address. operator[] inserts 0 for an emitter that was never set, so a
    // lookup of such an emitter reads instance ID 0.
    std::map<Component*, int32_t> meshes;
    // Counts every Set call, including one that stores the value the emitter already holds.
    int sets = 0;

    // Goes through Set so that emitter assignments are both stored and counted.
    void SetEmitterMesh(Component& emitter, int32_t mesh) override { Set(emitter, mesh); }
    int32_t GetEmitterMesh(Component& emitter) override { return meshes[&emitter]; }
    void Set(Component& user, int32_t mesh)
    {
        meshes[&user] = mesh;
        ++sets;
    }

    void UpdateAllParticleSystems() override {}
};

class MeshFilterTest : public ::testing::Test
{
protected:
    // The particle services pointer is set before any emitter is added, so each component in the
    // test talks to the recorder.
    void SetUp() override
    {
        EnsureMeshTestClasses();
        GetEngineServices().particles = &m_Users;
        m_GameObject = new GameObject(kCreateObjectDefault);
        m_GameObject->Reset();
    }
    // The game object goes first, then each mesh in m_Owned, including instantiated meshes that
    // tests push there.
    void TearDown() override
    {
        DestroyObject(m_GameObject);
        for (Object* object : m_Owned)
            DestroyObject(object);
    }
    // Creates the component with default flags and attaches it. Tests never delete it themselves;
    // TearDown only destroys the game object and m_Owned.
    template <class T>
    T& Add()
    {
        auto* component = new T(kCreateObjectDefault);
        m_GameObject->AddComponent(*component);
        return *component;
    }
    // Listing the mesh in m_Owned is what makes TearDown destroy it.
    Mesh& OwnMesh(const char* name)
    {
        auto* mesh = new Mesh(kCreateObjectDefault);
        mesh->SetName(name);
        m_Owned.push_back(mesh);
        return *mesh;
    }

    ScopedEngineServices m_SavedServices;
    RecordingMeshUsers m_Users;
    GameObject* m_GameObject = nullptr;
    std::vector<Object*> m_Owned;
};

// The filter, renderer and emitter all exist before SetSharedMesh, so the mesh is pushed to each
// of them directly.
TEST_F(MeshFilterTest, SetSharedMeshHandsTheMeshToRendererAndEmitter)
{
    auto& filter = Add<MeshFilter>();
    auto& renderer = Add<MeshRenderer>();
    auto& emitter = Add<MeshParticleEmitter>();
    Mesh& mesh = OwnMesh("shared");
    // Discards assignments made while the components were being added.
    m_Users.sets = 0;
    filter.SetSharedMesh(&mesh);
    EXPECT_EQ(filter.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
    EXPECT_EQ(m_Users.meshes[&emitter], mesh.GetInstanceID());
    // Passed on even when they hold it already.
    filter.SetSharedMesh(&mesh);
    // Two: one emitter assignment for each SetSharedMesh call, even though the second call passes
    // the same mesh.
    EXPECT_EQ(m_Users.sets, 2);

    // A null instantiated mesh clears the filter's reference, the renderer's reference and cached
    // pointer, and gives the emitter instance ID 0.
    filter.SetInstantiatedMesh(nullptr);
    EXPECT_TRUE(filter.GetSharedMesh().IsNull());
    EXPECT_TRUE(renderer.GetSharedMesh().IsNull());
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    EXPECT_EQ(m_Users.meshes[&emitter], 0);
}

TEST_F(MeshFilterTest, AComponentAddedLaterReceivesTheMeshThroughTheMessageHandler)
{
    auto& filter = Add<MeshFilter>();
    Mesh& mesh = OwnMesh("shared");
    filter.SetSharedMesh(&mesh);
    m_Users.sets = 0;
    auto& renderer = Add<MeshRenderer>();
    auto& emitter = Add<MeshParticleEmitter>();
    EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
    EXPECT_EQ(m_Users.meshes[&emitter], mesh.GetInstanceID());
    // Only the emitter's assignment on being added is counted, because the counter was zeroed
    // after SetSharedMesh.
    EXPECT_EQ(m_Users.sets, 1);
    // Users that already hold the mesh are left alone.
    filter.AssignMeshToRenderer();
    EXPECT_EQ(m_Users.sets, 1);
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);
}

TEST_F(MeshFilterTest, AwakingPassesTheMeshOn)
{
    // The renderer is added before the filter and then cleared, so only AwakeFromLoad can give it
    // the mesh again.
    auto& renderer = Add<MeshRenderer>();
    auto& filter = Add<MeshFilter>();
    Mesh& mesh = OwnMesh("loaded");
    filter.SetSharedMesh(&mesh);
    renderer.SetSharedMesh(PPtr<Mesh>());
    filter.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
}

TEST_F(MeshFilterTest, TheInstantiatedMeshIsMadeOnceAndDrawnInstead)
{
    auto& filter = Add<MeshFilter>();
    auto& renderer = Add<MeshRenderer>();
    auto& emitter = Add<MeshParticleEmitter>();
    Mesh& source = OwnMesh("Rock");
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    source.SetVertices(positions, 3);
    filter.SetSharedMesh(&source);

    // The first call copies the shared mesh, naming the copy "<name> Instance", and hands the copy
    // to the renderer and emitter. The copy goes into m_Owned so that TearDown destroys it.
    Mesh* instance = filter.GetInstantiatedMesh();
    m_Owned.push_back(instance);
    ASSERT_NE(instance, &source);
    EXPECT_EQ(instance->GetName(), "Rock Instance");
    EXPECT_EQ(instance->m_Vertices, source.m_Vertices);
    EXPECT_EQ(renderer.GetCachedMesh(), instance);
    EXPECT_EQ(m_Users.meshes[&emitter], instance->GetInstanceID());
    // A second call returns the same instance and makes no new emitter assignment.
    m_Users.sets = 0;
    EXPECT_EQ(filter.GetInstantiatedMesh(), instance);
    EXPECT_EQ(m_Users.sets, 0);
    EXPECT_EQ(Mesh::GetInstantiatedMesh(instance, filter), instance);
}

TEST_F(MeshFilterTest, WithoutAMeshTheInstanceIsNewAndNamedAfterTheOwner)
{
    m_GameObject->SetName("Stone");
    auto& filter = Add<MeshFilter>();
    // With no shared mesh, the instance is a new empty mesh named after the game object, and it
    // becomes the shared mesh.
    Mesh* instance = filter.GetInstantiatedMesh();
    m_Owned.push_back(instance);
    EXPECT_EQ(instance->GetName(), "Stone");
    EXPECT_EQ(instance->GetVertexCount(), 0);
    EXPECT_EQ(filter.GetSharedMesh().GetInstanceID(), instance->GetInstanceID());
}

// Stands in for the old mesh class in the stored reference type "PPtr<LodMesh>".
struct LodMesh
{
    static const char* GetTypeString() { return "LodMesh"; }
};

// Stored form with one reference field, m_LodMesh, under the type name "MeshFilter".
struct OldMeshFilter
{
    PPtr<LodMesh> m_LodMesh;
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LodMesh, "m_LodMesh");
    }
};

TEST_F(MeshFilterTest, AnOldFilterWithALodMeshReferenceLoadsIntoTheMeshField)
{
    Mesh& mesh = OwnMesh("old");
    OldMeshFilter old;
    old.m_LodMesh.SetInstanceID(mesh.GetInstanceID());
    // ProxyTransfer records the old layout as a type tree, and the writer then produces bytes in
    // that layout.
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, sizeof(old));
    proxy.Transfer(old, "Base");
    std::vector<uint8_t> bytes;
    {
        MemoryCacher cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.InitWrite(cacher, 0);
        old.Transfer(writer);
        writer.End();
    }
    auto& filter = Add<MeshFilter>();
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // SafeBinaryRead reads the bytes through the old tree into a current MeshFilter, so the
    // m_LodMesh reference has to end up as the shared mesh.
    reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    reader.TransferWithTypeString(filter, "Base", "MeshFilter");
    reader.End();
    EXPECT_EQ(filter.GetSharedMesh().GetInstanceID(), mesh.GetInstanceID());
}
} // namespace
