/*
 * Tests colliders against the physics kit: how world scale sizes their shapes, and which body a
 * shape attaches to as bodies come and go. It also covers layer and ignore rules, triggers, poses
 * that are not finite, and the stored byte forms. The ColliderScaleTest group applies a scale or
 * size the physics cannot take. It checks that the change is refused with one logged line and the
 * shape keeps its last usable size. It then checks that a body settles on a wide ground after a
 * few simulated seconds. Objects are made through PhysicsTestWorld, and looped cases destroy
 * theirs before the next.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace
{
using Tavik::GameObject;

class ColliderTest : public PhysicsTestWorld
{
};

TEST_F(ColliderTest, SizesFollowTheLossyWorldScale)
{
    GameObject& box = Make("Box", {"BoxCollider"});
    // Extents are half the size times the absolute scale. 2·1/2 = 1; 4·2/2 = 4, with the negative
    // scale taken positive; 6·0.5/2 = 1.5. The kit shape gets the same half sizes.
    TransformOf(box).SetLocalScale(Vector3f(1, -2, 0.5f));
    Get<BoxCollider>(box).SetSize(Vector3f(2, 4, 6));
    EXPECT_EQ(Get<BoxCollider>(box).GetGlobalExtents(), Vector3f(1, 4, 1.5f));
    EXPECT_EQ(kit::GetShapeSize(Scene(), Get<BoxCollider>(box).GetShape()), Vector3f(1, 4, 1.5f));

    // The scaled radius is the radius times the largest scale component: 0.5·3 = 1.5. A zero
    // radius or a zero scale gives 0.00001 rather than 0.
    const struct
    {
        float radius;
        Vector3f scale;
        float expected;
    } spheres[] = {{0.5f, Vector3f(1, 3, 2), 1.5f}, {0.0f, Vector3f(1, 1, 1), 0.00001f}, {0.5f, Vector3f(0, 0, 0), 0.00001f}};
    for (const auto& c : spheres)
    {
        GameObject& ball = Make("Ball", {"SphereCollider"});
        TransformOf(ball).SetLocalScale(c.scale);
        Get<SphereCollider>(ball).SetRadius(c.radius);
        EXPECT_FLOAT_EQ(Get<SphereCollider>(ball).GetScaledRadius(), c.expected);
    }

    // The height read back is the height less both scaled end caps: 2 - 2·0.5 = 1. With height 1
    // that leaves 0, which comes out as 0.00001. In the third case the radius takes the scale of
    // 3, giving 1.5, and 4 - 2·1.5 leaves 1.
    const struct
    {
        float radius;
        float height;
        int direction;
        Vector3f scale;
        float expectedRadius;
        float expectedHeight;
    } capsules[] = {{0.5f, 2, 1, Vector3f(1, 1, 1), 0.5f, 1.0f},
                    {0.5f, 1, 1, Vector3f(1, 1, 1), 0.5f, 0.00001f},
                    {0.5f, 4, 0, Vector3f(3, 1, 1), 1.5f, 1.0f}};
    for (const auto& c : capsules)
    {
        GameObject& pill = Make("Pill", {"CapsuleCollider"});
        TransformOf(pill).SetLocalScale(c.scale);
        CapsuleCollider& capsule = Get<CapsuleCollider>(pill);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        capsule.SetDirection(c.direction);
        EXPECT_FLOAT_EQ(capsule.GetGlobalExtents().radius, c.expectedRadius);
        EXPECT_FLOAT_EQ(capsule.GetGlobalExtents().height, c.expectedHeight);
    }
}

TEST_F(ColliderTest, ShapesAttachToTheNearestActiveBody)
{
    GameObject& grandparent = Make("Grandparent", {"Rigidbody"});
    GameObject& parent = Make("Parent", {"Rigidbody"}, Vector3f(0, 1, 0));
    GameObject& child = Make("Child", {"SphereCollider"}, Vector3f(0, 2, 0));
    // The child sits 1 above the parent, so its shape's pose relative to the parent's body is (0,
    // 1, 0).
    Parent(parent, grandparent);
    Parent(child, parent);
    SphereCollider& sphere = Get<SphereCollider>(child);
    sphere.Create();
    // The nearest body up the hierarchy is the parent's, not the grandparent's.
    EXPECT_EQ(sphere.GetRigidbody(), &Get<Rigidbody>(parent));
    EXPECT_EQ(kit::GetShapeLocalPose(Scene(), sphere.GetShape()).position, Vector3f(0, 1, 0));

    // Without the parent's body the shape moves up, and without any body to a static actor.
    parent.Deactivate(Tavik::kNormalDeactivate);
    EXPECT_EQ(sphere.GetRigidbody(), &Get<Rigidbody>(grandparent));
    Rigidbody& removed = Get<Rigidbody>(grandparent);
    std::string error;
    ASSERT_TRUE(RemoveComponent(removed, &error)) << error;
    DestroyObject(&removed);
    // The shape survives the body's removal and keeps the child's world position (0, 2, 0).
    EXPECT_NE(sphere.GetShape(), kit::kNoId);
    EXPECT_EQ(sphere.GetRigidbody(), nullptr);
    EXPECT_EQ(kit::GetShapeGlobalPose(Scene(), sphere.GetShape()).position, Vector3f(0, 2, 0));

    // A body that becomes active again takes the static colliders below it.
    parent.Activate();
    EXPECT_EQ(sphere.GetRigidbody(), &Get<Rigidbody>(parent));
}

TEST_F(ColliderTest, LayerThreePassesThroughLayerThreeOnly)
{
    // Each case builds fresh ground and box and destroys both, so the next case starts alone. The
    // box ends below 0 only when both objects are on layer 3.
    const struct
    {
        int ground;
        int box;
        bool passes;
    } cases[] = {{3, 3, true}, {3, 4, false}};
    for (const auto& c : cases)
    {
        GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        ground.SetLayer(c.ground);
        GameObject& box = Make("Box", {"Rigidbody", "BoxCollider"}, Vector3f(0, 0.6f, 0));
        box.SetLayer(c.box);
        // Forty steps give the box time to fall onto or through the ground.
        Steps(40);
        EXPECT_EQ(Get<Rigidbody>(box).GetPosition().y < 0.0f, c.passes) << c.ground << "/" << c.box;
        DestroyObject(&box);
        DestroyObject(&ground);
    }
}

TEST_F(ColliderTest, IgnoredPairsPassThroughUntilTheShapeIsMadeAgain)
{
    GameObject& ground = Make("Ground", {"Transform", "BoxCollider"}, Vector3f(0, -0.5f, 0));
    GameObject& box = Make("Box", {"Transform", "Rigidbody", "BoxCollider"}, Vector3f(0, 0.6f, 0));
    // With the pair ignored, the box drops through the ground.
    manager->IgnoreCollision(Get<BoxCollider>(ground), Get<BoxCollider>(box), true);
    Steps(40);
    EXPECT_LT(Get<Rigidbody>(box).GetPosition().y, 0.0f);

    // A collider without a shape: an error, nothing changes.
    GameObject& parked = Make("Parked", {"Transform", "SphereCollider"});
    // Deactivating leaves the sphere without a shape, and that is what makes the ignore call below
    // fail.
    parked.Deactivate(Tavik::kNormalDeactivate);
    const std::string output =
        CaptureStdout([&] { manager->IgnoreCollision(Get<SphereCollider>(parked), Get<BoxCollider>(ground), true); });
    EXPECT_NE(output.find("Ignore collision failed. Both colliders need to be activated when calling this "
                          "IgnoreCollision"),
              std::string::npos)
        << output;

    // Re-created shapes collide again.
    Get<Rigidbody>(box).SetPosition(Vector3f(0, 0.6f, 0));
    Get<Rigidbody>(box).SetVelocity(Vector3f());
    Get<BoxCollider>(box).Create();
    Steps(40);
    // Resting on the ground's top puts the box's centre near 0.5, above the 0.4 checked.
    EXPECT_GT(Get<Rigidbody>(box).GetPosition().y, 0.4f);
}

TEST_F(ColliderTest, TriggersAddNoMassAndStopNothing)
{
    Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
    GameObject& box = Make("Box", {"Rigidbody"}, Vector3f(0, 0.6f, 0));
    std::string error;
    // The body's only collider is this trigger, so nothing holds it up.
    auto* trigger = static_cast<BoxCollider*>(AddComponent(box, "BoxCollider", &error));
    ASSERT_NE(trigger, nullptr);
    trigger->SetIsTrigger(true);
    trigger->SetCenter(Vector3f(0, 0, 5));
    trigger->Create();
    // A solid box centred at 5 would have moved the centre of mass there.
    EXPECT_EQ(Get<Rigidbody>(box).GetCenterOfMass(), Vector3f(0, 0, 0));
    Steps(40);
    // A trigger stops nothing, so the box falls through the ground.
    EXPECT_LT(Get<Rigidbody>(box).GetPosition().y, 0.0f);
    Vector3f min;
    Vector3f max;
    ASSERT_TRUE(kit::GetShapeWorldBounds(Scene(), trigger->GetShape(), min, max));
    // The trigger's bounds move with the body: their centre matches its height and stays 5 along
    // z.
    EXPECT_NEAR((min.y + max.y) * 0.5f, Get<Rigidbody>(box).GetPosition().y, 1e-4f);
    EXPECT_NEAR((min.z + max.z) * 0.5f, 5.0f, 1e-4f);
}

TEST_F(ColliderTest, APoseThatIsNotFiniteMakesNoShape)
{
    GameObject& body = Make("Body", {"Rigidbody"});
    GameObject& child = Make("Child", {"Transform"}, Vector3f(0, 1, 0));
    Parent(child, body);
    // A NaN in the child's local position leaves the collider with a pose that is not finite.
    TransformOf(child).SetLocalPosition(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    std::string error;
    BoxCollider* box = nullptr;
    const std::string output =
        CaptureStdout([&] { box = static_cast<BoxCollider*>(AddComponent(child, "BoxCollider", &error)); });
    // The component is still added; only its shape is missing.
    ASSERT_NE(box, nullptr);
    EXPECT_NE(output.find("Invalid parameter because it was infinity or nan."), std::string::npos) << output;
    EXPECT_EQ(box->GetShape(), kit::kNoId);
}

// Version 1 of the box stored half sizes.
struct OldBox
{
    // One stored field under the box's type string, so its type tree reads to the loader as a
    // version 1 box collider.
    Vector3f m_Extents = Vector3f(1, 1, 1);
    static const char* GetTypeString() { return "BoxCollider"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Extents, "m_Extents");
    }
};

TEST_F(ColliderTest, StoredFormsOfThePrimitives)
{
    GameObject& holder = Make("Holder", {"BoxCollider", "SphereCollider"});
    OldBox old;
    TypeTree tree;
    // ProxyTransfer fills the type tree from OldBox. SafeBinaryRead then reads the bytes against
    // that old layout into the current box, which converts the stored half sizes.
    ProxyTransfer proxy(tree, 0, &old, sizeof(old));
    proxy.Transfer(old, "Base");
    const std::vector<uint8_t> bytes = Hex({0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    reader.TransferWithTypeString(Get<BoxCollider>(holder), "Base", "BoxCollider");
    reader.End();
    // The size comes out as twice the stored extents.
    EXPECT_EQ(Get<BoxCollider>(holder).GetSize(), Vector3f(2, 2, 2));

    // The sphere's radius follows its trigger byte at once; the box aligns first.
    SphereCollider& sphere = Get<SphereCollider>(holder);
    sphere.SetRadius(2.0f);
    const std::vector<uint8_t> sphereBytes = WriteStream(sphere);
    // m_GameObject (file and path ID), m_Material (file and path ID), the trigger byte, the radius.
    ASSERT_GE(sphereBytes.size(), 21u);
    // Byte 16 is the trigger flag. The radius starts right after it at 17 with no padding, so
    // bytes 19 and 20 lie inside its four bytes.
    EXPECT_EQ(sphereBytes[16], 0);
    EXPECT_EQ(sphereBytes[19], 0x00);
    EXPECT_EQ(sphereBytes[20], 0x40);
    const std::vector<uint8_t> boxBytes = WriteStream(Get<BoxCollider>(holder));
    // 17 bytes up to and including the trigger byte, then 3 bytes of padding to the next multiple
    // of four, then 24 more bytes.
    EXPECT_EQ(boxBytes.size(), 17u + 3u + 24u);
}
} // namespace
namespace
{
using Tavik::GameObject;

class ColliderScaleTest : public PhysicsTestWorld
{
protected:
    // The size the kit holds for the collider's shape, which a refused change must leave as it
    // was.
    Vector3f ShapeSize(const Collider& collider) { return kit::GetShapeSize(Scene(), collider.GetShape()); }

    // A ground 20 wide with its top at 0 and, 2 above it, a body with a collider of the kind.
    std::pair<GameObject*, GameObject*> GroundAndBody(const char* kind)
    {
        GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        TransformOf(ground).SetLocalScale(Vector3f(20, 1, 20));
        GameObject& thing = Make("Thing", {"Rigidbody", kind}, Vector3f(0, 2, 0));
        return {&ground, &thing};
    }

    // What a change logged: with a refusal line expected, exactly one refusal with that line, and the
    // shape's size as it was; without one, nothing.
    void ExpectRefusedOrSilent(const std::string& output, const char* line, const Collider& collider,
                               const Vector3f& before, const std::string& name)
    {
        if (line == nullptr)
        {
            EXPECT_EQ(output, "") << name;
            return;
        }
        // Requiring exactly one match also fails a single change that logs its refusal twice.
        EXPECT_EQ(Occurrences(output, "cannot take"), 1) << name << ": " << output;
        EXPECT_NE(output.find(line), std::string::npos) << name << ": " << output;
        EXPECT_NE(output.find("keeps its last usable size"), std::string::npos) << name << ": " << output;
        EXPECT_EQ(ShapeSize(collider), before) << name;
    }
};

// A world scale that would give a shape the physics cannot take (a moving body Bullet stops
// simulating, a ground whose contacts lose what rests on it) is refused with one line naming the
// object and the scale; the shape keeps its last usable size and the body comes to rest on the
// ground. Negative and tiny scales are taken: a negative one by its absolute value.
TEST_F(ColliderScaleTest, ScalesThePhysicsCannotTakeAreRefusedAndTheShapeKeepsItsSize)
{
    const float huge = 1e30f;
    // Refused cases name the object whose scale changed: the body 'Thing', or the ground when
    // onGround is set. Negative scales and 1e5 along one axis are expected to go through silently.
    const struct
    {
        const char* kind;
        bool onGround;
        Vector3f scale;
        const char* line;
    } cases[] = {
        {"BoxCollider", false, Vector3f(huge, huge, huge), "BoxCollider on 'Thing': scale (1e+30, 1e+30, 1e+30)"},
        {"SphereCollider", false, Vector3f(1e6f, 1e6f, 1e6f), "SphereCollider on 'Thing': scale (1e+06, 1e+06, 1e+06)"},
        {"CapsuleCollider", false, Vector3f(1, huge, 1), "CapsuleCollider on 'Thing': scale (1, 1e+30, 1)"},
        {"SphereCollider", true, Vector3f(2e6f, 1, 20), "BoxCollider on 'Ground': scale (2e+06, 1, 20)"},
        {"BoxCollider", true, Vector3f(20 * huge, 1, 20), "BoxCollider on 'Ground': scale (2e+31, 1, 20)"},
        {"BoxCollider", false, Vector3f(-1, 1, 1), nullptr},
        {"SphereCollider", false, Vector3f(1, -1, -1), nullptr},
        {"CapsuleCollider", false, Vector3f(-1, -1, 1), nullptr},
        {"BoxCollider", true, Vector3f(-20, 1, -20), nullptr},
        {"BoxCollider", false, Vector3f(1e5f, 1, 1), nullptr},
    };
    // Every case runs at two fixed time steps, set before the objects are made, so the outcome
    // must hold at both rates.
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            time->SetFixedDeltaTime(step);
            auto [groundPtr, thingPtr] = GroundAndBody(c.kind);
            GameObject& ground = *groundPtr;
            GameObject& thing = *thingPtr;
            // onGround cases scale the ground and leave the body at its usual size.
            GameObject& scaled = c.onGround ? ground : thing;
            const Collider& collider = Get<Collider>(scaled);
            const Vector3f before = ShapeSize(collider);
            const std::string output = CaptureStdout([&] { TransformOf(scaled).SetLocalScale(c.scale); });
            const std::string name = std::string(c.kind) + (c.onGround ? " over a scaled ground" : " scaled") + " at " +
                                     std::to_string(step);
            ExpectRefusedOrSilent(output, c.line, collider, before, name);
            if (c.line == nullptr)
            {
                const Vector3f size = ShapeSize(collider);
                // An accepted scale must still give a finite shape with a positive x size.
                EXPECT_TRUE(IsFinite(size) && size.x > 0 && size.y >= 0 && size.z >= 0) << name;
            }
            // Three simulated seconds: 150 steps at 0.02 and 240 at 0.0125. The capture keeps
            // anything logged meanwhile out of the checked output.
            CaptureStdout([&] { Steps(static_cast<int>(3.0f / step)); });
            // A body of the usual size rests on the ground's top, 0.5 above its centre.
            const Rigidbody& body = Get<Rigidbody>(thing);
            // Only the body scaled by 1e5 along x, taken silently, is spared the resting check.
            // For it the test only requires that it did not stay asleep at its starting height.
            if (c.onGround || c.line != nullptr || c.scale.x < 10)
            {
                EXPECT_NEAR(body.GetPosition().y, 0.49f, 0.02f) << name;
                EXPECT_TRUE(body.IsSleeping()) << name;
            }
            else
                EXPECT_FALSE(body.IsSleeping() && body.GetPosition().y == 2.0f) << name;
            DestroyObject(&thing);
            DestroyObject(&ground);
        }
}

// A size set that would give a shape the physics cannot take is refused with one line naming the
// object, the field and the value; the collider keeps its size, and the body comes to rest on the
// ground. Sizes within the limit are taken.
TEST_F(ColliderScaleTest, SizesThePhysicsCannotTakeAreRefusedAndTheShapeKeepsItsSize)
{
    // A NaN radius shows that a value which is not finite is refused just like a huge one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* kind;
        bool onGround;
        // onGround cases apply their setter to the ground's box collider, so their cast is to
        // BoxCollider whatever kind the body has.
        std::function<void(Collider&)> set;
        const char* line;
    } cases[] = {
        {"BoxCollider", false, [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(4e6f, 4e6f, 4e6f)); },
         "BoxCollider on 'Thing': size (4e+06, 4e+06, 4e+06)"},
        {"CapsuleCollider", false, [](Collider& c) { static_cast<CapsuleCollider&>(c).SetHeight(1e7f); },
         "CapsuleCollider on 'Thing': height 1e+07"},
        {"CapsuleCollider", false, [&](Collider& c) { static_cast<CapsuleCollider&>(c).SetRadius(nan); },
         "CapsuleCollider on 'Thing': radius nan"},
        {"SphereCollider", false, [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(2e6f); },
         "SphereCollider on 'Thing': radius 2e+06"},
        {"SphereCollider", true, [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(4e31f, 1, 4e31f)); },
         "BoxCollider on 'Ground': size (4e+31, 1, 4e+31)"},
        {"BoxCollider", false, [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(2e5f, 1, 1)); }, nullptr},
        {"SphereCollider", true, [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(2, 1, 2)); }, nullptr},
    };
    for (const float step : {0.02f, 0.0125f})
        for (const auto& c : cases)
        {
            time->SetFixedDeltaTime(step);
            auto [groundPtr, thingPtr] = GroundAndBody(c.kind);
            GameObject& ground = *groundPtr;
            GameObject& thing = *thingPtr;
            Collider& collider = Get<Collider>(c.onGround ? ground : thing);
            const Vector3f before = ShapeSize(collider);
            const std::string output = CaptureStdout([&] { c.set(collider); });
            const std::string name = std::string(c.kind) + (c.onGround ? " over a ground set" : " set") + " at " +
                                     std::to_string(step);
            ExpectRefusedOrSilent(output, c.line, collider, before, name);
            if (c.line != nullptr)
            {
                // The stored size is the one the shape has: made again, the shape is as it was.
                collider.Create();
                EXPECT_EQ(ShapeSize(collider), before) << name;
            }
            CaptureStdout([&] { Steps(static_cast<int>(3.0f / step)); });
            const Rigidbody& body = Get<Rigidbody>(thing);
            // An accepted size on the body leaves no resting height to check; the body must only
            // stay finite and fall below where it started.
            if (c.line != nullptr || c.onGround)
            {
                EXPECT_NEAR(body.GetPosition().y, 0.49f, 0.02f) << name;
                EXPECT_TRUE(body.IsSleeping()) << name;
            }
            else
                EXPECT_TRUE(IsFinite(body.GetPosition()) && body.GetPosition().y < 2.0f) << name;
            DestroyObject(&thing);
            DestroyObject(&ground);
        }
}

// A stored size the physics cannot take is refused when the shape is made: the collider takes its
// default size.
TEST_F(ColliderScaleTest, AStoredSizeThePhysicsCannotTakeGivesWayToTheDefault)
{
    GameObject& crate = Make("Crate", {"BoxCollider"}, Vector3f(0, 2, 0));
    BoxCollider& box = Get<BoxCollider>(crate);
    box.SetSize(Vector3f(3, 3, 3));
    // Serialises the box, swaps every aligned word holding 3.0f for 4e31, and reads it back.
    // Reading stores the huge size without refusing it.
    std::vector<uint8_t> bytes = WriteStream(box);
    const float stored = 3.0f;
    const float huge = 4e31f;
    // Only four-byte-aligned offsets are compared, which is where the box's floats sit after its
    // padding.
    for (size_t at = 0; at + sizeof(float) <= bytes.size(); at += sizeof(float))
        if (std::memcmp(&bytes[at], &stored, sizeof(float)) == 0)
            std::memcpy(&bytes[at], &huge, sizeof(float));
    ReadStream<false>(bytes, box);
    ASSERT_EQ(box.GetSize(), Vector3f(huge, huge, huge));
    // Making the shape refuses the stored size once and resets the collider to 1 on each side; the
    // shape holds half of that.
    const std::string output = CaptureStdout([&] { box.Create(); });
    EXPECT_EQ(Occurrences(output, "cannot take"), 1) << output;
    EXPECT_NE(output.find("BoxCollider on 'Crate': size (4e+31, 4e+31, 4e+31)"), std::string::npos) << output;
    EXPECT_EQ(box.GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(ShapeSize(box), Vector3f(0.5f, 0.5f, 0.5f));
}

// A scale refused when the shape is made leaves the shape at its last usable size (its own size
// at first); once the scale is usable again the shape follows it.
TEST_F(ColliderScaleTest, AShapeMadeUnderARefusedScaleTakesItsLastUsableSize)
{
    GameObject& crate = Make("Crate", {"Transform"}, Vector3f(0, 2, 0));
    // The scale is set before any collider exists, so the refusal happens when AddComponent makes
    // the shape.
    TransformOf(crate).SetLocalScale(Vector3f(1e30f, 2, 2));
    const std::string output = CaptureStdout([&] { AddComponent(crate, "BoxCollider", nullptr); });
    EXPECT_EQ(Occurrences(output, "BoxCollider on 'Crate': scale (1e+30, 2, 2)"), 1) << output;
    BoxCollider& box = Get<BoxCollider>(crate);
    // At first the last usable size is the box's own: size 1, half size 0.5, with no scale
    // applied. The global extents agree.
    EXPECT_EQ(ShapeSize(box), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box.GetGlobalExtents(), Vector3f(0.5f, 0.5f, 0.5f));
    // A usable scale logs nothing, and the shape follows it: half of 3, 2 and 2.
    EXPECT_EQ(CaptureStdout([&] { TransformOf(crate).SetLocalScale(Vector3f(3, 2, 2)); }), "");
    EXPECT_EQ(ShapeSize(box), Vector3f(1.5f, 1, 1));
}
} // namespace
