/*
 * Exercises CharacterController against the physics kit in a PhysicsTestWorld scene, with
 * RecordingHits installed as the engine's script host so every collider hit the controller reports
 * can be inspected or answered. SetUp fixes the frame rate, advances time to get a positive dt,
 * and lays a flat ground box whose top is at y 0. RestY and PositionOf turn that layout into
 * expected heights. KitDesc reads back what the kit actually holds. The tests compare component
 * settings with kit state across scaling, re-creation, Move and SimpleMove, refused sizes, hit
 * reports, stored bytes and the order in which UpdateControllers visits controllers.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using Tavik::GameObject;

// The script host as the controller reaches it: records each hit and answers with push.
struct RecordingHits final : ScriptHostServices
{
    std::vector<ControllerColliderHitRecord> hits;
    bool push = false;
    std::function<void()> handler;
    // Script-host entry points the controller tests do not reach. Each returns a neutral value.
    bool InitializeMonoFromMain(const std::string&, const std::string&, int, const char**) override { return false; }
    long long GetGCUsedSize() override { return 0; }
    long long GetGCHeapSize() override { return 0; }
    void CollectGarbage() override {}
    Object* CreateBuiltinScript(const std::string&, const std::string&, bool) override { return nullptr; }
    bool IsEngineAssemblyMissing() override { return false; }
    void ReleaseFinalizedObjects() override {}
    // Checks the controller sent the expected message, records the hit and then runs handler,
    // which may call back into the controller. The returned push tells the controller whether to
    // push the body it hit; the push test expects the box to gain speed when this is true.
    bool SendControllerColliderHit(Tavik::Component&, const MessageIdentifier& message,
                                   const ControllerColliderHitRecord& hit) override
    {
        EXPECT_EQ(&message, &kControllerColliderHit);
        hits.push_back(hit);
        if (handler)
            handler();
        return push;
    }
};

class CharacterControllerTest : public PhysicsTestWorld
{
protected:
    // Declared before scripts, so it is constructed first and destroyed after scripts.
    ScopedEngineServices saved;
    RecordingHits scripts;
    float dt = 0.0f;

    void SetUp() override
    {
        PhysicsTestWorld::SetUp();
        GetEngineServices().scriptHost = &scripts;
        // A fixed capture frame rate plus a few updates give a settled, positive dt. The fall and
        // walk distances below are computed from that dt.
        time->SetCaptureFramerate(50);
        for (int i = 0; i < 3; ++i)
            time->Update();
        dt = time->GetDeltaTime();
        ASSERT_GT(dt, 0.0f);
        // A box centred at y -0.5 with height 1 has its top at y 0 and spans -50 to 50 on x and z.
        // RestY measures from that top.
        GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        Get<BoxCollider>(ground).SetSize(Vector3f(100, 1, 100));
    }
    CharacterController& MakeController(const Vector3f& position)
    {
        GameObject& object = Make("Hero", {"CharacterController"}, position);
        return Get<CharacterController>(object);
    }
    // The height of the Transform of a controller resting on the ground: half the capsule and the skin.
    static float RestY(const CharacterController& controller)
    {
        return controller.GetHeight() * 0.5f + controller.GetSkinWidth();
    }
    static Vector3f PositionOf(const CharacterController& controller)
    {
        return controller.QueryComponent<Transform>()->GetPosition();
    }
    // Reads the description the kit currently holds for this controller, so tests can compare it
    // with the component's own fields.
    kit::ControllerDesc KitDesc(const CharacterController& controller)
    {
        return kit::GetControllerDesc(Scene(), controller.GetController());
    }
};

TEST_F(CharacterControllerTest, ExtentsFollowTheScaleAndNeverVanish)
{
    const struct
    {
        Vector3f scale;
        float radius;
        float height;
        float kitRadius;
        float kitHeight;
    } cases[] = {
        {Vector3f(2, 3, 0.5f), 0.5f, 2.0f, 1.0f, 4.0f},
        {Vector3f(1, 1, 1), 0.5f, 0.8f, 0.5f, 0.00001f},
        {Vector3f(1, 1, 1), 0.0f, 0.0f, 0.00001f, 0.00001f},
        {Vector3f(-1, -2, 1), 0.5f, 2.0f, 0.5f, 3.0f},
    };
    // The kit values fit radius times the larger of |scale.x| and |scale.z|, and height times
    // |scale.y| minus two kit radii, clamped to at least 0.00001. For example, scale (2,3,0.5)
    // gives radius 0.5*2 = 1 and height 2*3 - 2 = 4, and height 0.8 with radius 0.5 gives -0.2,
    // clamped.
    for (const auto& c : cases)
    {
        CharacterController& controller = MakeController(Vector3f(0, 10, 0));
        controller.QueryComponent<Transform>()->SetLocalScale(c.scale);
        controller.SetRadius(c.radius);
        controller.SetHeight(c.height);
        EXPECT_EQ(controller.GetHeight(), c.height);
        const kit::ControllerDesc desc = KitDesc(controller);
        EXPECT_FLOAT_EQ(desc.radius, c.kitRadius) << c.scale.x;
        EXPECT_FLOAT_EQ(desc.height, c.kitHeight) << c.scale.x;
        EXPECT_EQ(kit::GetShapeSize(Scene(), controller.GetShape()).y, desc.height);
    }
    // The centre is scaled per axis and not turned.
    CharacterController& turned = MakeController(Vector3f(1, 10, 0));
    Transform& transform = *turned.QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(2, 3, 0.5f));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    turned.SetCenter(Vector3f(1, 1, 2));
    // Centre (1,1,2) scaled by (2,3,0.5) is (2,3,1). Added to the position (1,10,0) that gives
    // (3,13,1), with the 1 radian turn not applied.
    const Vector3f centre = kit::GetControllerPosition(Scene(), turned.GetController());
    EXPECT_NEAR(centre.x, 3.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 13.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 1.0f, 1e-5f);
}

TEST_F(CharacterControllerTest, SlopeAndCentreChangesRecreateWhileSizeChangesResize)
{
    CharacterController& first = MakeController(Vector3f(0, 10, 0));
    CharacterController& second = MakeController(Vector3f(5, 10, 0));
    // The kit value matches the cosine of the angle: 0 here, 0.5 for 60 degrees below.
    EXPECT_NEAR(KitDesc(first).slopeLimit, 0.0f, 1e-6f);

    const kit::ControllerId before = first.GetController();
    // Height and radius changes must keep the same kit controller id. A slope change must replace
    // it and free the old one.
    first.SetHeight(3.0f);
    first.SetRadius(0.4f);
    EXPECT_EQ(first.GetController(), before);
    first.SetSlopeLimit(60.0f);
    EXPECT_NE(first.GetController(), before);
    EXPECT_NEAR(KitDesc(first).slopeLimit, 0.5f, 1e-6f);
    EXPECT_FALSE(kit::IsControllerLive(Scene(), before));

    // The update visits the last re-created first: it sees the first controller's new place
    // before the second's.
    const kit::ControllerId secondBefore = second.GetController();
    second.SetCenter(Vector3f(0, 1, 0));
    EXPECT_NE(second.GetController(), secondBefore);
    // After the second controller is re-created, the first one's shape must still match what the
    // kit reports for its controller.
    EXPECT_EQ(first.GetShape(), kit::GetControllerShape(Scene(), first.GetController()));
}

TEST_F(CharacterControllerTest, ResetFitsTheSkinToTheBounds)
{
    CharacterController& bare = MakeController(Vector3f(0, 10, 0));
    // Without a mesh, Reset gives the defaults checked below.
    bare.Reset();
    EXPECT_FLOAT_EQ(bare.GetSkinWidth(), 0.08f);
    EXPECT_FLOAT_EQ(bare.GetRadius(), 0.3f);
    EXPECT_FLOAT_EQ(bare.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(bare.GetStepOffset(), 0.3f);
    EXPECT_FLOAT_EQ(bare.GetSlopeLimit(), 90.0f);

    GameObject& object = Make("Fitted", {"MeshFilter", "CharacterController"});
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kCreateObjectDefault));
    const Vector3f corners[] = {Vector3f(-1, 0, -1), Vector3f(2, 1, 1), Vector3f(0, 2, 0.5f)};
    // Mesh bounds run from (-1,0,-1) to (2,2,1). With these bounds Reset changes only the skin
    // width, while radius and height stay at their defaults.
    mesh->SetVertices(corners, 3);
    mesh->RecalculateBounds();
    Get<MeshFilter>(object).SetSharedMesh(mesh);
    CharacterController& fitted = Get<CharacterController>(object);
    fitted.Reset();
    EXPECT_FLOAT_EQ(fitted.GetSkinWidth(), 0.32f);
    EXPECT_FLOAT_EQ(fitted.GetRadius(), 0.3f);
    EXPECT_FLOAT_EQ(fitted.GetHeight(), 2.0f);
    DestroyObject(mesh);
}

TEST_F(CharacterControllerTest, MoveWithoutAControllerChangesNothing)
{
    CharacterController& controller = MakeController(Vector3f(0, 5, 0));
    // Deactivation leaves the component with no kit controller. Move then returns no collision
    // flags and moves nothing.
    controller.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    EXPECT_EQ(controller.GetController(), kit::kNoId);
    EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0u);
    EXPECT_EQ(PositionOf(controller).x, 0.0f);
    EXPECT_EQ(controller.GetVelocity().x, 0.0f);
}

TEST_F(CharacterControllerTest, SimpleMoveWalksOnlyFromTheGround)
{
    CharacterController& controller = MakeController(Vector3f(0, 0, 0));
    const float rest = RestY(controller);
    controller.QueryComponent<Transform>()->SetPosition(Vector3f(0, rest + 0.5f, 0));
    const float g = 9.81f;

    // The first call finds no ground: it only falls, by g dt squared.
    EXPECT_FALSE(controller.SimpleMove(Vector3f(3, 7, 0)));
    EXPECT_NEAR(PositionOf(controller).x, 0.0f, 1e-6f);
    // Vertical speed becomes -g dt, and one dt at that speed moves the controller down by g dt
    // squared. The asked x of 3 is ignored while airborne.
    EXPECT_NEAR(PositionOf(controller).y, rest + 0.5f - g * dt * dt, 1e-5f);
    EXPECT_NEAR(controller.GetVerticalSpeed(), -g * dt, 1e-5f);

    for (int i = 0; !controller.SimpleMove(Vector3f(3, 7, 0)); ++i)
    {
        // Bounds the fall to 100 frames and checks that it never sinks more than 0.01 below the
        // resting height.
        ASSERT_LT(i, 100);
        ASSERT_GT(PositionOf(controller).y, rest - 0.01f);
    }
    EXPECT_NEAR(PositionOf(controller).y, rest, 0.01f);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);

    // Resting on the ground it walks at the speed asked, ground stays under it.
    const float x = PositionOf(controller).x;
    // On the ground only the horizontal part of the request is used: x advances by 3 dt, the asked
    // y of 7 is ignored, and vertical speed stays 0.
    EXPECT_TRUE(controller.SimpleMove(Vector3f(3, 7, 0)));
    EXPECT_NEAR(PositionOf(controller).x - x, 3.0f * dt, 1e-4f);
    EXPECT_NEAR(PositionOf(controller).y, rest, 0.01f);
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(controller.GetVelocity().x, 3.0f, 0.01f);

    // Off the edge it keeps the last grounded speed, whatever is asked.
    controller.QueryComponent<Transform>()->SetPosition(Vector3f(200, 20, 0));
    controller.SimpleMove(Vector3f(3, 0, 0));
    const float before = PositionOf(controller).x;
    EXPECT_FALSE(controller.SimpleMove(Vector3f(-5, 0, 0)));
    EXPECT_NEAR(PositionOf(controller).x - before, 3.0f * dt, 1e-4f);
}

TEST_F(CharacterControllerTest, OnlyAnOutsideTeleportZeroesTheVerticalSpeed)
{
    CharacterController& controller = MakeController(Vector3f(0, 10, 0));
    controller.SimpleMove(Vector3f());
    ASSERT_LT(controller.GetVerticalSpeed(), 0.0f);
    const float falling = controller.GetVerticalSpeed();
    // Controllers are synced before the Move, so the Transform's own position counts as unchanged
    // and the falling speed survives.
    CharacterController::UpdateControllers();
    controller.Move(Vector3f(0.1f, 0, 0));
    EXPECT_EQ(controller.GetVerticalSpeed(), falling);
    EXPECT_NEAR(kit::GetControllerPosition(Scene(), controller.GetController()).x, 0.1f, 1e-5f);

    // Setting the Transform from outside counts as a teleport: vertical speed drops to 0 and the
    // kit controller jumps to x 4.
    controller.QueryComponent<Transform>()->SetPosition(Vector3f(4, 10, 0));
    EXPECT_EQ(controller.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(kit::GetControllerPosition(Scene(), controller.GetController()).x, 4.0f, 1e-5f);
}

TEST_F(CharacterControllerTest, AFrameWithoutTimeHasNoVelocity)
{
    CharacterController& controller = MakeController(Vector3f(0, 10, 0));
    time->SetTimeScale(0.0f);
    time->Update();
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    // With dt 0 the velocity stays 0 rather than dividing the moved distance by zero time.
    controller.Move(Vector3f(1, 0, 0));
    EXPECT_EQ(controller.GetVelocity().x, 0.0f);
}

// A size the physics cannot take is refused with one line naming the controller and the field or the
// scale; the capsule keeps its size and the controller still walks.
TEST_F(CharacterControllerTest, SizesThePhysicsCannotTakeAreRefusedAndTheCapsuleKeepsItsSize)
{
    const struct
    {
        const char* line;
        std::function<void(CharacterController&)> set;
    } cases[] = {
        {"CharacterController on 'Hero': height 1e+07", [](CharacterController& c) { c.SetHeight(1e7f); }},
        {"CharacterController on 'Hero': radius nan",
         [](CharacterController& c) { c.SetRadius(std::numeric_limits<float>::quiet_NaN()); }},
        {"CharacterController on 'Hero': scale (1e+30, 1, 1)",
         [](CharacterController& c) { c.QueryComponent<Transform>()->SetLocalScale(Vector3f(1e30f, 1, 1)); }},
    };
    // Each case uses a fresh "Hero" and destroys it at the end, so exactly one warning line is
    // expected per case.
    for (const auto& c : cases)
    {
        CharacterController& controller = MakeController(Vector3f(0, 3, 0));
        const kit::ControllerDesc before = KitDesc(controller);
        const float height = controller.GetHeight();
        const float radius = controller.GetRadius();
        const std::string output = CaptureStdout([&] { c.set(controller); });
        EXPECT_EQ(Occurrences(output, "cannot take"), 1) << c.line << ": " << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        EXPECT_EQ(controller.GetHeight(), height) << c.line;
        EXPECT_EQ(controller.GetRadius(), radius) << c.line;
        EXPECT_EQ(KitDesc(controller).radius, before.radius) << c.line;
        EXPECT_EQ(KitDesc(controller).height, before.height) << c.line;
        // The controller still reports the ground below when moved down and settles near its
        // resting height, proving the old capsule still works.
        EXPECT_NE(controller.Move(Vector3f(0, -5, 0)) & kit::kControllerBelow, 0u) << c.line;
        EXPECT_NEAR(PositionOf(controller).y, RestY(controller), 0.05f) << c.line;
        DestroyObject(&controller.GetGameObject());
    }
}

TEST_F(CharacterControllerTest, ARefusedControllerIsReportedAndLeavesNone)
{
    CharacterController& controller = MakeController(Vector3f(0, 10, 0));
    const std::string output =
        CaptureStdout([&] { controller.SetCenter(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)); });
    EXPECT_NE(output.find("CreateController: invalid parameter"), std::string::npos) << output;
    EXPECT_EQ(controller.GetController(), kit::kNoId);
    EXPECT_EQ(controller.GetShape(), kit::kNoId);
    EXPECT_EQ(controller.Move(Vector3f(1, 0, 0)), 0u);
}

TEST_F(CharacterControllerTest, HitsReachTheScriptsAndAPushAnswerPushes)
{
    CharacterController& controller = MakeController(Vector3f(0, 0, 0));
    controller.QueryComponent<Transform>()->SetPosition(Vector3f(0, RestY(controller), 0));
    GameObject& box = Make("Box", {"BoxCollider", "Rigidbody"}, Vector3f(1.2f, 0.5f, 0));
    // One physics step before the move.
    Steps(1);
    scripts.push = true;
    controller.Move(Vector3f(0.5f, -0.01f, 0));
    ASSERT_FALSE(scripts.hits.empty());
    bool hitBox = false;
    for (const ControllerColliderHitRecord& hit : scripts.hits)
    {
        EXPECT_EQ(hit.controller, &controller);
        hitBox = hitBox || hit.collider == &Get<BoxCollider>(box);
    }
    EXPECT_TRUE(hitBox);
    EXPECT_GT(kit::GetLinearVelocity(Scene(), Get<Rigidbody>(box).GetActor()).x, 1.0f);

    // A shape that belongs to no collider has a null one.
    scripts.hits.clear();
    scripts.push = false;
    kit::ActorDesc bare;
    bare.pose.position = Vector3f(-1.0f, 1.0f, 0);
    // A default ShapeDesc on an actor that no collider owns. Its hit must report a null collider.
    bare.shapes.push_back(kit::ShapeDesc{});
    const kit::ActorId bareActor = kit::CreateActor(Scene(), bare);
    controller.Move(Vector3f(-1.0f, 0, 0));
    kit::ReleaseActor(Scene(), bareActor);
    bool nullCollider = false;
    for (const ControllerColliderHitRecord& hit : scripts.hits)
        nullCollider = nullCollider || (hit.collider == nullptr && hit.moveDirection[0] < -0.5f);
    EXPECT_TRUE(nullCollider);

    // Another controller is met in silence.
    scripts.hits.clear();
    CharacterController& other = MakeController(Vector3f(0, 0, 3));
    other.QueryComponent<Transform>()->SetPosition(Vector3f(PositionOf(controller).x, RestY(other), 2.0f));
    controller.Move(Vector3f(0, 0, 1.5f));
    // The other controller at z 2 stops this one at least 0.6 short of it, yet no hit with it
    // reaches the scripts.
    EXPECT_LT(PositionOf(controller).z, 2.0f - 0.6f);
    for (const ControllerColliderHitRecord& hit : scripts.hits)
        EXPECT_NE(hit.collider, &other);
}
TEST_F(CharacterControllerTest, AMoveFromItsOwnHandlerIsRefusedAndChangesNothing)
{
    CharacterController& controller = MakeController(Vector3f(0, 0, 0));
    controller.QueryComponent<Transform>()->SetPosition(Vector3f(0, RestY(controller), 0));
    uint32_t inner = 99;
    bool once = true;
    scripts.handler = [&] {
        // std::exchange lets the handler re-enter Move only on its first call, so the refused
        // inner call cannot recurse.
        if (std::exchange(once, false))
            inner = controller.Move(Vector3f(5, 0, 0));
    };
    std::string output = CaptureStdout([&] { controller.Move(Vector3f(0.1f, -0.01f, 0)); });
    EXPECT_EQ(inner, 0u);
    EXPECT_NE(output.find("cannot move again from inside its own hit report"), std::string::npos) << output;
    // The outer move still completes its 0.1 step, and the refused inner one adds nothing.
    EXPECT_NEAR(PositionOf(controller).x, 0.1f, 1e-4f);
    EXPECT_TRUE(controller.IsGrounded());

    // Deactivated from its handler: the kit lets the controller go once the move is over.
    scripts.handler = [&] { controller.GetGameObject().Deactivate(Tavik::kNormalDeactivate); };
    const kit::ControllerId live = controller.GetController();
    // Deactivation inside the handler takes effect after the move: the component drops its id and
    // the kit no longer holds the controller.
    controller.Move(Vector3f(0.1f, -0.01f, 0));
    EXPECT_EQ(controller.GetController(), kit::kNoId);
    EXPECT_FALSE(kit::IsControllerLive(Scene(), live));
}

TEST_F(CharacterControllerTest, TheStoredFormHoldsOnlyTheComponentAndTheCapsule)
{
    CharacterController& controller = MakeController(Vector3f(0, 10, 0));
    controller.SetHeight(3);
    controller.SetCenter(Vector3f(1, 2, 3));
    const std::vector<uint8_t> bytes = WriteStream(controller);
    // m_GameObject (file and path ID), five floats, the minimum move distance and the centre.
    ASSERT_EQ(bytes.size(), 8u + 6u * 4u + 12u);
    float stored[9];
    std::memcpy(stored, bytes.data() + 8, sizeof(stored));
    // Index 0 is the height, 1 the radius and 2 the slope limit. Indices 6 and 8 are the centre's
    // x and z.
    EXPECT_EQ(stored[0], 3.0f);
    EXPECT_EQ(stored[1], 0.3f);
    EXPECT_EQ(stored[2], 90.0f);
    EXPECT_EQ(stored[6], 1.0f);
    EXPECT_EQ(stored[8], 3.0f);
}
// The frame update visits the most recently made controller first. With one controller under the
// other, the order shows: the parent placed last carries the child off its own place.
TEST_F(CharacterControllerTest, ARecreatedControllerMovesToTheEndOfTheUpdateList)
{
    CharacterController& parent = MakeController(Vector3f(0, 10, 0));
    CharacterController& child = MakeController(Vector3f(3, 10, 0));
    Parent(child.GetGameObject(), parent.GetGameObject());
    const float y = kit::GetControllerPosition(Scene(), parent.GetController()).y;

    kit::SetControllerPosition(Scene(), parent.GetController(), Vector3f(1, y, 0));
    CharacterController::UpdateControllers();
    // The child's own update runs first and keeps it at x 3. Then the parent moves from 0 to 1 and
    // carries it to 4.
    EXPECT_NEAR(PositionOf(child).x, 4.0f, 1e-4f) << "the child first, then the parent carrying it";

    parent.SetSlopeLimit(45.0f);
    kit::SetControllerPosition(Scene(), parent.GetController(), Vector3f(2, y, 0));
    CharacterController::UpdateControllers();
    // The re-created parent now runs first and carries the child, then the child's own update runs
    // last and puts it back at its kit place, x 3.
    EXPECT_NEAR(PositionOf(child).x, 3.0f, 1e-4f) << "the re-created parent first, then the child";
}
} // namespace
