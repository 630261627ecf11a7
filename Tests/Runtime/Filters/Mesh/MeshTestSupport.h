/*
 * Shared fixtures for the mesh tests. EnsureMeshTestClasses registers the test doubles only once
 * and points a probe class's mesh-message handlers at functions that append names to
 * gMeshMessages. MakeMesh calls it before creating each mesh, so tests can build meshes in any
 * order. Meshes live in a MeshHolder, which destroys them when it goes out of scope. MakeQuadMesh
 * builds the common four-vertex, six-index case, and Indices16 and ToVector copy index data into
 * plain vectors that tests can compare.
 */
#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/FakeComponentClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A mesh user that records the mesh messages it receives.
using MeshUserProbe = FakeComponentClass<980, Tavik::Component>;

// Lists the names of messages the probe receives, in arrival order; it is shared by every test in
// the program, and nothing here clears it.
inline std::vector<std::string> gMeshMessages;

// kWhich selects the name from kNames (0 mesh, 1 bounds, 2 delete); one instantiation per handler
// keeps the plain function signature that RegisterMessageHandler is given.
template <int kWhich>
void RecordMeshMessage(Object*, int, MessageData&)
{
    static const char* const kNames[] = {"mesh", "bounds", "delete"};
    gMeshMessages.push_back(kNames[kWhich]);
}

// Registers the doubles and builds the message tables with the mesh filter's and the probe's handlers.
inline void EnsureMeshTestClasses()
{
    // The function-local static runs the lambda once per program, so the repeated calls from
    // MakeMesh cost nothing; the probe's handlers are registered after the identifiers are
    // initialized and before InitializeMessageHandlers runs.
    static const bool registered = [] {
        EnsureClassesRegistered();
        RegisterFakeClass<MeshUserProbe>("MeshUserProbe");
        Object::InitializeAllClasses();
        Tavik::GameObject::InitializeMessageIdentifiers();
        MeshFilter::InitializeClass();
        const int probe = MeshUserProbe::GetClassIDStatic();
        Tavik::GameObject::RegisterMessageHandler(probe, kDidModifyMesh, &RecordMeshMessage<0>, nullptr);
        Tavik::GameObject::RegisterMessageHandler(probe, kDidModifyBounds, &RecordMeshMessage<1>, nullptr);
        Tavik::GameObject::RegisterMessageHandler(probe, kDidDeleteMesh, &RecordMeshMessage<2>, nullptr);
        Tavik::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)registered;
}

// Meshes made by a test and destroyed with it.
struct MeshDeleter
{
    // Goes through DestroyObject rather than plain delete, so meshes leave through the engine's
    // destruction call.
    void operator()(Mesh* mesh) const { DestroyObject(mesh); }
};
using MeshHolder = std::unique_ptr<Mesh, MeshDeleter>;

inline MeshHolder MakeMesh()
{
    EnsureMeshTestClasses();
    return MeshHolder(new Mesh(kCreateObjectDefault));
}

inline std::vector<uint16_t> Indices16(const Mesh& mesh)
{
    // Reads the raw index bytes as 16-bit values: a 12-byte buffer gives 6 indices, and the
    // division drops an odd trailing byte.
    std::vector<uint16_t> indices(mesh.m_IndexBuffer.size() / 2);
    // Skipped when empty because data() may then be null, and memcpy from a null pointer is
    // undefined even for zero bytes.
    if (!indices.empty())
        std::memcpy(indices.data(), mesh.m_IndexBuffer.data(), indices.size() * 2);
    return indices;
}

inline std::vector<uint32_t> ToVector(const TemporaryIndexContainer& container)
{
    return std::vector<uint32_t>(container.begin(), container.end());
}

// A quad of four vertices in the z = 0 plane, one submesh of two triangles.
inline MeshHolder MakeQuadMesh()
{
    MeshHolder mesh = MakeMesh();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    EXPECT_TRUE(mesh->SetVertices(positions, 4));
    // Triangles 0,2,1 and 1,2,3 share edge 1-2 in opposite directions, so both have the same
    // winding.
    const uint16_t triangles[] = {0, 2, 1, 1, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));
    return mesh;
}
