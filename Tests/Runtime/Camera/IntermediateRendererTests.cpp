/*
 * Tests one-frame intermediate renderers and the immediate DrawMesh helpers. Draws come from
 * IntermediateRenderer's pool allocator: the fixture notes its allocated count at setup, LiveDraws
 * reports how many draws are alive since then, and teardown checks every block was returned. A
 * draw added without a camera goes into the scene's list and is culled by every camera; one added
 * for a camera sits in that camera's list and is freed after that camera renders. Cull runs the
 * camera's culling and returns the visible slots, which DrawQueue draws and DrawnIndexCounts
 * reports.
 */
#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderingServices.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Tests/Runtime/Camera/MeshRendererTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>

namespace
{
bool Contains(const std::vector<SceneSlot*>& slots, const SceneSlot* slot)
{
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// Cameras at the origin looking down +z over a scene, and one-frame draws five units before them.
class IntermediateRendererTest : public MeshRendererTest
{
protected:
    void SetUp() override
    {
        MeshRendererTest::SetUp();
        m_Scene = std::make_unique<TestScene>();
        m_Material = MakeMaterial();
        // Taken after the base setup, so blocks allocated outside this test do not count.
        m_PoolBlocks = IntermediateRenderer::s_PoolAllocator.GetAllocatedCount();
    }
    void TearDown() override
    {
        // The scene is reset before the count is compared, so draws a test left in it are freed
        // first.
        m_Scene.reset();
        EXPECT_EQ(IntermediateRenderer::s_PoolAllocator.GetAllocatedCount(), m_PoolBlocks) << "every block returned";
        MeshRendererTest::TearDown();
    }
    IntermediateRenderer* MakeDraw(Mesh* mesh, int layer = 0, int subMesh = 0)
    {
        Matrix4x4f matrix;
        // Five units down +z puts each draw in front of the cameras at the origin.
        matrix.SetTranslate(Vector3f(0, 0, 5));
        return new IntermediateRenderer(matrix, mesh, m_Material, layer, false, false, subMesh);
    }
    Camera& MakeCullingCamera(const std::string& name)
    {
        Camera& camera = MakeCamera(name);
        camera.SetClearFlags(kCameraClearNothing);
        return camera;
    }
    const std::vector<SceneSlot*>& Cull(Camera& camera)
    {
        camera.DoCull(false, camera.GetPosition(), true);
        return camera.GetVisibleSlots();
    }
    // Draws still alive since setup, counted by the pool's allocated blocks.
    int LiveDraws() const { return IntermediateRenderer::s_PoolAllocator.GetAllocatedCount() - m_PoolBlocks; }

    std::unique_ptr<TestScene> m_Scene;
    Tavik::Material* m_Material = nullptr;
    int m_PoolBlocks = 0;
};

TEST_F(IntermediateRendererTest, ADrawForAllCamerasIsDrawnByEachAndDestroyedAfterTheFrame)
{
    // The mesh's submeshes have 3 and 6 indices, so drawing submesh 1 shows 6.
    Mesh& mesh = MakeMesh(2);
    IntermediateRenderer* draw = MakeDraw(&mesh, 0, 1);
    AddIntermediateRenderer(draw, nullptr);
    ASSERT_EQ(m_Scene->Get().GetIntermediateRenderers().size(), 1u);
    EXPECT_EQ(draw->GetSlot().m_Node, &draw->GetNode());
    EXPECT_EQ(draw->GetSlot().m_LocalAABB, mesh.GetBounds());

    for (Camera* camera : {&MakeCullingCamera("first"), &MakeCullingCamera("second")})
    {
        const std::vector<SceneSlot*>& visible = Cull(*camera);
        ASSERT_TRUE(Contains(visible, &draw->GetSlot()));
        EXPECT_EQ(draw->GetSlot().m_RefCount, 0) << "no reference is taken";
        DrawQueue(visible);
        EXPECT_EQ(DrawnIndexCounts(), (std::vector<double>{6})) << "its own submesh, 1";
    }
    // Drawing by both cameras did not free the draw; only clearing the frame's draws does.
    EXPECT_EQ(LiveDraws(), 1);
    GetRenderingServices().ClearIntermediateRenderers();
    EXPECT_TRUE(m_Scene->Get().GetIntermediateRenderers().empty());
    EXPECT_EQ(LiveDraws(), 0);
}

TEST_F(IntermediateRendererTest, ADrawForOneCameraIsCulledOnlyByItAndGoesWithItsRender)
{
    Camera& owner = MakeCullingCamera("owner");
    Camera& other = MakeCullingCamera("other");
    IntermediateRenderer* draw = MakeDraw(&MakeMesh(1));
    AddIntermediateRenderer(draw, &owner);
    // A draw for one camera does not go into the scene's list.
    EXPECT_TRUE(m_Scene->Get().GetIntermediateRenderers().empty());
    EXPECT_FALSE(Contains(Cull(other), &draw->GetSlot()));
    EXPECT_TRUE(Contains(Cull(owner), &draw->GetSlot()));

    other.RenderCamera(2, nullptr, std::string());
    EXPECT_EQ(owner.GetIntermediateRenderers().size(), 1u) << "another camera's render leaves it";
    owner.RenderCamera(2, nullptr, std::string());
    // The owner's render empties its list and frees the draw, leaving no live draws.
    EXPECT_TRUE(owner.GetIntermediateRenderers().empty());
    EXPECT_EQ(LiveDraws(), 0);
}

TEST_F(IntermediateRendererTest, ALayerOutsideTheCullingMaskIsNotCulledIn)
{
    Camera& camera = MakeCullingCamera("camera");
    // Every layer but 3 is culled.
    camera.SetCullingMask(~(1u << 3));
    IntermediateRenderer* hidden = MakeDraw(&MakeMesh(1), 3);
    IntermediateRenderer* shown = MakeDraw(&MakeMesh(1), 4);
    AddIntermediateRenderer(hidden, nullptr);
    AddIntermediateRenderer(shown, nullptr);
    // A draw's layer mask is the single bit of its layer.
    EXPECT_EQ(hidden->GetLayerMask(), 1u << 3);
    const std::vector<SceneSlot*>& visible = Cull(camera);
    EXPECT_FALSE(Contains(visible, &hidden->GetSlot()));
    EXPECT_TRUE(Contains(visible, &shown->GetSlot()));
}

TEST_F(IntermediateRendererTest, ADestroyedMeshLeavesTheDrawInPlaceDrawingNothing)
{
    Mesh& mesh = MakeMesh(1);
    IntermediateRenderer* draw = MakeDraw(&mesh);
    AddIntermediateRenderer(draw, nullptr);
    // Taken out of the fixture's objects so the mesh is not destroyed a second time at teardown.
    std::erase(m_Objects, &mesh);
    DestroyObject(&mesh);
    // Destroying the mesh clears the draw's mesh pointer, and its local bounds become a zero box.
    EXPECT_EQ(draw->GetMesh(), nullptr);
    AABB local;
    draw->GetLocalAABB(local);
    EXPECT_EQ(local, AABB(Vector3f::zero, Vector3f::zero));

    Camera& camera = MakeCullingCamera("camera");
    const std::vector<SceneSlot*>& visible = Cull(camera);
    ASSERT_TRUE(Contains(visible, &draw->GetSlot())) << "culled with the bounds taken at construction";
    DrawQueue(visible);
    EXPECT_TRUE(DrawnIndexCounts().empty());
}

TEST_F(IntermediateRendererTest, ClearingFromAnIndexKeepsTheEntriesBeforeIt)
{
    // Three draws without a mesh, never added to a scene or camera.
    IntermediateRenderers list{MakeDraw(nullptr), MakeDraw(nullptr), MakeDraw(nullptr)};
    IntermediateRenderer* first = list[0];
    // Clearing from index 1 frees the last two and keeps the first, so one draw stays live.
    ClearIntermediateRendererList(list, 1);
    EXPECT_EQ(list, (IntermediateRenderers{first}));
    EXPECT_EQ(LiveDraws(), 1);
    ClearIntermediateRendererList(list, 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(IntermediateRendererTest, ADrawWithoutAMeshIsAZeroBoxAtItsMatrix)
{
    IntermediateRenderer* draw = MakeDraw(nullptr);
    AddIntermediateRenderer(draw, nullptr);
    // Without a mesh the world bounds are a zero-sized box centred on the draw's translation.
    EXPECT_EQ(draw->GetNode().m_WorldAABB, AABB(Vector3f(0, 0, 5), Vector3f::zero));
    Matrix4x4f objectToWorld;
    Matrix4x4f worldToObject;
    draw->GetRenderData(objectToWorld, worldToObject);
    // The inverse matrix maps the draw's position back to the object origin.
    EXPECT_EQ(worldToObject.MultiplyPoint3(Vector3f(0, 0, 5)), Vector3f::zero);
}

// Immediate drawing relative to the camera being rendered.
class DrawMeshTest : public MeshRendererTest
{
};

TEST_F(DrawMeshTest, MinusOneDrawsEverySubmeshInOrderAndAnIndexPastTheLastDrawsTheLast)
{
    Mesh& mesh = MakeMesh(3);
    Camera& camera = MakeCamera();
    m_Manager->SetCurrentCamera(&camera);
    ASSERT_TRUE(MakeMaterial()->SetPass(0));
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    m_GL.Clear();
    // Index -1 draws every submesh, 3, 6 and 9 indices, inside one push and pop of the matrix.
    DrawUtil::DrawMesh(mesh, matrix, -1);
    EXPECT_EQ(DrawnIndexCounts(), (std::vector<double>{3, 6, 9}));
    EXPECT_EQ(m_GL.CallsNamed("glPushMatrix").size(), 1u);
    EXPECT_EQ(m_GL.CallsNamed("glPopMatrix").size(), 1u);

    m_GL.Clear();
    // 7 is past the last submesh, so only submesh 2, with 9 indices, is drawn.
    DrawUtil::DrawMesh(mesh, Vector3f(1, 2, 3), Quaternionf::identity(), 7);
    EXPECT_EQ(DrawnIndexCounts(), (std::vector<double>{9}));
    m_Manager->SetCurrentCamera(nullptr);
}

TEST_F(DrawMeshTest, WithoutARenderingCameraItIsReportedAndNothingIsDrawn)
{
    Mesh& mesh = MakeMesh(1);
    m_Manager->SetCurrentCamera(nullptr);
    ASSERT_TRUE(MakeMaterial()->SetPass(0));
    m_GL.Clear();
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // With no current camera DrawMesh prints its message and issues no GL call.
    const std::string output = CaptureStdout([&] { DrawUtil::DrawMesh(mesh, matrix, 0); });
    EXPECT_NE(output.find("DrawMesh is called while no camera renders"), std::string::npos) << output;
    EXPECT_TRUE(m_GL.Calls().empty());
}

TEST_F(DrawMeshTest, AMeshWithoutSubmeshesDrawsNothingEvenOnABuffer)
{
    Mesh& empty = MakeMesh(0);
    Tavik::Material* material = MakeMaterial();
    ASSERT_TRUE(material->SetPass(0));
    VBO* vbo = m_Device->CreateVBO();
    m_GL.Clear();
    // With zero submeshes neither the buffer path with -1 nor the raw path with index 0 draws
    // anything.
    DrawUtil::DrawVBOMeshRaw(*vbo, empty, *material->GetShader(), -1, 0);
    DrawUtil::DrawMeshRaw(empty, 0);
    EXPECT_TRUE(DrawnIndexCounts().empty());
    m_Device->DeleteVBO(vbo);
}
} // namespace
