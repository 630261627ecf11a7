/*
 * Tests how a game object's bounds are found. CalculateLocalAABB and CalculateWorldAABB use a
 * visible renderer's bounds when the object is active, and otherwise the mesh filter's mesh
 * bounds. When neither applies they return false and write a zero box; world bounds also need a
 * Transform. HasAABB tells whether the renderer's bounds count. The fixture builds its objects
 * from the test doubles, while the last test resets the services to start-up and uses the real
 * built-in cube.
 */
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Misc/GameObjectBounds.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/GameObjectTestDoubles.h"
#include "Tests/Support/BuiltinResourceFile.h"
#include "Tests/Support/ScopedEngineServices.h"

namespace
{
using Tavik::Component;
using Tavik::GameObject;

// Boxes are built as center then extent. kZeroBox is what a failed calculation writes, and the
// other two boxes differ in both center and extent, so a result shows which source it came from.
const AABB kZeroBox(Vector3f::zero, Vector3f::zero);
const AABB kMeshBox(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
const AABB kRendererBox(Vector3f(1, 2, 3), Vector3f(4, 5, 6));

class GameObjectBoundsTest : public GameObjectTestWithDoubles
{
protected:
    // A mesh with those stored bounds.
    Mesh& MakeBoxMesh(const AABB& bounds = kMeshBox)
    {
        auto* mesh = Own(new Mesh(kCreateObjectDefault));
        mesh->SetBounds(bounds);
        return *mesh;
    }
    // A game object with transform, mesh filter and mesh renderer; the renderer is given a mesh of its
    // own whose bounds are kRendererBox, so that its bounds tell from the filter's.
    GameObject& MakeRenderedObject(bool hasMesh, bool visible)
    {
        GameObject& gameObject = MakeGameObject("Shape");
        auto* meshFilter = static_cast<MeshFilter*>(AddComponent(gameObject, "MeshFilter", nullptr));
        auto* renderer = static_cast<MeshRenderer*>(AddComponent(gameObject, "MeshRenderer", nullptr));
        EXPECT_NE(meshFilter, nullptr);
        EXPECT_NE(renderer, nullptr);
        // Without hasMesh the filter holds no mesh, which leaves the renderer as the only source.
        if (hasMesh)
            meshFilter->SetSharedMesh(&MakeBoxMesh());
        renderer->SetSharedMesh(&MakeBoxMesh(kRendererBox));
        renderer->SetVisible(visible);
        return gameObject;
    }
};

TEST_F(GameObjectBoundsTest, VisibleRendererOfAnActiveGameObjectGivesItsBounds)
{
    GameObject& gameObject = MakeRenderedObject(true, true);
    gameObject.QueryComponent<Transform>()->SetLocalPosition(Vector3f(10, 0, 0));
    gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 1));
    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_EQ(bounds, kRendererBox);
    // The renderer's world bounds: its local box through the transform, scale included.
    const AABB world(Vector3f(12, 2, 3), Vector3f(8, 5, 6));
    // World box traced: the renderer's center (1,2,3) scaled by (2,1,1) is (2,2,3), and moving it
    // by (10,0,0) gives (12,2,3); its extent (4,5,6) scaled becomes (8,5,6).
    EXPECT_TRUE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds, world);
    // The one-argument overload returns the same box directly.
    EXPECT_EQ(CalculateWorldAABB(gameObject), world);
}

TEST_F(GameObjectBoundsTest, OtherwiseTheMeshBoundsCount)
{
    GameObject& invisible = MakeRenderedObject(true, false);
    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(invisible, bounds));
    EXPECT_EQ(bounds, kMeshBox);

    GameObject& inactive = MakeRenderedObject(true, true);
    // Deactivating the object drops the renderer's bounds even though the renderer is still
    // visible, so the mesh bounds count again.
    inactive.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_TRUE(CalculateLocalAABB(inactive, bounds));
    EXPECT_EQ(bounds, kMeshBox);
}

TEST_F(GameObjectBoundsTest, WithoutRendererBoundsOrMeshTheBoxIsZero)
{
    GameObject& noMesh = MakeRenderedObject(false, false);
    // Filled with nines so the expectation shows that the failing call overwrites the box with the
    // zero box.
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    // The renderer still holds a mesh with bounds, but it is invisible so it does not count, and
    // the filter has no mesh.
    EXPECT_FALSE(CalculateLocalAABB(noMesh, bounds));
    EXPECT_EQ(bounds, kZeroBox);
    bounds = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(CalculateWorldAABB(noMesh, bounds));
    EXPECT_EQ(bounds, kZeroBox);

    GameObject& empty = MakeGameObject("Empty");
    EXPECT_FALSE(CalculateLocalAABB(empty, bounds));
    EXPECT_EQ(CalculateWorldAABB(empty), kZeroBox);
}

TEST_F(GameObjectBoundsTest, WorldBoundsTransformTheMeshBounds)
{
    GameObject& gameObject = MakeRenderedObject(true, false);
    Transform* transform = gameObject.QueryComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    transform->SetLocalPosition(Vector3f(10, 20, 30));
    transform->SetLocalScale(Vector3f(2, 3, 4));

    AABB bounds;
    // Mesh center (1,0,0) times scale (2,3,4) is (2,0,0), and adding the position (10,20,30) gives
    // (12,20,30); the extent (1,1,1) times the scale is (2,3,4).
    EXPECT_TRUE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds.m_Center, Vector3f(12, 20, 30));
    EXPECT_EQ(bounds.m_Extent, Vector3f(2, 3, 4));
}

TEST_F(GameObjectBoundsTest, MeshBoundsWithoutTransformGiveNoWorldBounds)
{
    GameObject& gameObject = MakeGameObject("Loose");
    // Created and attached directly, not through the utility AddComponent, so the object gets no
    // Transform.
    auto* meshFilter = new MeshFilter(kCreateObjectDefault);
    gameObject.AddComponent(*meshFilter);
    meshFilter->SetSharedMesh(&MakeBoxMesh());

    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    // Local bounds exist, but without a Transform the world calculation fails and leaves the zero
    // box.
    EXPECT_FALSE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds, kZeroBox);
}

TEST_F(GameObjectBoundsTest, HasAABBNeedsAnActiveGameObjectAndVisibility)
{
    // There is no filter mesh here: HasAABB depends only on the renderer being visible on an
    // active game object.
    GameObject& gameObject = MakeRenderedObject(false, true);
    Renderer& renderer = *gameObject.QueryComponent<Renderer>();
    EXPECT_TRUE(HasAABB(renderer));
    renderer.SetVisible(false);
    EXPECT_FALSE(HasAABB(renderer));
    renderer.SetVisible(true);
    gameObject.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(HasAABB(renderer));

    // A renderer that is on no game object never has bounds.
    auto* loose = Own(new MeshRenderer(kCreateObjectDefault));
    EXPECT_FALSE(HasAABB(*loose));
}

// A primitive made through the real mesh filter and renderer with the built-in cube of the
// sample's built-in resources.
TEST(GameObjectBoundsPrimitive, ACubesBoundsAreItsRenderersOrElseItsBuiltInMeshs)
{
    RegisterGameObjectTestClasses();
    ScopedEngineServices savedServices;
    // The start-up services replace the doubles, so the cube is built by the real subsystems.
    ResetEngineServicesToStartUp();
    OpenSampleBuiltinResources();
    GameObject* gameObject = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(gameObject, nullptr);
    const AABB unitCube(Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F));
    const Mesh* mesh = gameObject->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetBounds(), unitCube);

    Renderer& renderer = *gameObject->QueryComponent<Renderer>();
    // A scale of (2,4,6) leaves the local box as it is and turns the world extent of 0.5 per axis
    // into (1,2,3) around the zero center.
    gameObject->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 4, 6));
    AABB bounds;
    EXPECT_TRUE(HasAABB(renderer));
    EXPECT_TRUE(CalculateLocalAABB(*gameObject, bounds)) << "a visible renderer's bounds count";
    EXPECT_EQ(bounds, unitCube);
    EXPECT_EQ(CalculateWorldAABB(*gameObject), AABB(Vector3f::zero, Vector3f(1, 2, 3)));

    renderer.SetVisible(false);
    EXPECT_FALSE(HasAABB(renderer));
    EXPECT_TRUE(CalculateLocalAABB(*gameObject, bounds)) << "the mesh's bounds count";
    EXPECT_EQ(bounds, unitCube);
    DestroyObject(gameObject);
    CloseSampleBuiltinResources();
}
} // namespace
