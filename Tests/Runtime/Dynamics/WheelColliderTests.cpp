/*
 * Tests WheelCollider against the kit wheel shape it creates. It checks how setter values are
 * floored, scaled by the transform and turned into radians on their way to the kit, and what
 * getters return when there is no shape. It also checks the default friction curves, that the
 * trigger flag is refused, and which fields a wheel serializes. WheelColliderTest reads the kit's
 * description of the wheel straight from the scene, so tests compare what was actually sent.
 * WheelCarTest builds a 100 kg car with four wheel children in SetUp; its tests then advance the
 * world with Steps and watch it settle, drive, brake and leave the ground.
 */
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <array>
#include <cmath>

namespace
{
using Tavik::GameObject;

class WheelColliderTest : public PhysicsTestWorld
{
protected:
    // Reads back the kit-side wheel description of the collider's shape.
    kit::WheelDesc Kit(const WheelCollider& wheel) { return kit::GetWheel(Scene(), wheel.GetShape()); }
    static void ExpectCurve(const WheelFrictionCurve& curve, const WheelFrictionCurve& expected)
    {
        EXPECT_EQ(curve.extremumSlip, expected.extremumSlip);
        EXPECT_EQ(curve.extremumValue, expected.extremumValue);
        EXPECT_EQ(curve.asymptoteSlip, expected.asymptoteSlip);
        EXPECT_EQ(curve.asymptoteValue, expected.asymptoteValue);
        EXPECT_EQ(curve.stiffnessFactor, expected.stiffnessFactor);
    }
};

TEST_F(WheelColliderTest, ValuesReachTheKitFlooredScaledAndInRadians)
{
    GameObject& object = MakePlaced("Wheel", {"Rigidbody", "WheelCollider"}, Vector3f(0, 5, 0));
    WheelCollider& wheel = Get<WheelCollider>(object);
    ASSERT_NE(wheel.GetShape(), kit::kNoId);
    wheel.SetMass(0.0f);
    // A mass of 0 is floored to 1e-5, so the kit gets an inverse mass of 1 / 1e-5 = 100000.
    EXPECT_EQ(wheel.GetMass(), 0.00001f);
    EXPECT_EQ(Kit(wheel).inverseWheelMass, 100000.0f);

    // Under scale (3, 2, 3), lengths reach the kit multiplied by 2: radius 0.5 becomes 1.0 and
    // suspension 0.2 becomes 0.4.
    TransformOf(object).SetLocalScale(Vector3f(3, 2, 3));
    wheel.SetRadius(0.5f);
    EXPECT_EQ(kit::GetShapeSize(Scene(), wheel.GetShape()).x, 1.0f);
    // A negative radius still gives a positive global radius: -0.25 becomes 0.5.
    wheel.SetRadius(-0.25f);
    EXPECT_EQ(wheel.GetGlobalRadius(), 0.5f);
    EXPECT_EQ(kit::GetShapeSize(Scene(), wheel.GetShape()).x, 0.5f);
    wheel.SetSuspensionDistance(0.2f);
    EXPECT_EQ(Kit(wheel).suspensionTravel, 0.4f);

    wheel.SetSteerAngle(30.0f);
    // 30° reaches the kit as π/6 ≈ 0.5235988 rad; the getter converts it back to about 30.
    EXPECT_EQ(Kit(wheel).steerAngle, 0.5235988f);
    EXPECT_NEAR(wheel.GetSteerAngle(), 30.0f, 1e-4f);
    wheel.SetMotorTorque(12.0f);
    wheel.SetBrakeTorque(3.0f);
    EXPECT_EQ(wheel.GetMotorTorque(), 12.0f);
    EXPECT_EQ(wheel.GetBrakeTorque(), 3.0f);
    EXPECT_EQ(kit::GetShapeMaterial(Scene(), wheel.GetShape()), 2);
    // 2π rad/s is one turn per second, which is 60 rpm.
    EXPECT_EQ(AxleSpeedToRpm(6.2831855f), 60.0f);
}

TEST_F(WheelColliderTest, WithoutAShapeGettersGiveZeroAndFalse)
{
    GameObject& object = MakePlaced("Parked", {"Rigidbody", "WheelCollider"}, Vector3f(0, 5, 0));
    // Deactivated before any query, so the wheel has no kit shape.
    object.Deactivate(Tavik::kNormalDeactivate);
    WheelCollider& wheel = Get<WheelCollider>(object);
    ASSERT_EQ(wheel.GetShape(), kit::kNoId);
    wheel.SetMotorTorque(5.0f);
    wheel.SetSteerAngle(10.0f);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0.0f);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0f);
    EXPECT_EQ(wheel.GetRpm(), 0.0f);
    EXPECT_FALSE(wheel.IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    // Torque set before the shape exists is lost.
    object.Activate();
    // Activating creates the shape, but the torque set earlier was never stored, so it reads 0.
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);
}

TEST_F(WheelColliderTest, CurvesOfANewWheelAndAfterResetAndNoTriggerWheel)
{
    // A wheel produced alone has curves {1, 0.02, 2, 0.01, 1000000}, while one on a placed object
    // reads {1, 20000, 2, 10000, 1}.
    auto* fresh = static_cast<WheelCollider*>(Object::Produce(WheelCollider::GetClassIDStatic(), 0, kCreateObjectDefault));
    ExpectCurve(fresh->GetForwardFriction(), WheelFrictionCurve{1, 0.02f, 2, 0.01f, 1000000});
    ExpectCurve(fresh->GetSidewaysFriction(), WheelFrictionCurve{1, 0.02f, 2, 0.01f, 1000000});
    DestroyObject(fresh);

    GameObject& object = MakePlaced("Wheel", {"Rigidbody", "WheelCollider"}, Vector3f(0, 5, 0));
    WheelCollider& wheel = Get<WheelCollider>(object);
    ExpectCurve(wheel.GetForwardFriction(), WheelFrictionCurve{1, 20000, 2, 10000, 1});
    ExpectCurve(wheel.GetSidewaysFriction(), WheelFrictionCurve{1, 20000, 2, 10000, 1});
    EXPECT_EQ(wheel.GetSuspensionSpring().spring, 1.0f);
    EXPECT_EQ(wheel.GetRadius(), 1.0f);
    EXPECT_EQ(wheel.GetSuspensionDistance(), 0.1f);

    wheel.SetIsTrigger(true);
    // Create builds the shape without the trigger flag and clears the collider's own flag as well.
    wheel.Create();
    EXPECT_FALSE(wheel.GetIsTrigger());
    EXPECT_EQ(kit::GetShapeFlags(Scene(), wheel.GetShape()) & kit::kShapeTrigger, 0u);
}

TEST_F(WheelColliderTest, AWheelStoresItsOwnFieldsWithoutTheColliderBases)
{
    Object* wheel = Object::Produce(WheelCollider::GetClassIDStatic(), 0, kCreateObjectDefault);
    TypeTree tree;
    GenerateTypeTree(*wheel, tree, 0);
    std::vector<std::pair<std::string, std::string>> fields;
    // Only top-level field names and types are compared, in order.
    for (const TypeTree& child : tree.m_Children)
        fields.emplace_back(child.m_Name, child.m_Type);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_GameObject", "PPtr<GameObject>"},         {"m_Center", "Vector3f"},
        {"m_Radius", "float"},                        {"m_SuspensionDistance", "float"},
        {"m_SuspensionSpring", "JointSpring"},        {"m_Mass", "float"},
        {"m_ForwardFriction", "WheelFrictionCurve"}, {"m_SidewaysFriction", "WheelFrictionCurve"},
    };
    // Any added, removed or reordered top-level field fails this exact match.
    EXPECT_EQ(fields, expected);
    DestroyObject(wheel);
}

// A 100 kg car: a box body with four wheel children at its corners.
class WheelCarTest : public WheelColliderTest
{
protected:
    GameObject* car = nullptr;
    BoxCollider* groundCollider = nullptr;
    std::array<WheelCollider*, 4> wheels{};

    void SetUp() override
    {
        WheelColliderTest::SetUp();
        // Size 1 centred at y -0.5 puts the ground's top at y 0.
        GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(0, -0.5f, 0));
        groundCollider = &Get<BoxCollider>(ground);
        groundCollider->SetSize(Vector3f(400, 1, 400));
        car = &MakePlaced("Car", {"Rigidbody", "BoxCollider"}, Vector3f(0, 1, 0));
        Get<BoxCollider>(*car).SetSize(Vector3f(2, 0.5f, 4));
        Get<BoxCollider>(*car).SetCenter(Vector3f(0, 0.3f, 0));
        Get<Rigidbody>(*car).SetMass(100.0f);
        const Vector3f corners[] = {Vector3f(-0.9f, 0, 1.5f), Vector3f(0.9f, 0, 1.5f), Vector3f(-0.9f, 0, -1.5f),
                                    Vector3f(0.9f, 0, -1.5f)};
        for (size_t i = 0; i < 4; ++i)
        {
            // Wheels sit at the car's height at its corners, in the same layout as kCorners in
            // WheelBench.
            GameObject& child = MakePlaced("Wheel", {"WheelCollider"}, Vector3f(0, 1, 0) + corners[i]);
            Parent(child, *car);
            WheelCollider& wheel = Get<WheelCollider>(child);
            wheel.SetRadius(0.3f);
            wheel.SetSuspensionDistance(0.3f);
            wheel.SetSuspensionSpring(JointSpring{5000.0f, 500.0f, 0.0f});
            // Create runs after parenting and after the setters, so the shape is built on the
            // car's body with these values.
            wheel.Create();
            wheels[i] = &wheel;
        }
    }
    Vector3f Velocity() { return Get<Rigidbody>(*car).GetVelocity(); }
};

TEST_F(WheelCarTest, ACarSettlesAcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque)
{
    Steps(150);
    // Radius 0.3 plus travel 0.3 gives 0.6 when the suspension is fully extended. Each spring
    // carries 100 * 9.81 / 4 ≈ 245 N, compressing 245 / 5000 ≈ 0.049, so the expected height is
    // about 0.551.
    EXPECT_NEAR(TransformOf(*car).GetPosition().y, 0.6f - 100.0f * 9.81f / 4.0f / 5000.0f, 0.015f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_TRUE(wheels[0]->IsGrounded());
    // A grounded hit should give perpendicular forward and sideways directions and an upward
    // normal from the ground box.
    EXPECT_NEAR(Dot(hit.forwardDir, hit.sidewaysDir), 0.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, static_cast<Collider*>(groundCollider));

    for (WheelCollider* wheel : wheels)
        wheel->SetMotorTorque(60.0f);
    Steps(50);
    EXPECT_NEAR(Velocity().z, 8.0f, 0.5f);
    // Wheel speed from body speed: 8 m/s / 0.3 / 2π * 60 ≈ 255 rpm.
    EXPECT_NEAR(wheels[0]->GetRpm(), Velocity().z / 0.3f / 6.2831855f * 60.0f, 5.0f);

    for (WheelCollider* wheel : wheels)
    {
        wheel->SetMotorTorque(0.0f);
        wheel->SetBrakeTorque(300.0f);
    }
    Steps(50);
    EXPECT_NEAR(Magnitude(Velocity()), 0.0f, 0.05f);
}

TEST_F(WheelCarTest, AWheelInTheAirLeavesTheGroundHitAsItWas)
{
    Steps(100);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    const WheelHit grounded = hit;
    // At y 30 the wheels are far beyond radius plus travel, so one step leaves them airborne.
    Get<Rigidbody>(*car).SetPosition(Vector3f(0, 30, 0));
    Steps(1);
    EXPECT_FALSE(wheels[0]->IsGrounded());
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    // The failed GetGroundHit left the last grounded point and force in place.
    EXPECT_EQ(hit.point, grounded.point);
    EXPECT_EQ(hit.force, grounded.force);
}
} // namespace
