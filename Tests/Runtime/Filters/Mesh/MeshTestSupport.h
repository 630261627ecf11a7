#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// Meshes made by a test and destroyed with it.
struct MeshDeleter
{
    void operator()(Mesh* mesh) const { DestroyObject(mesh); }
};
using MeshHolder = std::unique_ptr<Mesh, MeshDeleter>;

inline MeshHolder MakeMesh()
{
    EnsureClassesRegistered();
    return MeshHolder(new Mesh(kCreateObjectDefault));
}

inline std::vector<uint16_t> Indices16(const Mesh& mesh)
{
    std::vector<uint16_t> indices(mesh.m_IndexBuffer.size() / 2);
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
    const uint16_t triangles[] = {0, 2, 1, 1, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));
    return mesh;
}
