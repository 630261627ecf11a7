/*
 * Tests the RaycastCollider as a thin capsule hanging from its centre along the object's -Y. The
 * tests cover the shape's size and pose for several lengths and scales, and the wider radius a
 * trigger gets when created. They also cover Reset fitting the length to a mesh's bounds, a static
 * actor against a shape on a parent's body, a ball landing on a segment turned on its side, and
 * the byte layout of the stored form. Every test works in the PhysicsTestWorld fixture's scene.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"

#include <cstring>

#include <cmath>

namespace
{
using Tavik::GameObject;

class RaycastColliderTest : public PhysicsTestWorld
{
protected:
    // Component-wise comparison with a tolerance of 1e-5.
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
};

TEST_F(RaycastColliderTest, TheSegmentHangsBelowTheCentreAlongMinusY)
{
    // Each case gives a length and scale, and the capsule's expected centre and height. The height
    // is |length| × scale.y: length 1 at a y-scale of 0.5 gives 0.5, with the centre 0.25 below.
    // Length 0 still gets a height of 0.00001, and length -3 puts the centre 1.5 above instead of
    // below.
    const struct
    {
        float length;
        Vector3f scale;
        Vector3f position;
        float height;
    } cases[] = {
        {2, Vector3f(1, 1, 1), Vector3f(0, -1, 0), 2},
        {1, Vector3f(5, 0.5f, 5), Vector3f(0, -0.25f, 0), 0.5f},
        {2, Vector3f(5, 0.5f, 5), Vector3f(0, -0.5f, 0), 1},
        {0, Vector3f(1, 1, 1), Vector3f(0, 0, 0), 0.00001f},
        {-3, Vector3f(1, 1, 1), Vector3f(0, 1.5f, 0), 3},
    };
    for (const auto& c : cases)
    {
        GameObject& object = Make("Segment", {"RaycastCollider"});
        TransformOf(object).SetLocalScale(c.scale);
        RaycastCollider& segment = Get<RaycastCollider>(object);
        segment.SetLength(c.length);
        TransformOf(object).SetPosition(Vector3f()); // the actor follows the new length's pose
        ASSERT_NE(segment.GetShape(), kit::kNoId);
        EXPECT_EQ(kit::GetShapeType(Scene(), segment.GetShape()), kit::kShapeCapsule);
        const Vector3f size = kit::GetShapeSize(Scene(), segment.GetShape());
        EXPECT_FLOAT_EQ(size.y, c.height) << c.length;
        // Non-trigger segments keep a radius of 0.00001, the same floor a zero height gets.
        EXPECT_FLOAT_EQ(size.x, 0.00001f);
        const kit::Pose pose = kit::GetShapeGlobalPose(Scene(), segment.GetShape());
        ExpectNear(pose.position, c.position);
        // Half a turn about X: the capsule's own axis points down.
        const Quaternionf turned = AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.1415927f);
        // The fabs of the dot product accepts both q and -q, which are the same rotation.
        EXPECT_NEAR(std::fabs(Dot(pose.rotation, turned)), 1.0f, 1e-5f);
    }
}

TEST_F(RaycastColliderTest, TriggersGetARadiusOnlyWhenCreated)
{
    GameObject& object = Make("Segment", {"RaycastCollider"});
    RaycastCollider& segment = Get<RaycastCollider>(object);
    // Trigger state takes effect only through Create: the radius moves to 0.05 when the trigger is
    // created, stays 0.05 when the flag is cleared, and returns to 0.00001 only at the next
    // Create.
    segment.SetIsTrigger(true);
    segment.Create();
    EXPECT_FLOAT_EQ(kit::GetShapeSize(Scene(), segment.GetShape()).x, 0.05f);
    segment.SetIsTrigger(false);
    EXPECT_FLOAT_EQ(kit::GetShapeSize(Scene(), segment.GetShape()).x, 0.05f);
    segment.Create();
    EXPECT_FLOAT_EQ(kit::GetShapeSize(Scene(), segment.GetShape()).x, 0.00001f);
}

TEST_F(RaycastColliderTest, ResetFitsHalfTheBoundsHeight)
{
    GameObject& object = Make("Segment", {"MeshFilter", "RaycastCollider"});
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kCreateObjectDefault));
    // The bounds span y from -3 to 4, giving centre 0.5 and half height 3.5. Reset therefore sets
    // length 3.5 and centre (0, 0.5, 0), and the capsule's own centre sits half the length below:
    // 0.5 − 1.75 = −1.25.
    const Vector3f corners[] = {Vector3f(-1, -3, -1), Vector3f(1, 3, 1), Vector3f(0, 4, 1)};
    mesh->SetVertices(corners, 3);
    mesh->RecalculateBounds();
    Get<MeshFilter>(object).SetSharedMesh(mesh);
    RaycastCollider& segment = Get<RaycastCollider>(object);
    segment.Reset();
    EXPECT_FLOAT_EQ(segment.GetLength(), 3.5f);
    ExpectNear(segment.GetCenter(), Vector3f(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(kit::GetShapeSize(Scene(), segment.GetShape()).y, 3.5f);
    // The shape moved with the new centre: half the length below it.
    ExpectNear(kit::GetShapeGlobalPose(Scene(), segment.GetShape()).position, Vector3f(0, -1.25f, 0));

    GameObject& bare = Make("Bare", {"RaycastCollider"});
    Get<RaycastCollider>(bare).SetLength(7);
    // Without a mesh, Reset sets the length to 1, whatever it was before.
    Get<RaycastCollider>(bare).Reset();
    EXPECT_FLOAT_EQ(Get<RaycastCollider>(bare).GetLength(), 1.0f);
    DestroyObject(mesh);
}

TEST_F(RaycastColliderTest, AStaticSegmentMovesItsActorAndABodysSegmentSitsOnTheBody)
{
    GameObject& object = Make("Segment", {"RaycastCollider"});
    RaycastCollider& segment = Get<RaycastCollider>(object);
    ASSERT_NE(segment.GetStaticActor(), kit::kNoId);
    // The expected 3.5 is half a unit below the object's y of 4, half of a length of 1, for both
    // the static actor and its shape.
    TransformOf(object).SetPosition(Vector3f(3, 4, 5));
    const kit::Pose actor = kit::GetActorPose(Scene(), segment.GetStaticActor());
    ExpectNear(actor.position, Vector3f(3, 3.5f, 5));
    ExpectNear(kit::GetShapeGlobalPose(Scene(), segment.GetShape()).position, Vector3f(3, 3.5f, 5));

    GameObject& body = Make("Body", {"Rigidbody"}, Vector3f(0, 10, 0));
    GameObject& child = Make("Child", {"RaycastCollider"}, Vector3f(1, 10, 0));
    Parent(child, body);
    RaycastCollider& attached = Get<RaycastCollider>(child);
    // Under a Rigidbody the segment gets no static actor; its shape still sits half the length
    // below the child, at y 9.5.
    attached.Create();
    EXPECT_EQ(attached.GetStaticActor(), kit::kNoId);
    ExpectNear(kit::GetShapeGlobalPose(Scene(), attached.GetShape()).position, Vector3f(1, 9.5f, 0));
}

// A falling ball stops on a static segment stretched out along the ground.
TEST_F(RaycastColliderTest, ABallLandsOnALyingSegment)
{
    GameObject& ground = Make("Ground", {"RaycastCollider"}, Vector3f(0, 0, 0));
    // A quarter turn about Z points the local -Y axis along world +X, so the segment lies flat.
    // The ball, of radius 0.5 and dropped from y 2, settles with its centre 0.5 above it.
    TransformOf(ground).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.1415927f / 2.0f));
    Get<RaycastCollider>(ground).SetLength(4);
    Get<RaycastCollider>(ground).SetCenter(Vector3f(0, 2, 0));
    GameObject& ball = Make("Ball", {"SphereCollider", "Rigidbody"}, Vector3f(0, 2, 0));
    Steps(150);
    EXPECT_NEAR(TransformOf(ball).GetPosition().y, 0.5f, 0.05f);
}
TEST_F(RaycastColliderTest, StoredFormAlignsAfterTheTriggerByte)
{
    GameObject& object = Make("Segment", {"RaycastCollider"});
    RaycastCollider& segment = Get<RaycastCollider>(object);
    segment.SetCenter(Vector3f(1, 2, 3));
    segment.SetLength(4);
    const std::vector<uint8_t> bytes = WriteStream(segment);
    // m_GameObject and m_Material (file and path ID each), the trigger byte, three bytes of
    // alignment, the centre and the length.
    ASSERT_EQ(bytes.size(), 17u + 3u + 12u + 4u);
    float stored[4];
    // Reads the centre's three floats and the length from offset 20, which holds only if the three
    // padding bytes come before the centre; the length lands at 32.
    std::memcpy(stored, bytes.data() + 20, sizeof(stored));
    EXPECT_EQ(stored[0], 1.0f);
    EXPECT_EQ(stored[2], 3.0f);
    EXPECT_EQ(stored[3], 4.0f);
}
} // namespace
