/*
 * Drives the kit's physics scene through short simulations and checks the results: how friction
 * and restitution combine, anisotropic friction, when an actor's collision object becomes a
 * compound, level sliding, the order of touch reports, shape ids past 65,536, group and pair
 * filtering, reuse of material indices, and the refusal of non-finite or out-of-range values. The
 * KitTest fixture gives each test a fresh SDK and a scene with gravity, and its helpers build
 * materials, a ground slab, dynamic boxes and runs of fixed steps. Looped cases release the actors
 * each one made, so no case sees the previous case's actors.
 */
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Dynamics/World/KitInternal.h"
#include "Runtime/Dynamics/World/KitQueries.h"
#include "Tests/Runtime/Dynamics/World/RecordingErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Fixed step for every Steps call: 50 steps make one simulated second, so 20 steps span the 0.4 s
// used to turn a velocity change into a deceleration.
const float kStep = 0.02f;
// Size of the scene's downward gravity; expected decelerations are a friction coefficient times
// this, for example 0.4 × 9.81 = 3.924 m/s².
const float kGravity = 9.81f;

// Fixture giving each test its own SDK, which reports into errors, and one scene with gravity
// along -y and the variable time-step method.
class KitTest : public testing::Test
{
protected:
    // Passed to CreateSdk by address, so it is declared before sdk and lives as long as the
    // fixture.
    RecordingErrors errors;
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;

    void SetUp() override
    {
        // A fatal assertion here ends SetUp, and googletest then skips the test body, so test
        // bodies can assume both pointers are set.
        sdk = kit::CreateSdk(kit::SdkDesc{}, &errors);
        ASSERT_NE(sdk, nullptr);
        kit::SceneDesc desc;
        desc.gravity = Vector3f(0, -kGravity, 0);
        desc.timeStepMethod = kit::kTimeStepVariable;
        scene = kit::CreateScene(*sdk, desc);
        ASSERT_NE(scene, nullptr);
    }
    // Only the SDK is released; the scene, and any actors and materials a test left behind, are
    // not released one by one here.
    void TearDown() override { kit::ReleaseSdk(sdk); }

    // Builds a material whose static and dynamic friction are both friction, combined by the given
    // mode; its restitution combine is always set to max.
    kit::MaterialIndex Material(float friction, int combine, float restitution = 0.0f)
    {
        kit::MaterialDesc desc;
        desc.dynamicFriction = desc.staticFriction = friction;
        desc.frictionCombine = combine;
        desc.restitution = restitution;
        desc.restitutionCombine = kit::kCombineMax;
        return kit::CreateMaterial(*scene, desc);
    }

    // Static slab of size (100, 0.5, 100) centred at y = -0.5, with the given material and
    // collision group; with a half-extent size its top face lies at y = 0.
    kit::ActorId Ground(kit::MaterialIndex material, int group = 0)
    {
        kit::ActorDesc ground;
        ground.pose.position = Vector3f(0, -0.5f, 0);
        kit::ShapeDesc shape;
        shape.size = Vector3f(100, 0.5f, 100);
        shape.material = material;
        shape.group = group;
        ground.shapes.push_back(shape);
        return kit::CreateActor(*scene, ground);
    }

    // Dynamic box with the default shape size, placed at position and started at velocity, with
    // the given material and group.
    kit::ActorId Box(const Vector3f& position, kit::MaterialIndex material, const Vector3f& velocity, int group = 0)
    {
        kit::ActorDesc box;
        box.dynamic = true;
        box.pose.position = position;
        box.body.linearVelocity = velocity;
        kit::ShapeDesc shape;
        shape.material = material;
        shape.group = group;
        box.shapes.push_back(shape);
        return kit::CreateActor(*scene, box);
    }

    // Advances the scene count times by kStep; 25 steps are half a simulated second.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            kit::Simulate(*scene, kStep);
    }
};

// One friction-combining case: each side's coefficient and combine mode, and the coefficient the
// pair is expected to act with.
struct FrictionCase
{
    const char* name;
    float boxFriction;
    int boxMode;
    float groundFriction;
    int groundMode;
    float expected;
};

TEST_F(KitTest, ASlidingBoxSlowsAtTheCombinedFrictionTimesGravity)
{
    // With 0.5 on the box and 0.3 on the ground: the average is 0.4, the minimum 0.3, the product
    // 0.15 and the maximum 0.5; with max against min, the max mode is applied, giving 0.5.
    const FrictionCase cases[] = {
        {"average", 0.5f, kit::kCombineAverage, 0.3f, kit::kCombineAverage, 0.4f},
        {"minimum", 0.5f, kit::kCombineMin, 0.3f, kit::kCombineMin, 0.3f},
        {"multiply", 0.5f, kit::kCombineMultiply, 0.3f, kit::kCombineMultiply, 0.15f},
        {"maximum", 0.5f, kit::kCombineMax, 0.3f, kit::kCombineMax, 0.5f},
        {"the higher mode wins", 0.5f, kit::kCombineMax, 0.3f, kit::kCombineMin, 0.5f},
    };
    for (const FrictionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const kit::ActorId ground = Ground(Material(c.groundFriction, c.groundMode));
        const kit::ActorId box = Box(Vector3f(0, 0.5f, 0), Material(c.boxFriction, c.boxMode), Vector3f(8, 0, 0));
        // Five steps first let the contact settle, so the measured span holds only sliding
        // friction.
        Steps(5);
        const float before = kit::GetLinearVelocity(*scene, box).x;
        Steps(20);
        const float after = kit::GetLinearVelocity(*scene, box).x;
        // The box must still be sliding at the end, because a box that stopped early would show
        // less deceleration than friction gives. In the strongest case, 0.5 × 9.81 ≈ 4.9 m/s² over
        // the 0.5 s run, it keeps about 5.5 of its 8 m/s.
        ASSERT_GT(after, 1.0f);
        // Speed lost over the 20 measured steps, 20 × 0.02 = 0.4 s, gives m/s²; the tolerance is 2
        // % of the expected value.
        const float deceleration = (before - after) / (20 * kStep);
        EXPECT_NEAR(deceleration, c.expected * kGravity, 0.02f * c.expected * kGravity);
        // Both actors are released so the next case starts without them; the materials this case
        // made stay in the scene.
        kit::ReleaseActor(*scene, box);
        kit::ReleaseActor(*scene, ground);
    }
}

TEST_F(KitTest, AnAnisotropicMaterialActsWithItsSecondFrictionAlongItsDirection)
{
    // Friction 0.1 in general and 0.5 along the x axis, the direction of anisotropy.
    kit::MaterialDesc skid;
    skid.dynamicFriction = skid.staticFriction = 0.1f;
    skid.dynamicFriction2 = skid.staticFriction2 = 0.5f;
    skid.dirOfAnisotropy = Vector3f(1, 0, 0);
    skid.flags = kit::kMaterialAnisotropic;
    const kit::MaterialIndex skidIndex = kit::CreateMaterial(*scene, skid);
    // One ground with friction 0.5 serves both cases; only the box is released between them.
    Ground(Material(0.5f, kit::kCombineAverage));
    const struct
    {
        Vector3f velocity;
        float expected;
    } cases[] = {{Vector3f(8, 0, 0), 0.5f}, {Vector3f(0, 0, 8), 0.3f}};
    for (const auto& c : cases)
    {
        const kit::ActorId box = Box(Vector3f(0, 0.5f, 0), skidIndex, c.velocity);
        Steps(5);
        const Vector3f before = kit::GetLinearVelocity(*scene, box);
        Steps(20);
        const Vector3f after = kit::GetLinearVelocity(*scene, box);
        // Each case moves along only x or only z, so adding the two components gives the speed
        // lost along the direction of motion.
        const float lost = (before.x + before.z) - (after.x + after.z);
        EXPECT_NEAR(lost / (20 * kStep), c.expected * kGravity, 0.03f * c.expected * kGravity);
        kit::ReleaseActor(*scene, box);
    }
}

// An actor's lone shape at its centre of mass is its object's own collision shape; several
// shapes, a shape off the centre of mass (a body given its inertia keeps its mass frame) or a
// moved centre of mass make a compound.
TEST_F(KitTest, OnlyActorsWithSeveralOrPlacedShapesCollideThroughACompound)
{
    // Shape shifted 1 m up in its actor's frame, away from the centre of mass.
    kit::ShapeDesc offset;
    offset.localPose.position = Vector3f(0, 1, 0);
    const struct
    {
        const char* name;
        bool dynamic;
        std::vector<kit::ShapeDesc> shapes;
        Vector3f massPosition;
        bool compound;
    } cases[] = {
        {"body, one box", true, {kit::ShapeDesc{}}, Vector3f(), false},
        {"static, one box", false, {kit::ShapeDesc{}}, Vector3f(), false},
        {"body, two boxes", true, {kit::ShapeDesc{}, offset}, Vector3f(), true},
        {"body, one box off its frame", true, {offset}, Vector3f(), true},
        {"body, centre of mass moved", true, {kit::ShapeDesc{}}, Vector3f(0.2f, 0, 0), true},
    };
    for (const auto& c : cases)
    {
        kit::ActorDesc desc;
        desc.dynamic = c.dynamic;
        desc.shapes = c.shapes;
        if (c.dynamic)
            desc.body.inertia = Vector3f(1, 1, 1);
        const kit::ActorId id = kit::CreateActor(*scene, desc);
        if (c.massPosition != Vector3f())
            kit::SetMassLocalPosition(*scene, id, c.massPosition);
        // Reads the scene's internal actor record to reach its collision object; the result of
        // Find is dereferenced unchecked, so the id must name a live actor.
        const kit::Actor& actor = *scene->actors.Find(id);
        EXPECT_EQ(actor.object->getCollisionShape()->isCompound(), c.compound) << c.name;
        if (!c.compound)
        {
            // Without a compound, the object uses the lone shape's own collision shape: the very
            // pointer the shape holds.
            EXPECT_EQ(actor.object->getCollisionShape(), actor.shapes.front()->collisionShape.get()) << c.name;
        }
        // The centre of mass back at the frame: the lone shape is the object's own again.
        if (c.massPosition != Vector3f())
        {
            kit::SetMassLocalPosition(*scene, id, Vector3f());
            EXPECT_FALSE(actor.object->getCollisionShape()->isCompound()) << c.name;
        }
        kit::ReleaseActor(*scene, id);
    }
}

// A box sliding on a ground box, its own shape against the ground's, stays level: the pair meets
// body first, so that Bullet's box-box test keeps all four corners of the box's face.
TEST_F(KitTest, ABoxSlidingOnAGroundBoxStaysLevel)
{
    // One material for both ground and box, 0.3 averaged with itself.
    const kit::MaterialIndex material = Material(0.3f, kit::kCombineAverage);
    const struct
    {
        const char* name;
        Vector3f groundSize;
        Vector3f velocity;
    } cases[] = {
        {"wide ground, along x", Vector3f(100, 0.5f, 100), Vector3f(8, 0, 0)},
        {"wide ground, diagonal", Vector3f(100, 0.5f, 100), Vector3f(4, 0, -5)},
        {"long narrow ground", Vector3f(50, 0.5f, 2), Vector3f(6, 0, 0)},
    };
    // Each case runs at two step lengths: 0.5 / step gives 25 steps at 0.02 s and 40 at 0.0125 s,
    // half a simulated second either way.
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            kit::ActorDesc groundDesc;
            // Centring the ground at -size.y puts its top face at y = 0 for any thickness.
            groundDesc.pose.position = Vector3f(0, -c.groundSize.y, 0);
            kit::ShapeDesc groundShape;
            groundShape.size = c.groundSize;
            groundShape.material = material;
            groundDesc.shapes.push_back(groundShape);
            const kit::ActorId ground = kit::CreateActor(*scene, groundDesc);
            const kit::ActorId box = Box(Vector3f(0, 0.5f, 0), material, c.velocity);
            // Largest angular speed seen over the run, in rad/s; a box that tipped or rocked would
            // exceed the 0.05 limit.
            float steepest = 0;
            for (int i = 0; i < static_cast<int>(0.5f / step); ++i)
            {
                kit::Simulate(*scene, step);
                steepest = std::max(steepest, Magnitude(kit::GetAngularVelocity(*scene, box)));
            }
            EXPECT_LT(steepest, 0.05f) << c.name << " at " << step;
            // Checked once at the end: the box still rests at its sliding height on the ground.
            EXPECT_NEAR(kit::GetActorPose(*scene, box).position.y, 0.46f, 0.01f) << c.name << " at " << step;
            kit::ReleaseActor(*scene, box);
            kit::ReleaseActor(*scene, ground);
        }
}

// Touch reports come in the order of the pairs' actor ids, also among hundreds of actors and
// actors made again in released slots (a later generation of id).
TEST_F(KitTest, TouchReportsComeInTheOrderOfTheActorIds)
{
    // Group 0 paired with itself reports both first touches and ongoing touches; every actor here
    // is in group 0.
    kit::SetActorGroupPairFlags(*scene, 0, 0, kit::kNotifyOnStartTouch | kit::kNotifyOnTouch);
    const int stacks = 150;
    // Lays the stacks on a 15 by 10 grid, 3 m apart: stack 0 sits at x = -21, z = -14, and stack
    // 149 at x = 14 × 3 - 21 = 21, z = 9 × 3 - 14 = 13.
    const auto stackPosition = [](int stack, float height) {
        return Vector3f((stack % 15) * 3.0f - 21.0f, height, (stack / 15) * 3.0f - 14.0f);
    };
    for (const float step : {0.02f, 0.0125f})
    {
        // actors[0] is the ground; stack s then has its bottom box at index 1 + 2s and its top box
        // at index 2 + 2s.
        std::vector<kit::ActorId> actors{Ground(0)};
        // Stacks of two boxes, each box touching what is under it.
        for (int stack = 0; stack < stacks; ++stack)
        {
            actors.push_back(Box(stackPosition(stack, 0.5f), 0, Vector3f()));
            actors.push_back(Box(stackPosition(stack, 1.5f), 0, Vector3f()));
        }
        // Every third stack's top box is made again in its slot.
        for (int stack = 0; stack < stacks; stack += 3)
        {
            // Stacks 0, 3, ..., 147: fifty top boxes are released, and each is replaced at once,
            // so the new box can take the freed slot with a later generation.
            kit::ReleaseActor(*scene, actors[2 + 2 * stack]);
            actors[2 + 2 * stack] = Box(stackPosition(stack, 1.5f), 0, Vector3f());
        }
        std::vector<kit::ContactReport> reports;
        std::vector<kit::TriggerReport> triggers;
        // Three steps, taking the reports after each one; the vectors are checked after the last.
        for (int i = 0; i < 3; ++i)
        {
            kit::Simulate(*scene, step);
            kit::TakeReports(*scene, reports, triggers);
        }
        // The last step's reports: one per touching pair.
        ASSERT_EQ(reports.size(), static_cast<size_t>(2 * stacks)) << step;
        // Two touching pairs per stack (ground with bottom box, bottom box with top box) give 2 ×
        // 150 = 300 reports. Within each report the lower id comes first, and across reports the
        // (actor0, actor1) pairs strictly increase, which also rules out a pair being reported
        // twice.
        for (size_t i = 0; i < reports.size(); ++i)
        {
            EXPECT_LT(reports[i].actor0, reports[i].actor1) << step;
            if (i > 0)
            {
                EXPECT_LT(std::make_pair(reports[i - 1].actor0, reports[i - 1].actor1),
                          std::make_pair(reports[i].actor0, reports[i].actor1))
                    << step << ", report " << i;
            }
        }
        // Releasing every actor, the ground included, clears the scene for the second step length.
        for (const kit::ActorId actor : actors)
            kit::ReleaseActor(*scene, actor);
    }
}

// Past 65,536 shapes (four to an actor, a quarter of the cost of as many actors, in the same kind of
// table) each id names its own shape, a query hands back the right one, and the ids of released shapes
// name nothing once their slots are taken again.
TEST_F(KitTest, EveryShapeKeepsAnIdOfItsOwnPastSixtyFiveThousand)
{
    // 16,500 actors with four shapes each make 16,500 × 4 = 66,000 shapes, 464 more than 65,536.
    constexpr int kActors = 16500;
    constexpr int kShapesEach = 4;
    // The tag of shape i is the pointer value i + 1, so no live shape's tag is null, the value a
    // released shape's user data is checked against.
    const auto tag = [](size_t i) { return reinterpret_cast<void*>(i + 1); };
    // Places 200 actors to a row, 2 m apart, with their four shapes 0.25 m apart along x. The last
    // actor, 16,499, sits at x = 99 × 2 = 198, z = 82 × 2 = 164, and its last shape lies 0.75 m
    // further along x.
    const auto place = [](int actor, int shape) {
        return Vector3f(static_cast<float>(actor % 200) * 2.0f + static_cast<float>(shape) * 0.25f, 0,
                        static_cast<float>(actor / 200) * 2.0f);
    };
    std::vector<kit::ActorId> actors;
    std::vector<kit::ShapeId> shapes;
    for (int a = 0; a < kActors; ++a)
    {
        kit::ActorDesc desc;
        desc.pose.position = place(a, 0);
        for (int s = 0; s < kShapesEach; ++s)
        {
            kit::ShapeDesc shape;
            shape.size = Vector3f(0.1f, 0.1f, 0.1f);
            shape.localPose.position = place(0, s);
            // At this point shapes.size() counts only earlier actors' shapes, so adding s gives
            // this shape's overall index.
            shape.userData = tag(shapes.size() + static_cast<size_t>(s));
            desc.shapes.push_back(shape);
        }
        actors.push_back(kit::CreateActor(*scene, desc));
        // The checks below assume the ids come back in the order the shapes were described.
        const std::vector<kit::ShapeId> own = kit::GetActorShapes(*scene, actors.back());
        ASSERT_EQ(own.size(), static_cast<size_t>(kShapesEach)) << a;
        shapes.insert(shapes.end(), own.begin(), own.end());
    }
    ASSERT_GT(shapes.size(), 65536u);
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        ASSERT_EQ(kit::GetShapeUserData(*scene, shapes[i]), tag(i)) << i;
        ASSERT_EQ(kit::GetShapeActor(*scene, shapes[i]), actors[i / kShapesEach]) << i;
    }
    std::vector<kit::ShapeId> sorted = shapes;
    std::sort(sorted.begin(), sorted.end());
    // No two shapes share an id.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    kit::RaycastHit hit;
    // A ray starting 5 m above the last shape, pointing straight down over 10 m with every mask
    // bit set, must hit that shape and no other.
    ASSERT_TRUE(kit::RaycastClosestShape(*scene, place(kActors - 1, kShapesEach - 1) + Vector3f(0, 5, 0),
                                         Vector3f(0, -1, 0), 0xFFFFFFFFu, 10, hit));
    EXPECT_EQ(hit.shape, shapes.back());

    // The actors holding shape 65,535 and the last shape make way for new ones in their slots.
    for (const size_t released : {size_t{65535}, shapes.size() - 1})
    {
        // Shape 65,535 belongs to actor 65,535 / 4 = 16,383, and the last shape, 65,999, belongs
        // to actor 16,499.
        kit::ReleaseActor(*scene, actors[released / kShapesEach]);
        kit::ActorDesc desc;
        // Four default shapes at the origin, made right after the release so they can land in the
        // freed slots.
        desc.shapes.resize(kShapesEach);
        const std::vector<kit::ShapeId> again = kit::GetActorShapes(*scene, kit::CreateActor(*scene, desc));
        // A reused slot must carry new ids: the old id is not among the new shapes, is not live,
        // and its user data reads as null.
        EXPECT_EQ(std::find(again.begin(), again.end(), shapes[released]), again.end()) << released;
        EXPECT_FALSE(kit::IsShapeLive(*scene, shapes[released])) << released;
        EXPECT_EQ(kit::GetShapeUserData(*scene, shapes[released]), nullptr) << released;
    }
}

TEST_F(KitTest, NothingBouncesBelowTheBounceThreshold)
{
    // Threshold -2: the test expects the 1.4 m/s impact to stay put and the 4.4 m/s impact to
    // bounce.
    kit::SetParameter(*sdk, kit::Parameter::kBounceThreshold, -2.0f);
    // Ground and boxes all have restitution 1, so only the threshold decides whether a box
    // bounces.
    Ground(Material(0.5f, kit::kCombineAverage, 1.0f));
    const kit::MaterialIndex bouncy = Material(0.5f, kit::kCombineAverage, 1.0f);
    // Falling from 0.1 m the box meets the ground at 1.4 m/s; from 1 m at 4.4 m/s.
    const kit::ActorId slow = Box(Vector3f(0, 0.6f, 0), bouncy, Vector3f());
    // sqrt(2 × 9.81 × 1) ≈ 4.4 m/s after about 0.45 s of falling, which leaves time within the 0.8
    // s run to rebound; the two boxes are 5 m apart and never touch.
    const kit::ActorId fast = Box(Vector3f(5, 1.5f, 0), bouncy, Vector3f());
    // Largest upward speed each box reaches over the 40 steps, 0.8 s.
    float slowUp = 0.0f;
    float fastUp = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        Steps(1);
        slowUp = std::max(slowUp, kit::GetLinearVelocity(*scene, slow).y);
        fastUp = std::max(fastUp, kit::GetLinearVelocity(*scene, fast).y);
    }
    EXPECT_LT(slowUp, 0.2f);
    EXPECT_GT(fastUp, 3.0f);
}

TEST_F(KitTest, GroupsThatAreSwitchedOffOrIgnoredPairsPassThrough)
{
    // Switches off collisions only between group 3 and itself; the pairs 3/4 and 0/0 keep
    // colliding.
    kit::SetGroupCollisionFlag(*scene, 3, 3, false);
    const struct
    {
        int groundGroup;
        int boxGroup;
        bool passes;
    } cases[] = {{3, 3, true}, {3, 4, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        const kit::ActorId ground = Ground(0, c.groundGroup);
        const kit::ActorId box = Box(Vector3f(0, 0.6f, 0), 0, Vector3f(), c.boxGroup);
        // In 30 steps, 0.6 s, a box falling freely from 0.6 m drops 9.81 × 0.6² / 2 ≈ 1.77 m, well
        // below y = 0, while a box held by the ground stays near 0.5.
        Steps(30);
        EXPECT_EQ(kit::GetActorPose(*scene, box).position.y < 0.0f, c.passes) << c.groundGroup << "/" << c.boxGroup;
        kit::ReleaseActor(*scene, box);
        kit::ReleaseActor(*scene, ground);
    }

    const kit::ActorId ground = Ground(0);
    const kit::ActorId box = Box(Vector3f(0, 0.6f, 0), 0, Vector3f());
    // Index 0 is each actor's only shape.
    const kit::ShapeId groundShape = kit::GetActorShapes(*scene, ground)[0];
    const kit::ShapeId boxShape = kit::GetActorShapes(*scene, box)[0];
    kit::SetShapePairFlags(*scene, groundShape, boxShape, kit::kIgnorePair);
    // Flags set for (ground, box) read back for (box, ground), so a pair's flags do not depend on
    // argument order.
    EXPECT_EQ(kit::GetShapePairFlags(*scene, boxShape, groundShape), kit::kIgnorePair);
    Steps(30);
    EXPECT_LT(kit::GetActorPose(*scene, box).position.y, 0.0f);
    // Clears the pair flags, then releases the box's shape; its id then reads as not live.
    kit::SetShapePairFlags(*scene, groundShape, boxShape, 0);
    kit::ReleaseShape(*scene, boxShape);
    EXPECT_FALSE(kit::IsShapeLive(*scene, boxShape));
}

TEST_F(KitTest, AReleasedMaterialIndexIsNotGivenOutWhileAShapeUsesIt)
{
    const kit::MaterialIndex first = Material(0.9f, kit::kCombineAverage);
    const kit::ActorId box = Box(Vector3f(), first, Vector3f());
    // Released while the box's shape still uses it: the index stops being live but is not handed
    // out again.
    kit::ReleaseMaterial(*scene, first);
    EXPECT_FALSE(kit::IsMaterialLive(*scene, first));
    const kit::MaterialIndex second = Material(0.1f, kit::kCombineAverage);
    EXPECT_NE(second, first);
    kit::ReleaseActor(*scene, box);
    // Once its last user is gone, the next new material is given the index again.
    EXPECT_EQ(Material(0.2f, kit::kCombineAverage), first);
}

TEST_F(KitTest, ValuesThatAreNotFiniteAreRefusedAndTheOldOnesKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Two refused gravity changes, one with a NaN component and one with an infinite component;
    // these are the first two of the four errors counted below.
    kit::SetGravity(*scene, Vector3f(0, nan, 0));
    kit::SetGravity(*scene, Vector3f(infinity, 0, 0));
    EXPECT_EQ(kit::GetGravity(*scene).y, -kGravity);
    const kit::MaterialIndex index = Material(0.5f, kit::kCombineAverage);
    kit::MaterialDesc bad = kit::SaveMaterial(*scene, index);
    bad.dynamicFriction = nan;
    // Loading a material with NaN friction is refused, and the saved 0.5 stays; this is the third
    // error.
    kit::LoadMaterial(*scene, index, bad);
    EXPECT_EQ(kit::SaveMaterial(*scene, index).dynamicFriction, 0.5f);
    kit::SetParameter(*sdk, kit::Parameter::kBounceThreshold, infinity);
    // The fourth error; -0.2 is what this fresh SDK held before the call, since this test sets the
    // threshold nowhere else.
    EXPECT_EQ(kit::GetParameter(*sdk, kit::Parameter::kBounceThreshold), -0.2f);
    ASSERT_EQ(errors.errors.size(), 4u);
    for (const std::string& error : errors.errors)
        EXPECT_NE(error.find("invalid parameter"), std::string::npos) << error;
}

TEST_F(KitTest, AKitObjectIsMadeOnlyFromADescriptorWithinItsLimits)
{
    // A recorder of its own, separate from the fixture's, counts the single refusal of this
    // descriptor.
    RecordingErrors refused;
    kit::SdkDesc desc;
    // A page size that CreateSdk refuses, returning null and reporting one error.
    desc.hardwarePageSize = 1000;
    EXPECT_EQ(kit::CreateSdk(desc, &refused), nullptr);
    EXPECT_EQ(refused.errors.size(), 1u);
}
} // namespace
