/*
 * Tests the physics manager's scene queries (closest-hit Raycast, RaycastTest, RaycastAll,
 * OverlapSphere, SphereTest, CapsuleTest) and a single collider's own Raycast. Most tests place
 * boxes on a ray that starts at the origin and points along +z. The fixture builds 2-unit boxes on
 * chosen layers. It also fills a hit with sentinel values, so a test can check that a query which
 * misses leaves the caller's hit as it was. The tests also show that RaycastAll and OverlapSphere
 * each return a reference to one vector they reuse, so a result must be copied before the next
 * query of the same kind.
 */
#include "Runtime/Geometry/Ray.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <algorithm>
#include <limits>

namespace
{
using Tavik::GameObject;

// Used as a maximum distance to show that queries have no range limit.
const float kInfinity = std::numeric_limits<float>::infinity();
// Because a 2-unit box has a half-extent of 1, a box centred at z = c is first hit at distance c -
// 1 along this ray; centre 5 gives 4.
const Ray kForward(Vector3f(0, 0, 0), Vector3f(0, 0, 1));

class SceneQueryTest : public PhysicsTestWorld
{
protected:
    // A 2-unit box collider at the position, on the layer.
    BoxCollider& Box(const Vector3f& position, int layer = 0)
    {
        GameObject& object = Make("Box", {"BoxCollider"}, position);
        object.SetLayer(layer);
        // Size 2 gives a half-extent of 1 on every axis, so a box at z 5 spans z 4 to 6.
        Get<BoxCollider>(object).SetSize(Vector3f(2, 2, 2));
        return Get<BoxCollider>(object);
    }
    // The sentinels (a point off the ray, a negative distance, face 77) are values no real hit
    // produces, so any write by a query shows up.
    static RaycastHit Untouched()
    {
        RaycastHit hit;
        hit.point = Vector3f(7, 7, 7);
        hit.distance = -7;
        hit.faceIndex = 77;
        return hit;
    }
    // Also expects the collider to be null, the value a fresh RaycastHit keeps because Untouched
    // never sets it.
    static void ExpectUntouched(const RaycastHit& hit)
    {
        EXPECT_EQ(hit.point, Vector3f(7, 7, 7));
        EXPECT_EQ(hit.distance, -7);
        EXPECT_EQ(hit.faceIndex, 77u);
        EXPECT_EQ(hit.collider, nullptr);
    }
};

TEST_F(SceneQueryTest, TheClosestHitNamesItsColliderAndAMissLeavesTheCallersHit)
{
    BoxCollider& near = Box(Vector3f(0, 0, 5));
    Box(Vector3f(0, 0, 10));
    RaycastHit hit = Untouched();
    // Mask -1 sets every bit, so colliders on all layers take part.
    ASSERT_TRUE(manager->Raycast(kForward, 100, hit, -1));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_FLOAT_EQ(hit.distance, 4);
    EXPECT_EQ(hit.point, Vector3f(0, 0, 4));
    EXPECT_EQ(hit.normal, Vector3f(0, 0, -1));
    // For a box the expected face index and barycentric coordinate are both 0.
    EXPECT_EQ(hit.faceIndex, 0u);
    EXPECT_EQ(hit.barycentricCoordinate.x, 0);
    EXPECT_TRUE(manager->RaycastTest(kForward, 100, -1));

    // Going along +x from the origin, the ray never reaches z 4 to 6 or z 9 to 11, so it misses
    // both boxes.
    const Ray sideways(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    hit = Untouched();
    EXPECT_FALSE(manager->Raycast(sideways, 100, hit, -1));
    ExpectUntouched(hit);
    EXPECT_FALSE(manager->RaycastTest(sideways, 100, -1));
    EXPECT_TRUE(manager->RaycastAll(sideways, 100, -1).empty());
}

TEST_F(SceneQueryTest, InfinityReachesAnyRangeAndAFiniteDistanceStopsShort)
{
    // The near face is at z 99999: an infinite range reaches it, but a range of 1000 stops short,
    // both for manager queries and for the collider's own Raycast.
    BoxCollider& far = Box(Vector3f(0, 0, 1e5f));
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(kForward, kInfinity, hit, -1));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FLOAT_EQ(hit.distance, 1e5f - 1);
    EXPECT_TRUE(manager->RaycastTest(kForward, kInfinity, -1));
    EXPECT_EQ(manager->RaycastAll(kForward, kInfinity, -1).size(), 1u);
    EXPECT_TRUE(far.Raycast(kForward, kInfinity, hit));
    EXPECT_FALSE(manager->RaycastTest(kForward, 1000, -1));
    EXPECT_FALSE(far.Raycast(kForward, 1000, hit));
}

TEST_F(SceneQueryTest, LayerMasksSelectTheLayersEveryQueryMeets)
{
    BoxCollider& onTwo = Box(Vector3f(0, 0, 5), 2);
    BoxCollider& onZero = Box(Vector3f(0, 0, 10), 0);
    // A radius-2 sphere at z 7.5 spans z 5.5 to 9.5, reaching into both boxes, so it overlaps
    // every box whose layer the mask allows.
    const Vector3f inBoth(0, 0, 7.5f);
    // Each row is a mask, the closest collider Raycast should name, and the count RaycastAll and
    // OverlapSphere should return. For example, ~(1 << 2) clears only bit 2: the layer-2 box at z
    // 5 drops out and the layer-0 box at z 10 becomes the closest hit.
    const struct
    {
        int mask;
        Collider* closest;
        size_t all;
    } cases[] = {{-1, &onTwo, 2}, {0, nullptr, 0}, {~(1 << 2), &onZero, 1}, {1 << 2, &onTwo, 1}, {1 << 5, nullptr, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        EXPECT_EQ(manager->Raycast(kForward, 100, hit, c.mask), c.closest != nullptr);
        // In a miss case the fresh hit keeps its null collider, which is what the nullptr rows
        // expect.
        EXPECT_EQ(hit.collider, c.closest);
        EXPECT_EQ(manager->RaycastTest(kForward, 100, c.mask), c.closest != nullptr);
        EXPECT_EQ(manager->RaycastAll(kForward, 100, c.mask).size(), c.all);
        EXPECT_EQ(manager->OverlapSphere(inBoth, 2, c.mask).size(), c.all);
        EXPECT_EQ(manager->SphereTest(inBoth, 2, c.mask), c.all != 0);
        // The radius-2.5 capsule at y 3 reaches down to y 0.5, below the boxes' tops at y 1, so it
        // touches both.
        EXPECT_EQ(manager->CapsuleTest(Vector3f(0, 3, 5), Vector3f(0, 3, 10), 2.5f, c.mask), c.all != 0);
    }
    // A collider that changes layer is found by its new one.
    onZero.GetGameObject().SetLayer(2);
    // Both boxes are now on layer 2, so a mask that clears only bit 2 finds nothing.
    EXPECT_FALSE(manager->RaycastTest(kForward, 100, ~(1 << 2)));
}

TEST_F(SceneQueryTest, EachShapeOfABodyKeepsItsOwnLayer)
{
    GameObject& body = Make("Body", {"Rigidbody"}, Vector3f(0, 0, 10));
    GameObject& front = Make("Front", {"BoxCollider"}, Vector3f(0, 0, 8));
    GameObject& back = Make("Back", {"SphereCollider"}, Vector3f(0, 0, 12));
    front.SetLayer(4);
    Parent(front, body);
    Parent(back, body);
    // Create runs after parenting so both shapes are built on the parent's Rigidbody, as the next
    // assert checks.
    Get<BoxCollider>(front).Create();
    Get<SphereCollider>(back).Create();
    ASSERT_EQ(Get<BoxCollider>(front).GetRigidbody(), &Get<Rigidbody>(body));
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(kForward, 100, hit, -1));
    EXPECT_EQ(hit.collider, &Get<BoxCollider>(front));
    // A distance of 7.5 puts the unsized box's near face 0.5 before its centre at z 8.
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);
    // Excluding layer 4 skips the front box but still hits the sphere on the same body (its
    // surface 0.5 before z 12).
    ASSERT_TRUE(manager->Raycast(kForward, 100, hit, ~(1 << 4)));
    EXPECT_EQ(hit.collider, &Get<SphereCollider>(back));
    EXPECT_FLOAT_EQ(hit.distance, 11.5f);
}

TEST_F(SceneQueryTest, AllHitsNameEveryColliderOnTheRayTriggersIncluded)
{
    BoxCollider& a = Box(Vector3f(0, 0, 5));
    BoxCollider& b = Box(Vector3f(0, 0, 10));
    BoxCollider& zone = Box(Vector3f(0, 0, 15));
    zone.SetIsTrigger(true);
    const std::vector<RaycastHit>& hits = manager->RaycastAll(kForward, 100, -1);
    std::vector<std::pair<Collider*, float>> found;
    for (const RaycastHit& hit : hits)
        found.emplace_back(hit.collider, hit.distance);
    // Sorting by distance keeps the check independent of the order RaycastAll returns.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    EXPECT_EQ(found, (std::vector<std::pair<Collider*, float>>{{&a, 4.0f}, {&b, 9.0f}, {&zone, 14.0f}}));
    // The next query reuses the vector.
    const std::vector<RaycastHit>& again = manager->RaycastAll(Ray(Vector3f(0, 0, 12), Vector3f(0, 0, 1)), 100, -1);
    EXPECT_EQ(&again, &hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &zone);
}

TEST_F(SceneQueryTest, OverlapSphereTestsShapesExactlyAndReplacesItsLastResult)
{
    GameObject& turned = Make("Turned", {"BoxCollider"});
    // Rotating 45° about z turns the default box's faces diagonal: the point (0.6, 0.6) projects
    // to 0.849 along a face normal, beyond half-extent 0.5 plus radius 0.05, so it is outside.
    TransformOf(turned).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.1415927f * 0.25f));
    GameObject& ball = Make("Ball", {"SphereCollider"}, Vector3f(3, 0, 0));
    // The box's bounds reach 0.707 along x and y; its corner regions are empty.
    const std::vector<Collider*>& first = manager->OverlapSphere(Vector3f(0.6f, 0.6f, 0), 0.05f, -1);
    EXPECT_TRUE(first.empty());
    EXPECT_FALSE(manager->SphereTest(Vector3f(0.6f, 0.6f, 0), 0.05f, -1));
    // The box corner at x 0.707 lies 0.043 from (0.75, 0, 0), within radius 0.1.
    EXPECT_EQ(manager->OverlapSphere(Vector3f(0.75f, 0, 0), 0.1f, -1),
              std::vector<Collider*>{&Get<BoxCollider>(turned)});
    // A sphere of radius 0.1 at x 3.55 reaches x 3.45, inside the ball whose surface is at 3.5.
    const std::vector<Collider*>& second = manager->OverlapSphere(Vector3f(3.55f, 0, 0), 0.1f, -1);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second, std::vector<Collider*>{&Get<SphereCollider>(ball)});
    // A sphere of radius 2 at x 1.5 spans x -0.5 to 3.5, touching both colliders.
    EXPECT_EQ(manager->OverlapSphere(Vector3f(1.5f, 0, 0), 2.0f, -1).size(), 2u);
}

TEST_F(SceneQueryTest, AColliderRaycastMeetsItsOwnShapeOnly)
{
    Box(Vector3f(0, 0, 5));
    BoxCollider& behind = Box(Vector3f(0, 0, 10), 6);
    RaycastHit hit = Untouched();
    // A collider's own Raycast ignores the box in front and ignores layers; box behind is on layer
    // 6.
    ASSERT_TRUE(behind.Raycast(kForward, 100, hit));
    EXPECT_EQ(hit.collider, &behind);
    EXPECT_FLOAT_EQ(hit.distance, 9);
    hit = Untouched();
    EXPECT_FALSE(behind.Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), 100, hit));
    ExpectUntouched(hit);
    // Once deactivated, the collider reports no hit and leaves the caller's hit unwritten.
    behind.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(behind.Raycast(kForward, 100, hit));
    ExpectUntouched(hit);
}
} // namespace
