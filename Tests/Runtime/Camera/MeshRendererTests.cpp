#include "Tests/Runtime/Camera/MeshRendererTestSupport.h"

namespace
{
TEST_F(MeshRendererTest, MaterialSlotsDrawTheirSubmeshesAndExtraOnesRepeatTheLast)
{
    struct Case
    {
        int materials;
        int subMeshes;
        // Index counts of the draws: submesh i has 3 (i + 1) indices.
        std::vector<double> drawn;
    };
    const Case cases[] = {
        {2, 1, {3, 3}},    // two materials on one submesh draw it twice
        {1, 3, {3}},       // one material on three submeshes draws submesh 0
        {3, 2, {3, 6, 6}}, // the last submesh again for each extra material
        {2, 2, {3, 6}},
        {0, 2, {}},
    };
    Tavik::Material* material = MakeMaterial();
    for (const Case& c : cases)
    {
        MeshRenderer& renderer =
            MakeRenderer(MakeMesh(c.subMeshes), std::vector<Tavik::Material*>(static_cast<size_t>(c.materials), material));
        HandHeldSlot held(renderer);
        DrawQueue({&held.slot});
        EXPECT_EQ(DrawnIndexCounts(), c.drawn) << c.materials << " materials, " << c.subMeshes << " submeshes";
    }
}

TEST_F(MeshRendererTest, ScaleTwoBuildsACopyThatIsReusedAndDroppedAtScaleOne)
{
    Tavik::Material* material = MakeMaterial();
    Mesh& mesh = MakeMesh(1);
    MeshRenderer& renderer = MakeRenderer(mesh, {material});
    Transform& transform = *renderer.QueryComponent<Transform>();
    ASSERT_TRUE(material->SetPass(0));

    renderer.Render(0);
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr) << "an unscaled renderer draws the shared mesh";

    transform.SetLocalScale(Vector3f(2, 2, 2));
    renderer.Render(0);
    Mesh* copy = renderer.GetScaledMesh();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_Vertices[3], Vector3f(2, 2, 0));
    EXPECT_EQ(copy->GetHideFlags(), 13);

    // Not rebuilt while nothing changes: a mark left in the copy stays.
    copy->m_Vertices[0] = Vector3f(7, 7, 7);
    renderer.Render(0);
    EXPECT_EQ(renderer.GetScaledMesh(), copy);
    EXPECT_EQ(copy->m_Vertices[0], Vector3f(7, 7, 7));
    // New bounds alone do not rebuild it either.
    mesh.SetBounds(AABB(Vector3f::zero, Vector3f(3, 3, 3)));
    renderer.Render(0);
    EXPECT_EQ(copy->m_Vertices[0], Vector3f(7, 7, 7));

    // Modified vertices rebuild the same copy at the next draw.
    const Vector3f moved[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(0, 1, 1), Vector3f(1, 1, 1)};
    ASSERT_TRUE(mesh.SetVertices(moved, 4));
    renderer.Render(0);
    EXPECT_EQ(renderer.GetScaledMesh(), copy);
    EXPECT_EQ(copy->m_Vertices[0], Vector3f(0, 0, 2));

    transform.SetLocalScale(Vector3f(1, 1, 1));
    renderer.Render(0);
    EXPECT_EQ(renderer.GetScaledMesh(), nullptr);
}

TEST_F(MeshRendererTest, AMirroredRendererDrawsAMirroredCopyAndItsSlotCarriesTheFlip)
{
    Tavik::Material* material = MakeMaterial();
    MeshRenderer& renderer = MakeRenderer(MakeMesh(1), {material});
    renderer.QueryComponent<Transform>()->SetLocalScale(Vector3f(-1, 1, 1));
    // The renderer keeps the node it describes and deletes it when it leaves the scene.
    auto* node = new RendererNode(&renderer);
    SceneSlot slot;
    slot.m_Node = node;
    node->m_SceneSlot = &slot;
    node->m_WorldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    renderer.FillSceneInfo(node, &slot, kSceneSlotMatrixDirty | kSceneSlotBoundsDirty);
    EXPECT_NE(slot.m_TransformType & kNegativeScaleTransform, 0);
    DrawQueue({&slot});
    node->m_SceneSlot = nullptr;
    renderer.RemoveFromScene();
    ASSERT_NE(renderer.GetScaledMesh(), nullptr);
    EXPECT_EQ(renderer.GetScaledMesh()->m_Vertices[1], Vector3f(-1, 0, 0));
    // The face winding is reversed for the draw.
    EXPECT_FALSE(m_GL.CallsNamed("glFrontFace").empty());
}

TEST_F(MeshRendererTest, ADeletedMeshLeavesNothingToDrawAndZeroBounds)
{
    Tavik::Material* material = MakeMaterial();
    Mesh& mesh = MakeMesh(1);
    MeshRenderer& renderer = MakeRenderer(mesh, {material});
    AABB bounds;
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds, mesh.GetBounds());

    std::erase(m_Objects, &mesh);
    DestroyObject(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    renderer.GetLocalAABB(bounds);
    EXPECT_EQ(bounds, AABB(Vector3f::zero, Vector3f::zero));
    HandHeldSlot held(renderer);
    DrawQueue({&held.slot});
    EXPECT_TRUE(DrawnIndexCounts().empty());
}

TEST_F(MeshRendererTest, AMeshWithoutIndicesOrSubmeshesDrawsNothing)
{
    Tavik::Material* material = MakeMaterial();
    Mesh& empty = MakeMesh(0);
    MeshRenderer& renderer = MakeRenderer(empty, {material});
    HandHeldSlot held(renderer);
    DrawQueue({&held.slot});
    EXPECT_TRUE(DrawnIndexCounts().empty());
}

TEST_F(MeshRendererTest, TheSlotServesTheMeshFilter)
{
    Mesh& mesh = MakeMesh(1);
    MeshRenderer& renderer = MakeRenderer(mesh, {});
    MeshRendererServices& slot = *GetEngineServices().meshRenderers;
    EXPECT_EQ(slot.GetRendererSharedMesh(renderer), mesh.GetInstanceID());
    slot.SetRendererSharedMesh(renderer, 0);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    // Any other component holds no mesh.
    EXPECT_EQ(slot.GetRendererSharedMesh(*renderer.QueryComponent<Transform>()), 0);
}
} // namespace
