/*
 * Tests the kit scene-query API against primitive and cooked mesh shapes: closest, any, all and
 * single-shape raycasts, bounds-level sphere candidates, exact sphere and capsule overlap checks,
 * and group-mask filtering. KitQueryTest builds a fresh SDK and scene for each test with a
 * RecordingErrors sink, and Place wraps each shape in its own actor so a case can place, query and
 * release shapes one at a time. CollectHits and CollectShapes gather what the report-based queries
 * deliver, so tests compare whole result sets. KitMeshQueryTest extends the fixture by cooking one
 * cube as a triangle surface and as a convex hull before its tests place them. Several tests
 * inspect the error sink, which should stay empty for valid input and get one report for each
 * refused query.
 */
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Runtime/Dynamics/World/KitQueries.h"
#include "Tests/Runtime/Dynamics/World/RecordingErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Used only to build rotation angles; its precision is well within the 1e-5 tolerances the hit
// checks use.
const float kPi = 3.14159265f;
// Sets every bit of the 32-bit group mask. The cases below show that group g is selected by bit 1
// << g, so this mask lets shapes of any group through.
const uint32_t kAllGroups = 0xFFFFFFFFu;

// Builds a shape description with only type, size and group set. The cases show how size is read:
// a box takes half-extents (size 1 spans -1 to 1), a sphere takes its radius from x, and a capsule
// takes radius from x and its y-aligned segment length from y (0.5 and 2 give caps centred at y =
// ±1 and tips at ±1.5).
kit::ShapeDesc ShapeOf(kit::ShapeType type, const Vector3f& size, int group = 0)
{
    kit::ShapeDesc shape;
    shape.type = type;
    shape.size = size;
    shape.group = group;
    return shape;
}

// Report sink for RaycastAllShapes. It keeps every hit in the order delivered and returns true on
// each call. Callers sort the hits or compare them in an order-independent way, because the order
// is not fixed.
struct CollectHits final : kit::RaycastReport
{
    std::vector<kit::RaycastHit> hits;
    bool OnHit(const kit::RaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
};

// Report sink for OverlapSphereShapes. The query may deliver ids in batches, so each batch of
// count ids is appended to the end of the list.
struct CollectShapes final : kit::ShapeReport
{
    std::vector<kit::ShapeId> shapes;
    bool OnShapes(int count, const kit::ShapeId* ids) override
    {
        shapes.insert(shapes.end(), ids, ids + count);
        return true;
    }
};

// The SDK and scene are created anew for each test, so shapes placed by one test never reach
// another.
class KitQueryTest : public testing::Test
{
protected:
    // Passed to CreateSdk so that refused queries show up as recorded errors, which the tests
    // count.
    RecordingErrors errors;
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;

    // ASSERT_NE in SetUp stops only SetUp, so TearDown still runs with whatever pointers were set
    // by then.
    void SetUp() override
    {
        sdk = kit::CreateSdk(kit::SdkDesc{}, &errors);
        ASSERT_NE(sdk, nullptr);
        scene = kit::CreateScene(*sdk, kit::SceneDesc{});
        ASSERT_NE(scene, nullptr);
    }
    // Only the SDK is released; the scene and its actors are expected to go with it.
    void TearDown() override { kit::ReleaseSdk(sdk); }

    // A static actor holding one shape; returns the shape.
    kit::ShapeId Place(const kit::ShapeDesc& shape, const Vector3f& position,
                       const Quaternionf& rotation = Quaternionf::identity(), bool dynamic = false)
    {
        kit::ActorDesc actor;
        actor.pose = kit::Pose{position, rotation};
        actor.dynamic = dynamic;
        actor.shapes.push_back(shape);
        // Each actor here holds exactly one shape, so front() is that shape. Tests that release it
        // go back through GetShapeActor to reach the actor.
        return kit::GetActorShapes(*scene, kit::CreateActor(*scene, actor)).front();
    }
};

// Checks each component on its own, so a failure message names the axis that is off.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(KitQueryTest, RaysMeetEachPrimitiveWhereItsSurfaceIs)
{
    // A quarter turn about y swaps a box's x and z extents, which the "turned box" case relies on.
    const Quaternionf quarterAboutY = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPi * 0.5f);
    // Every case puts one shape at (0,0,5). Examples: a unit box seen from the origin along +z is
    // hit at z = 4. A unit sphere hit from x = 0.6 is met at z = 5 - sqrt(1 - 0.36) = 4.2, with
    // normal (0.6,0,-0.8). For the capsule cap, a ray at y = 1.3 meets the cap centred at y = 1 at
    // offset (0,0.3,-0.4), which has length 0.5. A maxDistance equal to the hit distance still
    // hits. A ray that starts inside a solid primitive reports nothing.
    const struct
    {
        const char* name;
        kit::ShapeType type;
        Vector3f size;
        Quaternionf rotation;
        Vector3f origin;
        Vector3f direction;
        float maxDistance;
        bool hits;
        float distance;
        Vector3f normal;
    } cases[] = {
        {"box face", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0, 0, 0), Vector3f(0, 0, 1),
         100, true, 4, Vector3f(0, 0, -1)},
        {"turned box", kit::kShapeBox, Vector3f(2, 1, 1), quarterAboutY, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100,
         true, 3, Vector3f(0, 0, -1)},
        {"box side from above", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0.5f, 4, 5.5f),
         Vector3f(0, -1, 0), 100, true, 3, Vector3f(0, 1, 0)},
        {"sphere front", kit::kShapeSphere, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(0, 0, 0),
         Vector3f(0, 0, 1), 100, true, 4, Vector3f(0, 0, -1)},
        {"sphere off centre", kit::kShapeSphere, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(0.6f, 0, 0),
         Vector3f(0, 0, 1), 100, true, 4.2f, Vector3f(0.6f, 0, -0.8f)},
        {"sphere passed by", kit::kShapeSphere, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1.1f, 0, 0),
         Vector3f(0, 0, 1), 100, false, 0, Vector3f()},
        {"capsule wall", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Quaternionf::identity(), Vector3f(0, 0.5f, 0),
         Vector3f(0, 0, 1), 100, true, 4.5f, Vector3f(0, 0, -1)},
        {"capsule cap from the side", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Quaternionf::identity(),
         Vector3f(0, 1.3f, 0), Vector3f(0, 0, 1), 100, true, 4.6f, Vector3f(0, 0.6f, -0.8f)},
        {"capsule top", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Quaternionf::identity(), Vector3f(0, 4, 5),
         Vector3f(0, -1, 0), 100, true, 2.5f, Vector3f(0, 1, 0)},
        {"capsule lying along x, from above", kit::kShapeCapsule, Vector3f(0.5f, 2, 0),
         AxisAngleToQuaternion(Vector3f(0, 0, 1), kPi * 0.5f), Vector3f(0.7f, 4, 5), Vector3f(0, -1, 0), 100, true,
         3.5f, Vector3f(0, 1, 0)},
        {"direction not of unit length", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(),
         Vector3f(0, 0, 0), Vector3f(0, 0, 3), 100, true, 4, Vector3f(0, 0, -1)},
        {"pointing away", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0, 0, 0),
         Vector3f(0, 0, -1), 100, false, 0, Vector3f()},
        {"too short", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0, 0, 0), Vector3f(0, 0, 1),
         3.99f, false, 0, Vector3f()},
        {"just long enough", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0, 0, 0),
         Vector3f(0, 0, 1), 4, true, 4, Vector3f(0, 0, -1)},
        {"from inside a box", kit::kShapeBox, Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(0, 0, 5),
         Vector3f(0, 0, 1), 100, false, 0, Vector3f()},
        {"from inside a sphere", kit::kShapeSphere, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(0, 0, 5.5f),
         Vector3f(0, 0, -1), 100, false, 0, Vector3f()},
        {"from inside a capsule's cap", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Quaternionf::identity(),
         Vector3f(0, 1.2f, 5), Vector3f(0, -1, 0), 100, false, 0, Vector3f()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The shape is released at the end of each iteration, so each case queries an otherwise
        // empty scene.
        const kit::ShapeId shape = Place(ShapeOf(c.type, c.size), Vector3f(0, 0, 5), c.rotation);
        kit::RaycastHit hit;
        // Sentinel value: a miss must leave the output untouched, which the else branch checks.
        hit.distance = -7;
        const bool hits = kit::RaycastClosestShape(*scene, c.origin, c.direction, kAllGroups, c.maxDistance, hit);
        EXPECT_EQ(hits, c.hits);
        // The any-hit query has to agree with the closest-hit query on whether something is hit.
        EXPECT_EQ(kit::RaycastAnyShape(*scene, c.origin, c.direction, kAllGroups, c.maxDistance), c.hits);
        if (c.hits)
        {
            EXPECT_EQ(hit.shape, shape);
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
            ExpectNear(hit.normal, c.normal, 1e-5f);
            // The distance is in world units along the normalized direction. This is why the
            // direction (0,0,3) still reports 4 and why the point is rebuilt with Normalize.
            ExpectNear(hit.point, c.origin + Normalize(c.direction) * c.distance, 1e-5f);
            // Primitives have no triangles, so their face index is expected to be 0.
            EXPECT_EQ(hit.faceId, 0u);
        }
        else
            EXPECT_EQ(hit.distance, -7);
        // Releases the actor, not just the shape, because Place made one actor for each shape.
        kit::ReleaseActor(*scene, kit::GetShapeActor(*scene, shape));
    }
    // None of these cases is invalid input, so no error may be recorded.
    EXPECT_TRUE(errors.errors.empty());
}

// Ray along +z from the origin. The near box (group 0) front face is at 4, the far dynamic box
// (group 0) at 9, and the ball (group 2, radius 1) at 19.
TEST_F(KitQueryTest, TheClosestHitIsTheNearestOfTheGroupsAskedForAndAllHitsHoldEveryOne)
{
    const kit::ShapeId near = Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 5));
    // Dynamic, so the test shows that queries see moving actors as well as static ones.
    const kit::ShapeId far = Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 10), Quaternionf::identity(), true);
    const kit::ShapeId ball = Place(ShapeOf(kit::kShapeSphere, Vector3f(1, 0, 0), 2), Vector3f(0, 0, 20));
    const struct
    {
        uint32_t groups;
        kit::ShapeId closest;
        size_t all;
    } cases[] = {{kAllGroups, near, 3}, {~1u, ball, 1}, {1u, near, 2}, {0u, kit::kNoId, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.groups);
        kit::RaycastHit hit;
        EXPECT_EQ(kit::RaycastClosestShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), c.groups, 100, hit),
                  c.closest != kit::kNoId);
        EXPECT_EQ(hit.shape, c.closest);
        CollectHits all;
        kit::RaycastAllShapes(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), c.groups, 100, all);
        EXPECT_EQ(all.hits.size(), c.all);
    }
    CollectHits all;
    kit::RaycastAllShapes(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), kAllGroups, 100, all);
    std::vector<float> distances;
    for (const kit::RaycastHit& hit : all.hits)
        distances.push_back(hit.shape == near ? hit.distance - 4 : hit.shape == far ? hit.distance - 9 : hit.distance - 19);
    EXPECT_EQ(distances, std::vector<float>(3, 0.0f));
}

// One dynamic actor at z = 10 holds three shapes at local z offsets -4, -2 and +2, each with
// half-size 0.5. Their front faces are at 5.5, 7.5 and 11.5 along a ray from the origin.
TEST_F(KitQueryTest, GroupsFilterEachShapeOfACompoundAndTriggersAreMetToo)
{
    kit::ActorDesc actor;
    actor.dynamic = true;
    actor.pose.position = Vector3f(0, 0, 10);
    // Group 3 trigger. Trigger shapes are still hit by raycasts, and with every group allowed this
    // one is nearest.
    kit::ShapeDesc trigger = ShapeOf(kit::kShapeBox, Vector3f(0.5f, 0.5f, 0.5f), 3);
    trigger.flags = kit::kShapeTrigger;
    trigger.localPose.position = Vector3f(0, 0, -4);
    kit::ShapeDesc nearChild = ShapeOf(kit::kShapeBox, Vector3f(0.5f, 0.5f, 0.5f), 1);
    nearChild.localPose.position = Vector3f(0, 0, -2);
    kit::ShapeDesc farChild = ShapeOf(kit::kShapeSphere, Vector3f(0.5f, 0, 0), 2);
    farChild.localPose.position = Vector3f(0, 0, 2);
    actor.shapes = {trigger, nearChild, farChild};
    // The cases index into this list, so they assume GetActorShapes returns shapes in the order of
    // actor.shapes.
    const std::vector<kit::ShapeId> shapes = kit::GetActorShapes(*scene, kit::CreateActor(*scene, actor));
    ASSERT_EQ(shapes.size(), 3u);
    const struct
    {
        uint32_t groups;
        kit::ShapeId shape;
        float distance;
    } cases[] = {{kAllGroups, shapes[0], 5.5f}, {(1u << 1) | (1u << 2), shapes[1], 7.5f}, {1u << 2, shapes[2], 11.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.groups);
        kit::RaycastHit hit;
        ASSERT_TRUE(kit::RaycastClosestShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), c.groups, 100, hit));
        EXPECT_EQ(hit.shape, c.shape);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    }
    // No shape of the compound is in group 0, so mask 1u finds nothing.
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1u, 100));
}

// The float maximum as maxDistance must behave as an unbounded range rather than being refused as
// a non-finite value. The error check at the end confirms that.
TEST_F(KitQueryTest, TheLargestFloatReachesAnyRangeWithoutLeavingTheScene)
{
    // With an empty scene even an unbounded ray finds nothing.
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), kAllGroups,
                                      std::numeric_limits<float>::max()));
    const kit::ShapeId box = Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 1e6f));
    Place(ShapeOf(kit::kShapeSphere, Vector3f(1, 0, 0)), Vector3f(0, 0, 0));
    // Case 1 starts outside the unit sphere at the origin, so it reaches the box face at 1e6 - 1
    // after travelling 999997. Case 2 starts at -1e7 and meets the sphere at z = -1, a distance of
    // 9999999, which a float holds exactly. Case 3 points along +y and passes both shapes.
    const struct
    {
        Vector3f origin;
        Vector3f direction;
        bool hits;
        float distance;
    } cases[] = {{Vector3f(0, 0, 2), Vector3f(0, 0, 1), true, 999997.0f},
                 {Vector3f(0, 0, -1e7f), Vector3f(0, 0, 1), true, 1e7f - 1.0f},
                 {Vector3f(0, 0, 2), Vector3f(0, 1, 0), false, 0}};
    for (const auto& c : cases)
    {
        kit::RaycastHit hit;
        EXPECT_EQ(kit::RaycastClosestShape(*scene, c.origin, c.direction, kAllGroups, std::numeric_limits<float>::max(),
                                           hit),
                  c.hits);
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(hit.distance, c.distance);
        }
    }
    kit::RaycastHit hit;
    // The origin lies inside the sphere, but a single-shape query looks only at the box, whose
    // face is 999999 away.
    EXPECT_TRUE(kit::RaycastShape(*scene, box, Vector3f(0, 0, 0), Vector3f(0, 0, 1), std::numeric_limits<float>::max(),
                                  hit));
    EXPECT_FLOAT_EQ(hit.distance, 999999.0f);
    EXPECT_TRUE(errors.errors.empty());
}

// Every call up to the error count gets a NaN or infinite value, a zero-length direction, or box +
// 1, a shape id that no shape holds. Each is expected to record exactly one error and produce
// nothing.
TEST_F(KitQueryTest, QueriesWithValuesThatAreNotFiniteAreRefused)
{
    const kit::ShapeId box = Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    kit::RaycastHit hit;
    hit.distance = -7;
    CollectHits all;
    CollectShapes shapes;
    // hit starts at -7, so a refused query can be seen to have left it unwritten.
    EXPECT_FALSE(kit::RaycastClosestShape(*scene, Vector3f(nan, 0, 0), Vector3f(0, 0, 1), kAllGroups, 10, hit));
    EXPECT_FALSE(kit::RaycastClosestShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 0), kAllGroups, 10, hit));
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), kAllGroups, nan));
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), kAllGroups, inf));
    kit::RaycastAllShapes(*scene, Vector3f(0, 0, 0), Vector3f(0, inf, 1), kAllGroups, 10, all);
    // ShapeId is arithmetic here; adding 1 to the only placed shape's id gives an id with no shape
    // behind it.
    EXPECT_FALSE(kit::RaycastShape(*scene, box + 1, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 10, hit));
    kit::OverlapSphereShapes(*scene, Vector3f(0, 0, 5), nan, kAllGroups, shapes);
    EXPECT_FALSE(kit::CheckShapeOverlapSphere(*scene, box, Vector3f(0, nan, 5), 1));
    EXPECT_FALSE(kit::CheckOverlapSphere(*scene, Vector3f(0, 0, 5), inf, kAllGroups));
    EXPECT_FALSE(kit::CheckOverlapCapsule(*scene, Vector3f(0, 0, 5), Vector3f(inf, 0, 5), 1, kAllGroups));
    // Ten refused calls above, so one error for each.
    EXPECT_EQ(errors.errors.size(), 10u);
    EXPECT_EQ(hit.distance, -7);
    EXPECT_TRUE(all.hits.empty());
    EXPECT_TRUE(shapes.shapes.empty());
    // A negative distance or radius is no error; it finds nothing.
    errors.errors.clear();
    // A negative range or radius is valid input that simply cannot reach anything.
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 0), Vector3f(0, 0, 1), kAllGroups, -1));
    EXPECT_FALSE(kit::CheckOverlapSphere(*scene, Vector3f(0, 0, 5), -1, kAllGroups));
    EXPECT_TRUE(errors.errors.empty());
}

// OverlapSphereShapes reports shapes whose bounds meet the sphere. CheckShapeOverlapSphere and
// CheckOverlapSphere test the real surface, so a sphere can be a candidate without overlapping.
TEST_F(KitQueryTest, ASphereInAShapesBoundsButOffItsSurfaceIsOnlyACandidate)
{
    // Rotated 45° about z, the unit box's corners lie at distance sqrt(2) ≈ 1.414 along the x and
    // y axes, so its bounds reach beyond its faces near (1.3,1.3).
    const kit::ShapeId turned = Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 0),
                                      AxisAngleToQuaternion(Vector3f(0, 0, 1), kPi * 0.25f));
    // Capsule at x = 10 with radius 0.5 and caps centred at y = ±1.
    const kit::ShapeId pill = Place(ShapeOf(kit::kShapeCapsule, Vector3f(0.5f, 2, 0)), Vector3f(10, 0, 0));
    // Worked cases. The point (1.3,1.3) lies 1.3·sqrt(2) ≈ 1.84 from the turned box's centre along
    // its diagonal axis, beyond 1 + 0.1. The point (1.5,0,0) is about 0.086 from the corner at
    // (1.414,0,0), within 0.1. The capsule-bounds point is (0.45,0.45,0.45) from the cap centre, a
    // length of about 0.78, beyond 0.55. On the wall, 0.55 from the axis is within 0.5 + 0.1. A
    // zero radius still counts when the centre is inside the shape.
    const struct
    {
        const char* name;
        Vector3f center;
        float radius;
        kit::ShapeId candidate;
        bool overlaps;
    } cases[] = {
        {"in the turned box's bounds corner", Vector3f(1.3f, 1.3f, 0), 0.1f, turned, false},
        {"near the turned box's edge", Vector3f(1.5f, 0, 0), 0.1f, turned, true},
        {"inside the turned box", Vector3f(0.2f, 0, 0), 0.0f, turned, true},
        {"in the capsule's bounds corner", Vector3f(10.45f, 1.45f, 0.45f), 0.05f, pill, false},
        {"on the capsule's wall", Vector3f(10.55f, 0, 0), 0.1f, pill, true},
        {"far from both", Vector3f(5, 0, 0), 1.0f, kit::kNoId, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CollectShapes candidates;
        kit::OverlapSphereShapes(*scene, c.center, c.radius, kAllGroups, candidates);
        EXPECT_EQ(candidates.shapes,
                  c.candidate != kit::kNoId ? std::vector<kit::ShapeId>{c.candidate} : std::vector<kit::ShapeId>{});
        if (c.candidate != kit::kNoId)
        {
            // The exact check is asked only of the candidate, matching the usual two-step use:
            // bounds first, then exact.
            EXPECT_EQ(kit::CheckShapeOverlapSphere(*scene, c.candidate, c.center, c.radius), c.overlaps);
        }
        EXPECT_EQ(kit::CheckOverlapSphere(*scene, c.center, c.radius, kAllGroups), c.overlaps);
        // Both shapes are in group 0, so a mask without bit 0 must find nothing even where they
        // overlap.
        EXPECT_FALSE(kit::CheckOverlapSphere(*scene, c.center, c.radius, ~1u));
    }
}

// Each case puts one shape at the origin in group 4 and tests a capsule given by a segment and
// radius.
TEST_F(KitQueryTest, ACapsuleOverlapsWhatLiesWithinItsRadiusOfItsSegment)
{
    // Examples: a segment at x = 2 lies exactly 1 from the box face at x = 1, so radius 1 touches
    // and counts, while 0.9 falls short. The segment at y = z = 1.5 is sqrt(0.5) ≈ 0.707 from the
    // box edge. The capsule tip is at y = 1.5, 1.5 below the segment at y = 3. A zero-length
    // segment acts as a sphere, 0.5 from the capsule wall.
    const struct
    {
        const char* name;
        kit::ShapeType type;
        Vector3f size;
        Vector3f start;
        Vector3f end;
        float radius;
        bool overlaps;
    } cases[] = {
        {"box face at radius", kit::kShapeBox, Vector3f(1, 1, 1), Vector3f(2, -5, 0), Vector3f(2, 5, 0), 1.0f, true},
        {"box face out of reach", kit::kShapeBox, Vector3f(1, 1, 1), Vector3f(2, -5, 0), Vector3f(2, 5, 0), 0.9f, false},
        {"box edge", kit::kShapeBox, Vector3f(1, 1, 1), Vector3f(-5, 1.5f, 1.5f), Vector3f(5, 1.5f, 1.5f), 0.75f, true},
        {"box edge out of reach", kit::kShapeBox, Vector3f(1, 1, 1), Vector3f(-5, 1.5f, 1.5f), Vector3f(5, 1.5f, 1.5f),
         0.65f, false},
        {"segment ends short of the box", kit::kShapeBox, Vector3f(1, 1, 1), Vector3f(-5, 0, 0), Vector3f(-2, 0, 0),
         0.9f, false},
        {"through the sphere", kit::kShapeSphere, Vector3f(1, 0, 0), Vector3f(-5, 0.5f, 0), Vector3f(5, 0.5f, 0), 0.0f,
         true},
        {"past the sphere", kit::kShapeSphere, Vector3f(1, 0, 0), Vector3f(-5, 1.5f, 0), Vector3f(5, 1.5f, 0), 0.4f,
         false},
        {"over the capsule", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Vector3f(-5, 3, 0), Vector3f(5, 3, 0), 1.6f,
         true},
        {"high over the capsule", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Vector3f(-5, 3, 0), Vector3f(5, 3, 0), 1.4f,
         false},
        {"a point beside the capsule", kit::kShapeCapsule, Vector3f(0.5f, 2, 0), Vector3f(1, 0.5f, 0),
         Vector3f(1, 0.5f, 0), 0.55f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const kit::ShapeId shape = Place(ShapeOf(c.type, c.size, 4), Vector3f(0, 0, 0));
        // Only bit 4 is set, matching the group given to ShapeOf, so a true result comes from this
        // shape.
        EXPECT_EQ(kit::CheckOverlapCapsule(*scene, c.start, c.end, c.radius, 1u << 4), c.overlaps);
        // Every group except 4 is allowed, so the shape must be filtered out whatever the
        // geometry.
        EXPECT_FALSE(kit::CheckOverlapCapsule(*scene, c.start, c.end, c.radius, ~(1u << 4)));
        kit::ReleaseActor(*scene, kit::GetShapeActor(*scene, shape));
    }
}

TEST_F(KitQueryTest, ARayAgainstOneShapeIgnoresTheOthersAndItsGroup)
{
    Place(ShapeOf(kit::kShapeBox, Vector3f(1, 1, 1)), Vector3f(0, 0, 5));
    // Group 9 with no mask argument: RaycastShape tests the named shape without group filtering
    // and without regard to the box in front of it.
    const kit::ShapeId behind = Place(ShapeOf(kit::kShapeSphere, Vector3f(1, 0, 0), 9), Vector3f(0, 0, 10));
    kit::RaycastHit hit;
    // The sphere of radius 1 at z = 10 is met at 9, even though the box at z = 5 lies in the path.
    ASSERT_TRUE(kit::RaycastShape(*scene, behind, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.shape, behind);
    EXPECT_NEAR(hit.distance, 9, 1e-5f);
    hit.distance = -7;
    // A range of 8 stops short of 9, and the +y ray misses, so the sentinel must survive both
    // calls.
    EXPECT_FALSE(kit::RaycastShape(*scene, behind, Vector3f(0, 0, 0), Vector3f(0, 0, 1), 8, hit));
    EXPECT_FALSE(kit::RaycastShape(*scene, behind, Vector3f(0, 0, 0), Vector3f(0, 1, 0), 100, hit));
    EXPECT_EQ(hit.distance, -7);
}
// A cube from -1 to 1, as a triangle surface and as a hull: corner i has x, y and z from its bits.
class KitMeshQueryTest : public KitQueryTest
{
protected:
    // Filled in SetUp. description.points points into this vector, so it must not change while
    // cooking runs.
    std::vector<Vector3f> corners;
    // Twelve triangles, two for each side of the cube. The first two use corners 0 to 3, whose z
    // bit is clear, so face ids 0 and 1 lie on the z = -1 side.
    const std::vector<uint32_t> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 4, 2, 2, 4, 6,
                                             1, 3, 5, 3, 7, 5, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7};
    NxTriangleMesh* surface = nullptr;
    NxConvexMesh* hull = nullptr;

    void SetUp() override
    {
        KitQueryTest::SetUp();
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3f(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
        CollisionMeshDescription description;
        description.pointCount = 8;
        description.triangleCount = 12;
        // Three floats make 12 bytes for each point, and three uint32 indices make 12 bytes for
        // each triangle.
        description.pointStrideBytes = 12;
        description.triangleStrideBytes = 12;
        description.points = corners.data();
        description.triangles = triangles.data();
        PhysicsCookingServices& cooking = GetKitCookingServices();
        std::vector<uint8_t> stream;
        ASSERT_TRUE(cooking.CookTriangleMesh(description, stream));
        surface = cooking.CreateTriangleMesh(stream);
        // The same description is reused for the hull. The flag is set only after the surface is
        // cooked, and the stream is cleared so the hull is not appended to the surface's bytes.
        description.flags = 4;
        stream.clear();
        ASSERT_TRUE(cooking.CookConvexMesh(description, stream));
        hull = cooking.CreateConvexMesh(stream);
        // Checked after both cooking steps. If one fails, SetUp stops and TearDown releases only
        // the pointers that are not null.
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(hull, nullptr);
    }
    void TearDown() override
    {
        KitQueryTest::TearDown();
        // The null checks cover a SetUp that stopped before creating both meshes.
        if (surface != nullptr)
            GetKitCookingServices().ReleaseTriangleMesh(*surface);
        if (hull != nullptr)
            GetKitCookingServices().ReleaseConvexMesh(*hull);
    }
    // Both helpers place a static actor with identity rotation, so mesh-local coordinates only
    // move by position.
    kit::ShapeId PlaceSurface(const Vector3f& position)
    {
        kit::ShapeDesc shape;
        shape.type = kit::kShapeTriangleMesh;
        shape.triangleMesh = surface;
        return Place(shape, position);
    }
    kit::ShapeId PlaceHull(const Vector3f& position)
    {
        kit::ShapeDesc shape;
        shape.type = kit::kShapeConvex;
        shape.convexMesh = hull;
        return Place(shape, position);
    }
};

TEST_F(KitMeshQueryTest, ARayMeetsASurfaceOnEveryCrossingWithItsTriangleAndCoordinates)
{
    const kit::ShapeId cube = PlaceSurface(Vector3f(0, 0, 5));
    // Off-centre on x and y so the ray crosses the inside of triangles rather than the diagonal
    // they share.
    const Vector3f origin(0.3f, -0.2f, 0);
    CollectHits all;
    kit::RaycastAllShapes(*scene, origin, Vector3f(0, 0, 1), kAllGroups, 100, all);
    // A surface reports both crossings, the near face at z = 4 and the far face at z = 6.
    ASSERT_EQ(all.hits.size(), 2u);
    std::vector<float> distances = {all.hits[0].distance, all.hits[1].distance};
    // Sorted because RaycastAllShapes gives no fixed order.
    std::sort(distances.begin(), distances.end());
    EXPECT_NEAR(distances[0], 4, 1e-5f);
    EXPECT_NEAR(distances[1], 6, 1e-5f);

    kit::RaycastHit hit;
    ASSERT_TRUE(kit::RaycastClosestShape(*scene, origin, Vector3f(0, 0, 1), kAllGroups, 100, hit));
    EXPECT_EQ(hit.shape, cube);
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    ExpectNear(hit.normal, Vector3f(0, 0, -1), 1e-5f);
    // The face index names a triangle of the z = -1 side, and (u, v) rebuild the point in it.
    ASSERT_LT(hit.faceId, 2u);
    uint32_t index[3];
    GetTriangle(*surface, static_cast<int>(hit.faceId), index);
    // Barycentric rebuild: corner 0 weighted by 1 - u - v, corner 1 by u and corner 2 by v. The
    // shape's z offset of 5 is added because the corners are mesh-local.
    const Vector3f rebuilt = corners[index[0]] * (1 - hit.u - hit.v) + corners[index[1]] * hit.u +
                             corners[index[2]] * hit.v + Vector3f(0, 0, 5);
    ExpectNear(rebuilt, hit.point, 1e-5f);
    // At least one of u and v must be non-zero, so the check cannot pass by the hit being taken to
    // sit on corner 0.
    EXPECT_GT(hit.u + hit.v, 0.0f);

    // A surface is no solid: a ray from inside meets the far side.
    ASSERT_TRUE(kit::RaycastClosestShape(*scene, Vector3f(0, 0, 5), Vector3f(1, 0, 0), kAllGroups, 100, hit));
    EXPECT_NEAR(hit.distance, 1, 1e-5f);
    // The reported normal points back against the ray, toward its origin.
    ExpectNear(hit.normal, Vector3f(-1, 0, 0), 1e-5f);
    ASSERT_TRUE(kit::RaycastShape(*scene, cube, origin, Vector3f(0, 0, 1), 100, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
}

// The hull sits at (0,0,5) and the surface at (10,0,5); both span ±1 around their centres.
TEST_F(KitMeshQueryTest, AHullIsSolidAndASurfaceIsNotForVolumes)
{
    const kit::ShapeId solid = PlaceHull(Vector3f(0, 0, 5));
    const kit::ShapeId shell = PlaceSurface(Vector3f(10, 0, 5));
    kit::RaycastHit hit;
    ASSERT_TRUE(kit::RaycastClosestShape(*scene, Vector3f(0.2f, 0.1f, 0), Vector3f(0, 0, 1), kAllGroups, 100, hit));
    EXPECT_EQ(hit.shape, solid);
    // The looser 1e-3 tolerance allows for the hull's cooked geometry, which these checks do not
    // require to match the corners exactly.
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    ExpectNear(hit.normal, Vector3f(0, 0, -1), 1e-3f);
    EXPECT_EQ(hit.faceId, 0u);
    // Started inside the hull and limited to group 0, this ray finds nothing: the hull is treated
    // as solid from within, and the surface at x = 10 lies off its path.
    EXPECT_FALSE(kit::RaycastAnyShape(*scene, Vector3f(0, 0, 5), Vector3f(0, 1, 0), 1u, 100));

    // Examples: a sphere of radius 0.15 at z = 3.9 reaches past the hull face at z = 4, but one of
    // radius 0.2 at z = 3.7 stops 0.1 short. Inside the surface, radius 0.5 stays 0.5 from every
    // side, so it finds nothing. Centred at y = 0.9 with radius 0.2, a sphere crosses the side at
    // y = 1.
    const struct
    {
        const char* name;
        Vector3f center;
        float radius;
        kit::ShapeId expected;
    } spheres[] = {
        {"inside the hull", Vector3f(0, 0, 5), 0.2f, solid},
        {"near the hull's face", Vector3f(0, 0, 3.9f), 0.15f, solid},
        {"short of the hull's face", Vector3f(0, 0, 3.7f), 0.2f, kit::kNoId},
        {"inside the surface, off its sides", Vector3f(10, 0, 5), 0.5f, kit::kNoId},
        {"across the surface's side", Vector3f(10, 0.9f, 5), 0.2f, shell},
    };
    for (const auto& c : spheres)
    {
        SCOPED_TRACE(c.name);
        CollectShapes candidates;
        kit::OverlapSphereShapes(*scene, c.center, c.radius, kAllGroups, candidates);
        std::vector<kit::ShapeId> exact;
        // Candidates from bounds are narrowed by the exact per-shape test; the result must match
        // what CheckOverlapSphere says for the whole scene.
        for (const kit::ShapeId shape : candidates.shapes)
            if (kit::CheckShapeOverlapSphere(*scene, shape, c.center, c.radius))
                exact.push_back(shape);
        EXPECT_EQ(exact, c.expected != kit::kNoId ? std::vector<kit::ShapeId>{c.expected} : std::vector<kit::ShapeId>{});
        EXPECT_EQ(kit::CheckOverlapSphere(*scene, c.center, c.radius, kAllGroups), c.expected != kit::kNoId);
    }
    // A segment at z = 3.8 is 0.2 from the hull face, within 0.25. At z = 3.5 the gap of 0.5 is
    // too large.
    EXPECT_TRUE(kit::CheckOverlapCapsule(*scene, Vector3f(-3, 0, 3.8f), Vector3f(3, 0, 3.8f), 0.25f, kAllGroups));
    EXPECT_FALSE(kit::CheckOverlapCapsule(*scene, Vector3f(-3, 0, 3.5f), Vector3f(3, 0, 3.5f), 0.25f, kAllGroups));
    // A segment along y through the surface crosses its sides at y = ±1, so even a thin capsule
    // overlaps.
    EXPECT_TRUE(kit::CheckOverlapCapsule(*scene, Vector3f(10, -3, 5), Vector3f(10, 3, 5), 0.1f, kAllGroups));
    // This segment lies wholly inside the surface: 1 from the x and y sides and at least 0.6 from
    // the z sides. Radius 0.5 reaches none of them.
    EXPECT_FALSE(kit::CheckOverlapCapsule(*scene, Vector3f(10, 0, 4.6f), Vector3f(10, 0, 5.4f), 0.5f, kAllGroups));
}
} // namespace
