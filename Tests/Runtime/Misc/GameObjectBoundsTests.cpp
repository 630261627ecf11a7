#include "Runtime/Misc/GameObjectBounds.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/GameObjectTestDoubles.h"
#include "Tests/Support/ScopedEngineServices.h"

namespace
{
using Tavik::Component;
using Tavik::GameObject;

const AABB kZeroBox(Vector3f::zero, Vector3f::zero);
const AABB kMeshBox(Vector3f(1, 0, 0), Vector3f(1, 1, 1));

class GameObjectBoundsTest : public GameObjectTestWithDoubles
{
protected:
    // A mesh whose stored bounds are kMeshBox.
    Mesh& MakeBoxMesh()
    {
        auto* mesh = Own(new Mesh(kCreateObjectDefault));
        mesh->SetBounds(kMeshBox);
        return *mesh;
    }
    // A game object with transform, mesh filter and mesh renderer.
    GameObject& MakeRenderedObject(bool hasMesh, bool visible)
    {
        GameObject& gameObject = MakeGameObject("Shape");
        auto* meshFilter = static_cast<MeshFilter*>(AddComponent(gameObject, "MeshFilter", nullptr));
        Component* renderer = AddComponent(gameObject, "MeshRenderer", nullptr);
        EXPECT_NE(meshFilter, nullptr);
        EXPECT_NE(renderer, nullptr);
        if (hasMesh)
            meshFilter->SetSharedMesh(&MakeBoxMesh());
        m_Renderers.visible[renderer] = visible;
        return gameObject;
    }
};

TEST_F(GameObjectBoundsTest, VisibleRendererOfAnActiveGameObjectGivesItsBounds)
{
    GameObject& gameObject = MakeRenderedObject(true, true);
    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_EQ(bounds, m_Renderers.localBounds);
    EXPECT_TRUE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds, m_Renderers.worldBounds);
    EXPECT_EQ(CalculateWorldAABB(gameObject), m_Renderers.worldBounds);
}

TEST_F(GameObjectBoundsTest, OtherwiseTheMeshBoundsCount)
{
    GameObject& invisible = MakeRenderedObject(true, false);
    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(invisible, bounds));
    EXPECT_EQ(bounds, kMeshBox);

    GameObject& inactive = MakeRenderedObject(true, true);
    inactive.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_TRUE(CalculateLocalAABB(inactive, bounds));
    EXPECT_EQ(bounds, kMeshBox);
}

TEST_F(GameObjectBoundsTest, WithoutRendererBoundsOrMeshTheBoxIsZero)
{
    GameObject& noMesh = MakeRenderedObject(false, false);
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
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
    EXPECT_TRUE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds.m_Center, Vector3f(12, 20, 30));
    EXPECT_EQ(bounds.m_Extent, Vector3f(2, 3, 4));
}

TEST_F(GameObjectBoundsTest, MeshBoundsWithoutTransformGiveNoWorldBounds)
{
    GameObject& gameObject = MakeGameObject("Loose");
    auto* meshFilter = new MeshFilter(kCreateObjectDefault);
    gameObject.AddComponent(*meshFilter);
    meshFilter->SetSharedMesh(&MakeBoxMesh());

    AABB bounds;
    EXPECT_TRUE(CalculateLocalAABB(gameObject, bounds));
    EXPECT_FALSE(CalculateWorldAABB(gameObject, bounds));
    EXPECT_EQ(bounds, kZeroBox);
}

TEST_F(GameObjectBoundsTest, HasAABBNeedsAnActiveGameObjectAndVisibility)
{
    GameObject& gameObject = MakeRenderedObject(false, true);
    Component& renderer = *gameObject.QueryComponentImplementation(FakeRenderer::GetClassIDStatic());
    EXPECT_TRUE(HasAABB(renderer));
    m_Renderers.visible[&renderer] = false;
    EXPECT_FALSE(HasAABB(renderer));
    m_Renderers.visible[&renderer] = true;
    gameObject.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(HasAABB(renderer));

    auto* loose = Own(new FakeMeshRenderer(kCreateObjectDefault));
    m_Renderers.visible[loose] = true;
    EXPECT_FALSE(HasAABB(*loose));
}

TEST(GameObjectBoundsNotBuilt, WithoutRenderersOrAMeshNothingHasBounds)
{
    RegisterGameObjectTestClasses();
    ScopedEngineServices savedServices;
    ResetEngineServicesToNotBuilt();
    GameObject* gameObject = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(gameObject, nullptr);
    AABB bounds;
    EXPECT_FALSE(CalculateLocalAABB(*gameObject, bounds));
    EXPECT_FALSE(HasAABB(*gameObject->QueryComponentImplementation(FakeRenderer::GetClassIDStatic())));
    DestroyObject(gameObject);
}
} // namespace
