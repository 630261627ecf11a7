#pragma once

#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <GLES/gl.h>

#include <memory>
#include <string>
#include <vector>

// A shader that draws positions only, in one unlit pass.
inline const char* const kPositionsShader =
    R"(Shader "Test/Positions" { SubShader { Pass { BindChannels { Bind "Vertex", vertex } } } })";

// A renderer held visible by hand: its scene node and slot, centred five units before the camera.
struct HandHeldSlot
{
    explicit HandHeldSlot(BaseRenderer& renderer) : node(&renderer)
    {
        node.m_WorldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
        node.m_SceneSlot = &slot;
        slot.m_Node = &node;
        slot.m_Matrix.SetIdentity();
        slot.m_LocalAABB = AABB(Vector3f::zero, Vector3f(1, 1, 1));
    }
    RendererNode node;
    SceneSlot slot;
};

// Mesh renderers on game objects with a mesh filter, drawn through a retained queue onto the
// recording device, with the level's render settings and lights of the light test.
class MeshRendererTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        m_Queue.reset(CreateRetainedQueue());
    }

    Tavik::Material* MakeMaterial(const char* shaderText = kPositionsShader)
    {
        Tavik::Material* material = Tavik::Material::CreateMaterial(shaderText, 0);
        Keep(material);
        Keep(material->GetShader());
        return material;
    }
    // Four vertices; submesh i holds i + 1 copies of one triangle, so its index count names it.
    Mesh& MakeMesh(int subMeshCount)
    {
        Mesh& mesh = Keep(new Mesh(kCreateObjectDefault));
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        EXPECT_TRUE(mesh.SetVertices(positions, 4));
        mesh.SetSubMeshCount(subMeshCount);
        for (int i = 0; i < subMeshCount; ++i)
        {
            std::vector<uint16_t> indices;
            for (int t = 0; t <= i; ++t)
                indices.insert(indices.end(), {0, 1, 2});
            EXPECT_TRUE(mesh.SetTriangles(indices.data(), static_cast<unsigned>(indices.size()), i, false));
        }
        return mesh;
    }
    MeshRenderer& MakeRenderer(Mesh& mesh, const std::vector<Tavik::Material*>& materials)
    {
        Tavik::GameObject& gameObject = MakeGameObject("Shape", {"Transform", "MeshFilter", "MeshRenderer"});
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(static_cast<int>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(materials[i], static_cast<int>(i));
        return renderer;
    }
    // Fills, sorts and draws the queue for a camera at the origin looking down +z.
    void DrawQueue(const std::vector<SceneSlot*>& visible)
    {
        Matrix4x4f view;
        view.SetIdentity();
        m_Queue->SetCameraState(Vector3f(0, 0, 0), view, false, nullptr, std::string());
        m_Queue->Fill(visible);
        m_Queue->SortRenderPassData(m_Queue->m_Passes);
        m_GL.Clear();
        m_Queue->PerformRendering();
    }
    // The index counts of the draw calls recorded so far.
    std::vector<double> DrawnIndexCounts() const
    {
        std::vector<double> counts;
        for (const GLCall& call : m_GL.CallsNamed("glDrawElements"))
            counts.push_back(call.args[1]);
        return counts;
    }

    std::unique_ptr<RetainedRenderQueue, void (*)(RetainedRenderQueue*)> m_Queue{nullptr, DeleteRetainedQueue};
};
