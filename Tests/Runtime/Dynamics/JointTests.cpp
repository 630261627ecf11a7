/*
 * Checks joint behaviour shared by fixed, hinge, spring, character and configurable joints. It
 * covers how the kit joint is framed from the bodies' poses and anchor, how break limits and
 * spring ranges are converted, when a joint is kept, remade or withheld, and which fields each
 * joint type serializes. Tests read the kit's saved description through Desc, and ActorPosition
 * reads the rigidbody rather than the transform. Without a connected body, a joint's second frame
 * is the world, so localAnchor[1] and localAxis[1] are world-space values. Setters on a joint that
 * binds nothing only store the value, which is used at the next creation.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using Tavik::CharacterJoint;
using Tavik::ConfigurableJoint;
using Tavik::FixedJoint;
using Tavik::GameObject;
using Tavik::HingeJoint;
using Tavik::Joint;
using Tavik::SpringJoint;

// Compares each component separately, so a failure names the axis, with what appended as a label.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class JointTest : public PhysicsTestWorld
{
protected:
    kit::JointDesc Desc(const Joint& joint) { return kit::SaveJoint(Scene(), joint.GetKitJoint()); }
    // Reads the body's own position, where the kit placed it, rather than the transform's.
    Vector3f ActorPosition(GameObject& object) { return Get<Rigidbody>(object).GetPosition(); }
};

TEST_F(JointTest, WithoutAConnectedBodyTheJointHoldsToTheWorldAtTheAnchor)
{
    GameObject& object = MakePlaced("Door", {"HingeJoint"}, Vector3f(1, 2, 3));
    HingeJoint& hinge = Get<HingeJoint>(object);
    hinge.SetAnchor(Vector3f(0, 1, 0));
    // A zero axis acts as (1, 0, 0).
    hinge.SetAxis(Vector3f(0, 0, 0));
    // Create builds the kit joint from the anchor and axis just set.
    hinge.Create();
    ASSERT_NE(hinge.GetKitJoint(), kit::kNoId);
    const kit::JointDesc desc = Desc(hinge);
    EXPECT_EQ(desc.actors[0], Get<Rigidbody>(object).GetActor());
    EXPECT_EQ(desc.actors[1], kit::kNoId);
    ExpectNear(desc.localAnchor[0], Vector3f(0, 1, 0), 1e-5f);
    // With no connected body, the second frame is the world: the local anchor (0, 1, 0) on a body
    // at (1, 2, 3) lands at (1, 3, 3).
    ExpectNear(desc.localAnchor[1], Vector3f(1, 3, 3), 1e-5f);
    ExpectNear(desc.localAxis[0], Vector3f(1, 0, 0), 1e-5f);
    // The body is unrotated, so the replacement axis is (1, 0, 0) in both frames.
    ExpectNear(desc.localAxis[1], Vector3f(1, 0, 0), 1e-5f);
    // The normal is perpendicular to the axis, from the anchor towards the body's position.
    EXPECT_NEAR(Dot(desc.localNormal[1], desc.localAxis[1]), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(desc.localNormal[1]), 1.0f, 1e-5f);
    // The kit joint carries the component itself as user data.
    EXPECT_EQ(desc.userData, &hinge);

    // The body hangs from the anchor: it swings but keeps its distance.
    Get<Rigidbody>(object).SetVelocity(Vector3f(0, 0, 2));
    Steps(50);
    // The body hangs 1 below the anchor, so a push along z swings it about the x axis: its
    // distance from (1, 3, 3) stays 1 and its x stays 1.
    EXPECT_NEAR(Magnitude(ActorPosition(object) - Vector3f(1, 3, 3)), 1.0f, 0.01f);
    EXPECT_NEAR(ActorPosition(object).x, 1.0f, 0.01f);
}

TEST_F(JointTest, BreakLimitsReachTheKitWithInfinityAsTheLargestFloat)
{
    GameObject& object = MakePlaced("Weld", {"FixedJoint"}, Vector3f(0, 2, 0));
    FixedJoint& joint = Get<FixedJoint>(object);
    // The infinite default break force and torque reach the kit as the largest float,
    // 3.4028235e38.
    EXPECT_EQ(Desc(joint).maxForce, 3.4028235e38f);
    EXPECT_EQ(Desc(joint).maxTorque, 3.4028235e38f);
    joint.SetBreakForce(12.5f);
    joint.SetBreakTorque(3.0f);
    EXPECT_EQ(Desc(joint).maxForce, 12.5f);
    EXPECT_EQ(Desc(joint).maxTorque, 3.0f);
    joint.SetBreakForce(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Desc(joint).maxForce, 3.4028235e38f);
    // The component still stores infinity; only the kit's copy is clamped.
    EXPECT_EQ(joint.GetBreakForce(), std::numeric_limits<float>::infinity());
}

TEST_F(JointTest, TheSameConnectedBodyKeepsTheJointAnotherMakesANewOneFromTheCurrentPoses)
{
    GameObject& object = MakePlaced("Arm", {"HingeJoint"}, Vector3f(0, 2, 0));
    GameObject& first = Make("First", {"Rigidbody"}, Vector3f(2, 2, 0));
    GameObject& second = Make("Second", {"Rigidbody"}, Vector3f(-3, 2, 0));
    HingeJoint& hinge = Get<HingeJoint>(object);
    hinge.SetConnectedBody(&Get<Rigidbody>(first));
    const kit::JointId bound = hinge.GetKitJoint();
    const kit::JointDesc before = Desc(hinge);
    EXPECT_EQ(before.actors[1], Get<Rigidbody>(first).GetActor());
    // The anchor at the arm's position (0, 2, 0), expressed in the frame of the first body at (2,
    // 2, 0), is (-2, 0, 0).
    ExpectNear(before.localAnchor[1], Vector3f(-2, 0, 0), 1e-5f);

    // Moved, then set again: the same joint and the same frames.
    TransformOf(object).SetPosition(Vector3f(0, 5, 0));
    // Setting the same body again keeps the joint and does not reframe it, even though the arm now
    // stands at (0, 5, 0).
    hinge.SetConnectedBody(&Get<Rigidbody>(first));
    EXPECT_EQ(hinge.GetKitJoint(), bound);
    ExpectNear(Desc(hinge).localAnchor[1], before.localAnchor[1], 1e-5f);

    // Another body: a new joint, framed where the bodies stand now.
    hinge.SetConnectedBody(&Get<Rigidbody>(second));
    EXPECT_NE(hinge.GetKitJoint(), bound);
    // The old kit joint is gone rather than left alongside the new one.
    EXPECT_FALSE(kit::IsJointLive(Scene(), bound));
    EXPECT_EQ(Desc(hinge).actors[1], Get<Rigidbody>(second).GetActor());
    // The new frame uses current poses: the arm at (0, 5, 0), seen from the second body at (-3, 2,
    // 0), is at (3, 3, 0).
    ExpectNear(Desc(hinge).localAnchor[1], Vector3f(3, 3, 0), 1e-5f);
}

TEST_F(JointTest, ReactivationSnapsTheBodiesToTheirTransformsAndMakesANewJoint)
{
    GameObject& object = MakePlaced("Lamp", {"SpringJoint"}, Vector3f(0, 2, 0));
    SpringJoint& spring = Get<SpringJoint>(object);
    const kit::JointId first = spring.GetKitJoint();
    ASSERT_NE(first, kit::kNoId);
    object.Deactivate(Tavik::kNormalDeactivate);
    // Deactivation removes the kit joint outright, leaving the scene with none.
    EXPECT_EQ(spring.GetKitJoint(), kit::kNoId);
    EXPECT_EQ(kit::GetJointCount(Scene()), 0);

    TransformOf(object).SetPosition(Vector3f(4, 6, 0));
    object.Activate();
    ASSERT_NE(spring.GetKitJoint(), kit::kNoId);
    EXPECT_EQ(kit::GetJointCount(Scene()), 1);
    // On activation the body takes the transform's new position, and the new joint's world anchor
    // is taken from there.
    ExpectNear(ActorPosition(object), Vector3f(4, 6, 0), 1e-5f);
    ExpectNear(Desc(spring).localAnchor[1], Vector3f(4, 6, 0), 1e-5f);
}

TEST_F(JointTest, AJointWhoseConnectedBodyIsParkedLosesItUntilItIsCreatedAgain)
{
    GameObject& object = MakePlaced("Trailer", {"FixedJoint"}, Vector3f(0, 2, 0));
    GameObject& car = Make("Car", {"Rigidbody"}, Vector3f(2, 2, 0));
    FixedJoint& joint = Get<FixedJoint>(object);
    joint.SetConnectedBody(&Get<Rigidbody>(car));
    car.Deactivate(Tavik::kNormalDeactivate);
    // Parking the connected body leaves the kit joint in place but unbound.
    EXPECT_EQ(kit::GetJointState(Scene(), joint.GetKitJoint()), kit::kJointUnbound);
    // A setter only stores while the joint binds nothing.
    joint.SetBreakForce(5.0f);
    EXPECT_EQ(Desc(joint).maxForce, 3.4028235e38f);
    Steps(5);
    // Created again with the body inactive, the joint holds to the world.
    joint.Create();
    // Create rebuilds the joint without the inactive body, so it binds to the world and picks up
    // the stored 5 N.
    EXPECT_EQ(kit::GetJointState(Scene(), joint.GetKitJoint()), kit::kJointSimulating);
    EXPECT_EQ(Desc(joint).actors[1], kit::kNoId);
    EXPECT_EQ(Desc(joint).maxForce, 5.0f);
}

TEST_F(JointTest, AJointWithoutItsOwnBodyOrConnectedToItselfLogsAnErrorAndMakesNone)
{
    GameObject& lone = Make("Lone", {"Transform"});
    // Produced and reset by hand and added to an object with only a Transform, so awakening it
    // finds no Rigidbody.
    auto* hinge = static_cast<HingeJoint*>(Object::Produce(HingeJoint::GetClassIDStatic(), 0, kCreateObjectDefault));
    hinge->Reset();
    lone.AddComponent(*hinge);
    // The error text goes to stdout, which is captured so the message can be checked.
    const std::string withoutBody = CaptureStdout([&] { hinge->AwakeFromLoad(kDefaultAwakeFromLoad); });
    EXPECT_NE(withoutBody.find("A joint needs a Rigidbody on its game object; no joint is made."), std::string::npos);
    EXPECT_EQ(hinge->GetKitJoint(), kit::kNoId);

    GameObject& object = MakePlaced("Self", {"FixedJoint"}, Vector3f(0, 2, 0));
    FixedJoint& joint = Get<FixedJoint>(object);
    ASSERT_NE(joint.GetKitJoint(), kit::kNoId);
    // Connecting a joint to its own body logs an error and removes the existing kit joint instead
    // of keeping it.
    const std::string toItself = CaptureStdout([&] { joint.SetConnectedBody(&Get<Rigidbody>(object)); });
    EXPECT_NE(toItself.find("A joint cannot connect its Rigidbody to itself; no joint is made."), std::string::npos);
    EXPECT_EQ(joint.GetKitJoint(), kit::kNoId);
    EXPECT_EQ(kit::GetJointCount(Scene()), 0);
}

TEST_F(JointTest, AFixedJointKeepsTheRelativePoseOfItsBodies)
{
    GameObject& holder = Make("Holder", {"Rigidbody"}, Vector3f(0, 3, 0));
    Get<Rigidbody>(holder).SetIsKinematic(true);
    GameObject& object = Make("Held", {"Rigidbody"}, Vector3f(1.5f, 3.5f, 0));
    TransformOf(object).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f));
    // Pushes the transform's rotation into the body before the joint is added, so the joint
    // records the rotated relative pose.
    Get<Rigidbody>(object).FetchPoseFromTransform();
    auto* joint = static_cast<FixedJoint*>(AddComponent(object, "FixedJoint", nullptr));
    ASSERT_NE(joint, nullptr);
    joint->SetConnectedBody(&Get<Rigidbody>(holder));
    Steps(100);
    ExpectNear(TransformOf(object).GetPosition(), Vector3f(1.5f, 3.5f, 0), 0.02f, "position");
    const Quaternionf rotation = TransformOf(object).GetRotation();
    // q and -q describe the same rotation, so the absolute dot product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(rotation, AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f))), 1.0f, 1e-4f);
}

TEST_F(JointTest, ASpringJointsRangeReachesTheKitInAscendingOrder)
{
    GameObject& object = MakePlaced("Bob", {"SpringJoint"}, Vector3f(0, 2, 0));
    SpringJoint& spring = Get<SpringJoint>(object);
    spring.SetMinDistance(2.0f);
    spring.SetMaxDistance(1.0f);
    // min 2 and max 1 are stored as given but reach the kit in ascending order.
    EXPECT_EQ(Desc(spring).minDistance, 1.0f);
    EXPECT_EQ(Desc(spring).maxDistance, 2.0f);
    // A fresh spring joint has all three distance flags on.
    EXPECT_EQ(Desc(spring).flags, kit::kDistanceMaxEnforced | kit::kDistanceMinEnforced | kit::kDistanceSpringEnabled);
    // A maximum below the current minimum swaps the roles at once.
    spring.SetMinDistance(1.0f);
    spring.SetMaxDistance(3.0f);
    spring.SetMaxDistance(0.5f);
    EXPECT_EQ(Desc(spring).minDistance, 0.5f);
    EXPECT_EQ(Desc(spring).maxDistance, 1.0f);
    // The kit gets 0.5 and 1, while the getter still returns the stored 0.5 as the maximum.
    EXPECT_EQ(spring.GetMaxDistance(), 0.5f);

    // While inactive a setter only stores; the joint made at activation uses the value.
    object.Deactivate(Tavik::kNormalDeactivate);
    spring.SetSpring(40.0f);
    spring.SetDamper(3.0f);
    // No kit joint exists while the object is inactive, so spring and damper are only stored.
    EXPECT_EQ(spring.GetKitJoint(), kit::kNoId);
    object.Activate();
    EXPECT_EQ(Desc(spring).spring.spring, 40.0f);
    EXPECT_EQ(Desc(spring).spring.damper, 3.0f);
}

TEST_F(JointTest, ASpringJointPullsTheBodiesBackIntoItsRange)
{
    GameObject& anchor = Make("Anchor", {"Rigidbody"}, Vector3f(0, 5, 0));
    Get<Rigidbody>(anchor).SetIsKinematic(true);
    GameObject& object = Make("Ball", {"Rigidbody"}, Vector3f(0, 5, 0));
    Get<Rigidbody>(object).SetUseGravity(false);
    auto* spring = static_cast<SpringJoint*>(AddComponent(object, "SpringJoint", nullptr));
    // Both bodies start at (0, 5, 0) with a zero anchor, so the ball begins at distance 0 from the
    // anchor body.
    spring->SetAnchor(Vector3f());
    spring->SetMinDistance(1.0f);
    spring->SetMaxDistance(2.0f);
    spring->SetSpring(200.0f);
    spring->SetDamper(20.0f);
    spring->SetConnectedBody(&Get<Rigidbody>(anchor));
    // Thrown out of the range from inside it, then left alone.
    Get<Rigidbody>(object).SetVelocity(Vector3f(6, 0, 0));
    Steps(300);
    const float distance = Magnitude(ActorPosition(object) - Vector3f(0, 5, 0));
    EXPECT_GE(distance, 1.0f - 0.02f);
    EXPECT_LE(distance, 2.0f + 0.02f);
    // After 300 steps the ball lies between 1 and 2 from the anchor body, within 0.02, and is near
    // rest.
    EXPECT_NEAR(Magnitude(Get<Rigidbody>(object).GetVelocity()), 0.0f, 0.05f);
}

TEST_F(JointTest, SpringResetAndConstructionValues)
{
    GameObject& object = MakePlaced("Box", {"SpringJoint"}, Vector3f(0, 2, 0));
    SpringJoint& spring = Get<SpringJoint>(object);
    spring.SetMinDistance(4.0f);
    spring.SetSpring(9.0f);
    spring.SetAxis(Vector3f(0, 1, 0));
    // Reset overwrites the values set above with the spring joint's defaults checked below.
    spring.Reset();
    EXPECT_EQ(spring.GetMinDistance(), 0.0f);
    EXPECT_EQ(spring.GetMaxDistance(), 0.5f);
    EXPECT_EQ(spring.GetSpring(), 2.0f);
    EXPECT_EQ(spring.GetDamper(), 0.2f);
    EXPECT_EQ(spring.GetAxis(), Vector3f(1, 0, 0));
    EXPECT_EQ(spring.GetAnchor(), Vector3f(0, 0, 0));

    // A joint loaded from data keeps the anchor and axis of its construction.
    auto* fixed = static_cast<FixedJoint*>(Object::Produce(FixedJoint::GetClassIDStatic(), 0, kCreateObjectDefault));
    EXPECT_EQ(fixed->GetAnchor(), Vector3f(0, 0, 0));
    EXPECT_EQ(fixed->GetAxis(), Vector3f(1, 0, 0));
    // Without a Reset, the break force still starts at infinity.
    EXPECT_EQ(fixed->GetBreakForce(), std::numeric_limits<float>::infinity());
    DestroyObject(fixed);
}

// Lists the name and type of each top-level serialized field, in the order the type tree gives
// them.
std::vector<std::pair<std::string, std::string>> StoredFields(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.emplace_back(child.m_Name, child.m_Type);
    return fields;
}

TEST_F(JointTest, EachJointStoresItsOwnFields)
{
    using Fields = std::vector<std::pair<std::string, std::string>>;
    const std::pair<std::string, std::string> gameObject{"m_GameObject", "PPtr<GameObject>"};
    const std::pair<std::string, std::string> connected{"m_ConnectedBody", "PPtr<Rigidbody>"};
    const std::pair<std::string, std::string> anchor{"m_Anchor", "Vector3f"};
    const std::pair<std::string, std::string> breakForce{"m_BreakForce", "float"};
    const std::pair<std::string, std::string> breakTorque{"m_BreakTorque", "float"};
    const std::pair<std::string, std::string> axis{"m_Axis", "Vector3f"};
    // Each helper pairs a field name with the type name that every field of that kind stores.
    auto limit = [](const char* name) { return std::pair<std::string, std::string>{name, "SoftJointLimit"}; };
    auto drive = [](const char* name) { return std::pair<std::string, std::string>{name, "JointDrive"}; };
    auto integer = [](const char* name) { return std::pair<std::string, std::string>{name, "int"}; };
    auto vector = [](const char* name) { return std::pair<std::string, std::string>{name, "Vector3f"}; };
    struct Case
    {
        int classID;
        Fields fields;
    };
    // Fixed joints store no anchor or axis; every type starts with the game object and connected
    // body and ends with the two break limits.
    const Case cases[] = {
        {FixedJoint::GetClassIDStatic(), {gameObject, connected, breakForce, breakTorque}},
        {SpringJoint::GetClassIDStatic(),
         {gameObject, connected, anchor, {"m_Spring", "float"}, {"m_Damper", "float"}, {"m_MinDistance", "float"},
          {"m_MaxDistance", "float"}, breakForce, breakTorque}},
        {HingeJoint::GetClassIDStatic(),
         {gameObject, connected, anchor, {"m_Axis", "Vector3f"}, {"m_UseSpring", "bool"}, {"m_Spring", "JointSpring"},
          {"m_UseMotor", "bool"}, {"m_Motor", "JointMotor"}, {"m_UseLimits", "bool"}, {"m_Limits", "JointLimits"},
          breakForce, breakTorque}},
        {CharacterJoint::GetClassIDStatic(),
         {gameObject, connected, anchor, axis, vector("m_SwingAxis"), limit("m_LowTwistLimit"),
          limit("m_HighTwistLimit"), limit("m_Swing1Limit"), limit("m_Swing2Limit"), breakForce, breakTorque}},
        {ConfigurableJoint::GetClassIDStatic(),
         {gameObject,
          connected,
          anchor,
          axis,
          vector("m_SecondaryAxis"),
          integer("m_XMotion"),
          integer("m_YMotion"),
          integer("m_ZMotion"),
          integer("m_AngularXMotion"),
          integer("m_AngularYMotion"),
          integer("m_AngularZMotion"),
          limit("m_LinearLimit"),
          limit("m_LowAngularXLimit"),
          limit("m_HighAngularXLimit"),
          limit("m_AngularYLimit"),
          limit("m_AngularZLimit"),
          vector("m_TargetPosition"),
          vector("m_TargetVelocity"),
          drive("m_XDrive"),
          drive("m_YDrive"),
          drive("m_ZDrive"),
          {"m_TargetRotation", "Quaternionf"},
          vector("m_TargetAngularVelocity"),
          integer("m_RotationDriveMode"),
          drive("m_AngularXDrive"),
          drive("m_AngularYZDrive"),
          drive("m_SlerpDrive"),
          integer("m_ProjectionMode"),
          {"m_ProjectionDistance", "float"},
          {"m_ProjectionAngle", "float"},
          {"m_ConfiguredInWorldSpace", "bool"},
          breakForce,
          breakTorque}},
    };
    for (const Case& entry : cases)
    {
        // Each joint is produced without a game object and destroyed once its fields are read.
        Object* joint = Object::Produce(entry.classID, 0, kCreateObjectDefault);
        // The vectors compare element by element, so a field out of order, a missing field or an
        // extra one fails the case.
        EXPECT_EQ(StoredFields(*joint), entry.fields) << entry.classID;
        DestroyObject(joint);
    }
}
} // namespace
