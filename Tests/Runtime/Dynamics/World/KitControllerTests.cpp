/*
 * Checks a capsule character controller against a scene whose large static ground box has its top
 * at y = 0. The fixture builds boxes and controllers, placing each controller by its feet, and
 * converts between feet and capsule centre through kRestY. Walk moves a controller in small
 * frame-sized steps. Every controller made through Controller reports into the shared Hits, and a
 * test can set Hits' answer callback to choose the action returned for shape hits. Tests cover
 * walking, steps, slopes, pushing bodies, contact between controllers, moves and releases made
 * from inside a report, the minimum move distance, and stairs cooked from a triangle mesh.
 */
#include "Runtime/Dynamics/World/KitController.h"
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Tests/Runtime/Dynamics/World/RecordingErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Worked rest height: kSkin + kRadius + kCylinder / 2 = 0.08 + 0.3 + 0.7 = 1.08, so a controller
// with its feet at y = 0 has its centre at y = 1.08.
const float kRadius = 0.3f;
const float kCylinder = 1.4f;
const float kSkin = 0.08f;
// The capsule's centre when it rests on the ground at y = 0.
const float kRestY = kSkin + kRadius + kCylinder * 0.5f;
// Every bit set, passed as the group mask of each move.
const uint32_t kAllGroups = 0xFFFFFFFFu;
// Time handed to each move: one frame at 30 frames per second.
const float kFrame = 1.0f / 30.0f;

// Records every report made during moves; shapes and controllers keep growing across calls until a
// test clears them.
struct Hits final : kit::ControllerHitReport
{
    std::vector<kit::ControllerShapeHit> shapes;
    std::vector<kit::ControllerId> controllers;
    // Optional per-test decision for shape hits; when left empty, every shape hit answers
    // kControllerActionNone.
    std::function<kit::ControllerAction(const kit::ControllerShapeHit&)> answer;
    kit::ControllerAction OnShapeHit(const kit::ControllerShapeHit& hit) override
    {
        shapes.push_back(hit);
        return answer ? answer(hit) : kit::kControllerActionNone;
    }
    // Only the other controller's id is kept, and a controller hit always answers no action, so a
    // test can check that a touched controller is reported here and not among the shape hits.
    kit::ControllerAction OnControllerHit(kit::ControllerId, kit::ControllerId other) override
    {
        controllers.push_back(other);
        return kit::kControllerActionNone;
    }
};

class KitControllerTest : public testing::Test
{
protected:
    // Handed to CreateSdk so that tests can search the messages for an expected error.
    RecordingErrors errors;
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;
    Hits hits;

    // Each test starts from a fresh SDK and scene with downward gravity. It also gets a static
    // ground box centred at y = -0.5 with half-size 0.5, so its top is the y = 0 plane, spanning
    // ±100 in x and z.
    void SetUp() override
    {
        sdk = kit::CreateSdk(kit::SdkDesc{}, &errors);
        kit::SceneDesc desc;
        desc.gravity = Vector3f(0, -9.81f, 0);
        scene = kit::CreateScene(*sdk, desc);
        Box(Vector3f(0, -0.5f, 0), Vector3f(100, 0.5f, 100));
    }
    void TearDown() override { kit::ReleaseSdk(sdk); }

    // Makes an actor with one shape whose size is set to halfSize; it is static unless dynamic is
    // set and has no rotation by default.
    kit::ActorId Box(const Vector3f& position, const Vector3f& halfSize, const Quaternionf& rotation = Quaternionf::identity(),
                     bool dynamic = false)
    {
        kit::ActorDesc desc;
        desc.pose = kit::Pose{position, rotation};
        desc.dynamic = dynamic;
        kit::ShapeDesc shape;
        shape.size = halfSize;
        desc.shapes.push_back(shape);
        return kit::CreateActor(*scene, desc);
    }
    // Places the capsule by its feet, with the centre kRestY above them. The slope limit is given
    // in degrees and stored as its cosine, with the degrees turned into radians by / 360 × 2π; 45
    // degrees gives about 0.707, and the default 90 gives a cosine near 0.
    kit::ControllerId Controller(const Vector3f& feet, float slopeLimitDegrees = 90.0f, float stepOffset = 0.3f)
    {
        kit::ControllerDesc desc;
        desc.position = feet + Vector3f(0, kRestY, 0);
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.skinWidth = kSkin;
        desc.stepOffset = stepOffset;
        desc.slopeLimit = std::cos(slopeLimitDegrees / 360.0f * 2.0f * 3.1415927f);
        desc.callback = &hits;
        return kit::CreateController(*scene, desc);
    }
    // Undoes Controller's offset, so a controller resting on the ground reads feet y near 0.
    Vector3f Feet(kit::ControllerId controller)
    {
        return kit::GetControllerPosition(*scene, controller) - Vector3f(0, kRestY, 0);
    }
    // Walks along +x in steps of 0.05 while falling a little, as a game's frame moves do.
    uint32_t Walk(kit::ControllerId controller, float distance)
    {
        // Walking 2.0 takes about 40 moves; the float sum of 0.05 steps may add one more, which
        // the tests' 0.06 tolerance on x covers. The small downward part keeps the capsule pressed
        // onto what it stands on, and only the last move's flags are returned.
        uint32_t flags = 0;
        for (float walked = 0.0f; walked < distance; walked += 0.05f)
            flags = kit::MoveController(*scene, controller, Vector3f(0.05f, -0.02f, 0), kAllGroups, 0.0f, kFrame);
        return flags;
    }
};

TEST_F(KitControllerTest, WalksOnAPlaneAtItsSkinDistance)
{
    // kNoId marks a failed creation.
    const kit::ControllerId controller = Controller(Vector3f(0, 0, 0));
    ASSERT_NE(controller, kit::kNoId);
    const uint32_t flags = Walk(controller, 2.0f);
    // Exactly the below flag: on the open plane, the last move touched the ground and nothing at
    // the sides.
    EXPECT_EQ(flags, uint32_t{kit::kControllerBelow});
    EXPECT_NEAR(Feet(controller).x, 2.0f, 0.06f);
    EXPECT_NEAR(Feet(controller).y, 0.0f, 0.01f);
    ASSERT_FALSE(hits.shapes.empty());
    EXPECT_NEAR(hits.shapes.back().worldNormal.y, 1.0f, 1e-3f);
    // Box never sets user data, so the ground's shape must report it as null.
    EXPECT_EQ(hits.shapes.back().shapeUserData, nullptr);
    // The capsule actor follows.
    EXPECT_NEAR(kit::GetActorPose(*scene, kit::GetControllerActor(*scene, controller)).position.x, Feet(controller).x, 1e-4f);
}

TEST_F(KitControllerTest, ClimbsStepsUpToItsOffset)
{
    // A 0.2 step lies under the controller's default step offset of 0.3, and a 0.5 step lies above
    // it.
    const struct
    {
        float step;
        bool climbs;
    } cases[] = {{0.2f, true}, {0.5f, false}};
    float z = 0.0f;
    for (const auto& c : cases)
    {
        // Each case gets its own lane 10 apart in z, so one case's step and controller never meet
        // the other's.
        z += 10.0f;
        // A step whose face stands at x = 1.
        Box(Vector3f(3, c.step * 0.5f, z), Vector3f(2, c.step * 0.5f, 2));
        // The step box spans x 1 to 5 and rises to c.step, so a climb ends with the feet at that
        // height and x near 2.
        const kit::ControllerId controller = Controller(Vector3f(0, 0, z));
        const uint32_t flags = Walk(controller, 2.0f);
        if (c.climbs)
        {
            EXPECT_NEAR(Feet(controller).y, c.step, 0.01f) << c.step;
            EXPECT_NEAR(Feet(controller).x, 2.0f, 0.06f) << c.step;
        }
        else
        {
            // Blocked: the feet stay on the ground while the capsule's front, feet x + kRadius,
            // sits just short of the face at x = 1, within a skin width plus a small tolerance.
            EXPECT_NEAR(Feet(controller).y, 0.0f, 0.01f) << c.step;
            // Stopped at the step's edge, its skin away.
            EXPECT_LT(Feet(controller).x + kRadius, 1.0f) << c.step;
            EXPECT_GT(Feet(controller).x + kRadius + kSkin, 0.98f) << c.step;
            // The last move reports a side contact against the face.
            EXPECT_NE(flags & kit::kControllerSides, 0u) << c.step;
        }
    }
}

TEST_F(KitControllerTest, SlidesDownSlopesSteeperThanItsLimitOnly)
{
    const struct
    {
        float slopeDegrees;
        bool slides;
    } cases[] = {{30.0f, false}, {60.0f, true}};
    float z = 0.0f;
    for (const auto& c : cases)
    {
        z += 10.0f;
        // Degrees to radians for the slab's tilt.
        const float angle = c.slopeDegrees / 180.0f * 3.1415927f;
        // A slab through the origin of the lane, falling towards +x.
        Box(Vector3f(0, 0, z), Vector3f(4, 0.01f, 2), AxisAngleToQuaternion(Vector3f(0, 0, 1), -angle));
        // Upward normal of the tilted slab, leaning towards +x; for 30 degrees it is about (0.5,
        // 0.866, 0).
        const Vector3f normal(std::sin(angle), std::cos(angle), 0);
        // The capsule's lower sphere resting on the slab, its skin away.
        const Vector3f sphere = Vector3f(-1, std::tan(angle), z) + normal * (0.01f + kRadius + kSkin * 0.5f);
        kit::ControllerDesc desc;
        // The capsule centre sits half the cylinder above the lower sphere's centre.
        desc.position = sphere + Vector3f(0, kCylinder * 0.5f, 0);
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.skinWidth = kSkin;
        // A 45-degree limit (cosine about 0.707) lies between the slabs' 30 and 60 degrees. This
        // controller gets no callback, so hits stays untouched.
        desc.slopeLimit = std::cos(45.0f / 180.0f * 3.1415927f);
        const kit::ControllerId controller = kit::CreateController(*scene, desc);
        const Vector3f start = kit::GetControllerPosition(*scene, controller);
        uint32_t flags = 0;
        // Ten purely downward moves, so any change in x can only come from sliding along the slab.
        for (int i = 0; i < 10; ++i)
            flags = kit::MoveController(*scene, controller, Vector3f(0, -0.05f, 0), kAllGroups, 0.0f, kFrame);
        const Vector3f end = kit::GetControllerPosition(*scene, controller);
        EXPECT_NE(flags & kit::kControllerBelow, 0u) << c.slopeDegrees;
        if (c.slides)
            EXPECT_GT(end.x - start.x, 0.1f) << c.slopeDegrees;
        else
            EXPECT_NEAR(end.x, start.x, 1e-4f) << c.slopeDegrees;
    }
}

TEST_F(KitControllerTest, APushAnswerPushesTheTouchedBody)
{
    for (const bool push : {false, true})
    {
        // Each pass uses its own lane in z, so the box pushed in one pass cannot reach the other.
        const float z = push ? 10.0f : 0.0f;
        // A dynamic unit cube on the ground with its near face at x = 0.5; the capsule's front
        // starts at x = 0.3, so the 0.3 move runs into it.
        const kit::ActorId box = Box(Vector3f(1.0f, 0.5f, z), Vector3f(0.5f, 0.5f, 0.5f), Quaternionf::identity(), true);
        const kit::ControllerId controller = Controller(Vector3f(0, 0, z));
        // Captures push by reference, and each pass replaces the answer; a push is asked only for
        // hits whose direction points mostly along +x, the way of the move.
        hits.answer = [&](const kit::ControllerShapeHit& hit) {
            return push && hit.direction.x > 0.5f ? kit::kControllerActionPush : kit::kControllerActionNone;
        };
        kit::MoveController(*scene, controller, Vector3f(0.3f, 0, 0), kAllGroups, 0.0f, kFrame);
        EXPECT_EQ(kit::GetLinearVelocity(*scene, box).x > 1.0f, push);
    }
}

TEST_F(KitControllerTest, AnotherControllerIsReportedApart)
{
    // The capsules are 1 apart in x with radius 0.3 each, leaving a gap of 0.4, so the 0.5 move
    // must meet the other.
    const kit::ControllerId mover = Controller(Vector3f(0, 0, 0));
    const kit::ControllerId other = Controller(Vector3f(1, 0, 0));
    // Drops any shape hits recorded so far, so that only this move's hits are checked.
    hits.shapes.clear();
    kit::MoveController(*scene, mover, Vector3f(0.5f, 0, 0), kAllGroups, 0.0f, kFrame);
    // Exactly one controller report, and it names the other controller.
    EXPECT_EQ(hits.controllers, std::vector<kit::ControllerId>{other});
    for (const kit::ControllerShapeHit& hit : hits.shapes)
        EXPECT_NE(hit.shape, kit::GetControllerShape(*scene, other));
    // The mover stops short of the other: its feet x stays under 1 - 2 × 0.3 = 0.4.
    EXPECT_LT(Feet(mover).x, 1.0f - 2 * kRadius);
}

TEST_F(KitControllerTest, AMoveFromItsOwnReportIsRefusedAndAReleaseWaits)
{
    // The downward move meets the ground, which calls the answer from inside the move.
    const kit::ControllerId controller = Controller(Vector3f(0, 0, 0));
    // Starts non-zero, so the expected 0 shows that the inner move returned a result.
    uint32_t inner = 99;
    bool liveDuringMove = false;
    hits.answer = [&](const kit::ControllerShapeHit&) {
        inner = kit::MoveController(*scene, controller, Vector3f(1, 0, 0), kAllGroups, 0.0f, kFrame);
        kit::ReleaseController(*scene, controller);
        liveDuringMove = kit::GetControllerActor(*scene, controller) != kit::kNoId;
        return kit::kControllerActionNone;
    };
    kit::MoveController(*scene, controller, Vector3f(0, -0.1f, 0), kAllGroups, 0.0f, kFrame);
    EXPECT_EQ(inner, 0u);
    ASSERT_FALSE(errors.errors.empty());
    EXPECT_NE(errors.errors[0].find("cannot move again from inside its own hit report"), std::string::npos);
    EXPECT_TRUE(liveDuringMove);
    // Once the outer move returns, the release has taken effect and only the ground actor remains.
    EXPECT_FALSE(kit::IsControllerLive(*scene, controller));
    EXPECT_EQ(kit::GetActorCount(*scene), 1);
}
TEST_F(KitControllerTest, AMoveShorterThanTheMinimumDistanceStaysPut)
{
    // One controller is reused for both cases, and before is read afresh so each case compares
    // against its own start.
    const kit::ControllerId controller = Controller(Vector3f(0, 0, 0));
    const struct
    {
        float length;
        bool moves;
    } cases[] = {{0.05f, false}, {0.2f, true}};
    for (const auto& c : cases)
    {
        const float before = Feet(controller).x;
        // With a minimum distance of 0.1, the 0.05 move lies below it and must leave x unchanged,
        // while the 0.2 move lies above it.
        kit::MoveController(*scene, controller, Vector3f(c.length, 0, 0), kAllGroups, 0.1f, kFrame);
        EXPECT_EQ(Feet(controller).x > before, c.moves) << c.length;
    }
}
// Stairs of a triangle surface: the rounded bottom lands on each step's edge at a slant steeper than
// the slope limit, yet the tread beyond it is level, so the controller walks up.
TEST_F(KitControllerTest, WalksUpTheStairsOfATriangleSurfaceUnderASlopeLimit)
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
    // Appends four corners and the two triangles a-b-c and a-c-d. first is the index of a, which
    // is the point count before the insert: 0 for the first quad, 4 for the second.
    const auto quad = [&](const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
        const uint32_t first = static_cast<uint32_t>(points.size() / 3);
        for (const Vector3f& corner : {a, b, c, d})
            points.insert(points.end(), {corner.x, corner.y, corner.z});
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    const float z = 20.0f;
    // Step n has a riser at x = n from height 0.2(n - 1) to 0.2n, and a tread at 0.2n from x = n
    // to n + 1, both 4 wide in z around the lane. Each rise of 0.2 is under the default step
    // offset of 0.3.
    for (int step = 1; step <= 5; ++step)
    {
        const float x = static_cast<float>(step), y = 0.2f * static_cast<float>(step);
        quad({x, y - 0.2f, z - 2}, {x, y - 0.2f, z + 2}, {x, y, z + 2}, {x, y, z - 2});
        quad({x, y, z - 2}, {x, y, z + 2}, {x + 1, y, z + 2}, {x + 1, y, z - 2});
    }
    CollisionMeshDescription description;
    description.pointCount = static_cast<uint32_t>(points.size() / 3);
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    // Twelve bytes per point and per triangle: three 4-byte floats or three 4-byte indices, packed
    // tightly.
    description.pointStrideBytes = 12;
    description.triangleStrideBytes = 12;
    description.points = points.data();
    description.triangles = triangles.data();
    std::vector<uint8_t> cooked;
    // The cooked stream is loaded back into the mesh that the stairs' single shape uses.
    ASSERT_TRUE(GetKitCookingServices().CookTriangleMesh(description, cooked));
    NxTriangleMesh* mesh = GetKitCookingServices().CreateTriangleMesh(cooked);
    kit::ActorDesc stairs;
    kit::ShapeDesc surface;
    surface.type = kit::kShapeTriangleMesh;
    surface.triangleMesh = mesh;
    stairs.shapes.push_back(surface);
    kit::CreateActor(*scene, stairs);
    // The walk below still expects the stairs to collide after this release.
    GetKitCookingServices().ReleaseTriangleMesh(*mesh);

    // The slope limit is 45 degrees, a cosine of about 0.707.
    const kit::ControllerId controller = Controller(Vector3f(0, 0, z), 45.0f);
    Walk(controller, 4.0f);
    // Feet at x = 4 stand on the fourth tread, which spans x 4 to 5 at height 0.8.
    EXPECT_NEAR(Feet(controller).x, 4.0f, 0.06f);
    EXPECT_NEAR(Feet(controller).y, 0.8f, 0.01f);
}
} // namespace
