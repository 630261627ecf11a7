/*
 * Exercises Transform: world values of a root and of children under translated, rotated and scaled
 * parents, and round trips through the world setters. It also checks the scale type and chain
 * values, the safe rotation helpers that ignore tiny axes, and the change masks that
 * TransformChangeListener records for the game object and every descendant. Each test builds its
 * objects through the TransformTest fixture, which clears recorded changes first and destroys the
 * objects afterwards.
 */
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <cmath>
#include <numbers>

namespace
{
using Change = TransformChangeListener::Change;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Compares all 16 elements by index and names each failing index in the message.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance = 1e-4F)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST_F(TransformTest, RootWorldValuesEqualLocalValues)
{
    Transform& root = TransformOf(Make("Root"));
    const Vector3f position(1, 2, 3);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F);
    root.SetLocalPosition(position);
    root.SetLocalRotationSafe(rotation);
    // With no parent and unit scale, the world values and the scaled and unscaled matrices all
    // equal the local translation and rotation.
    ExpectNear(root.GetPosition(), position);
    ExpectSameRotation(root.GetRotation(), rotation);
    Matrix4x4f expected;
    expected.SetTR(position, rotation);
    ExpectMatrixNear(root.GetLocalToWorldMatrix(), expected);
    ExpectMatrixNear(root.GetLocalToWorldMatrixNoScale(), expected);
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, rotation);
    ExpectMatrixNear(root.GetWorldToLocalMatrix(), inverse);
    ExpectMatrixNear(root.GetWorldToLocalMatrixNoScale(), inverse);
}

TEST_F(TransformTest, ScaleClassification)
{
    struct Case
    {
        Vector3f scale;
        int type;
        int chainBitsAsRoot;
    };
    // Each case pairs a scale with the expected GetTransformType value and the value
    // CalculateTransformMatrix returns for this parentless transform. A z of 1.0000005 still
    // counts as unit scale. (1,-1,-1) and (-1,1,1) share type 12, but the chain value drops to 4
    // (the plain non-uniform value) only for the one with two negative axes.
    const Case cases[] = {
        {{1, 1, 1}, 0, 0},
        {{1, 1, 1.0000005F}, 0, 0},
        {{2, 2, 2}, 2, 2},
        {{-1, -1, -1}, 10, 10},
        {{1, -1, -1}, 12, 4},
        {{-1, 1, 1}, 12, 12},
        {{1, 2, 3}, 4, 4},
    };
    Transform& transform = TransformOf(Make("Scaled"));
    for (const Case& c : cases)
    {
        // One transform is reused, so the last case (1,2,3) giving 4 right after a 12 shows each
        // new scale replaces the earlier classification.
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(transform.GetTransformType(), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        Matrix4x4f matrix;
        EXPECT_EQ(transform.CalculateTransformMatrix(matrix), c.chainBitsAsRoot)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, NegativeScaleBitCountsNegativeAxesOverTheWholeChain)
{
    Transform& parent = TransformOf(Make("Parent"));
    Transform& child = TransformOf(Make("Child", &parent));
    // Parent and child each flip one axis, giving the chain two negative axes and a result of 4.
    // Once the child is back at unit scale, only the parent's axis is negative and 12 returns.
    parent.SetLocalScale(Vector3f(-1, 1, 1));
    child.SetLocalScale(Vector3f(1, -1, 1));
    Matrix4x4f matrix;
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), 4) << "two negative axes in the chain cancel";
    child.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), 12);
}

TEST_F(TransformTest, InverseTransformPointMapsAZeroScaleAxisToZero)
{
    Transform& transform = TransformOf(Make("Flat"));
    transform.SetLocalScale(Vector3f(2, 0, 2));
    // x and z are divided by 2 (4 becomes 2, 6 becomes 3). The zero-scale y maps to 0 rather than
    // dividing by zero, since InverseSafe returns 0 for a value near zero such as 1e-5 while -4
    // inverts normally.
    ExpectNear(transform.InverseTransformPoint(Vector3f(4, 5, 6)), Vector3f(2, 0, 3));
    EXPECT_EQ(InverseSafe(1e-5F), 0.0F);
    EXPECT_EQ(InverseSafe(-4.0F), -0.25F);
}

TEST_F(TransformTest, WorldValuesWalkUpTheParents)
{
    Transform& parent = TransformOf(Make("Parent"));
    Transform& child = TransformOf(Make("Child", &parent));
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    parent.SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 0, 1), kHalfPi));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    child.SetLocalPosition(Vector3f(1, 0, 0));

    // Scaled to (2, 0, 0), rotated a quarter turn about z to (0, 2, 0), moved by (10, 0, 0).
    ExpectNear(child.GetPosition(), Vector3f(10, 2, 0));
    ExpectNear(parent.TransformPoint(Vector3f(1, 0, 0)), Vector3f(10, 2, 0));
    ExpectNear(child.TransformPoint(Vector3f(0, 0, 0)), child.GetPosition());
    ExpectNear(child.InverseTransformPoint(child.GetPosition()), Vector3f(0, 0, 0));
    // Directions take only the rotation: the parent's scale of 2 does not lengthen (1,0,0), which
    // still turns to a unit (0,1,0).
    ExpectNear(child.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    ExpectNear(child.InverseTransformDirection(Vector3f(0, 1, 0)), Vector3f(1, 0, 0));
    ExpectNear(child.GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 1, 1)), child.TransformPoint(Vector3f(1, 1, 1)));
    ExpectNear(child.GetWorldToLocalMatrix().MultiplyPoint3(child.TransformPoint(Vector3f(1, 2, 3))), Vector3f(1, 2, 3));
    ExpectNear(child.GetWorldScaleLossy(), Vector3f(2, 2, 2));

    Vector3f position;
    Quaternionf rotation;
    child.GetPositionAndRotation(position, rotation);
    ExpectNear(position, child.GetPosition());
    ExpectSameRotation(rotation, child.GetRotation());

    Matrix4x4f scaleOnly;
    // For the parent's uniform scale of 2, CalculateScaleOnlyTransform returns 2 (the same value
    // ScaleClassification gives (2,2,2)) together with a pure scale matrix. At unit scale it
    // returns 0 and an identity matrix.
    EXPECT_EQ(CalculateScaleOnlyTransform(child, scaleOnly), 2);
    Matrix4x4f expected;
    expected.SetScale(Vector3f(2, 2, 2));
    ExpectMatrixNear(scaleOnly, expected);
    parent.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(CalculateScaleOnlyTransform(child, scaleOnly), 0);
    EXPECT_TRUE(scaleOnly.IsIdentity());
}

TEST_F(TransformTest, SetPositionThenGetPositionUnderAScaledRotatedParent)
{
    Transform& parent = TransformOf(Make("Parent"));
    Transform& child = TransformOf(Make("Child", &parent));
    parent.SetLocalPosition(Vector3f(-3, 4, 1));
    parent.SetLocalRotationSafe(EulerToQuaternion(Vector3f(0.3F, 1.1F, -0.4F)));
    // The parent mixes translation, an oblique rotation and uneven scale with one negative axis.
    // Each target, the origin included, must come back from GetPosition within 1e-3.
    parent.SetLocalScale(Vector3f(0.5F, 3, -2));
    for (const Vector3f& target : {Vector3f(1, 2, 3), Vector3f(-7, 0.25F, 100), Vector3f(0, 0, 0)})
    {
        child.SetPosition(target);
        ExpectNear(child.GetPosition(), target, 1e-3F);
    }
    const Quaternionf rotation = EulerToQuaternion(Vector3f(-0.2F, 0.7F, 2));
    child.SetRotation(rotation);
    ExpectSameRotation(child.GetRotation(), rotation);
}

TEST_F(TransformTest, RotateAroundLocalSafeIgnoresATinyAxis)
{
    Transform& transform = TransformOf(Make("Spinner", nullptr, true));
    TransformChangeListener::changes.clear();
    // The axis has length about 0.0017, so the call leaves the rotation at identity and records no
    // change.
    transform.RotateAroundLocalSafe(Vector3f(0.001F, 0.001F, 0.001F), 1.0F);
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    EXPECT_TRUE(TransformChangeListener::changes.empty());

    // An axis of length 5 along z acts as the unit z axis, giving exactly a quarter turn. The turn
    // sends one change, whose mask is kRotationChanged.
    transform.RotateAroundLocalSafe(Vector3f(0, 0, 5), kHalfPi);
    ExpectNear(transform.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    ASSERT_EQ(TransformChangeListener::changes.size(), 1u);
    EXPECT_EQ(TransformChangeListener::changes[0].mask, kRotationChanged);
}

TEST_F(TransformTest, RotateAroundSafeTakesAWorldAxis)
{
    Transform& parent = TransformOf(Make("Parent"));
    Transform& child = TransformOf(Make("Child", &parent));
    parent.SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(1, 0, 0), kHalfPi));
    child.RotateAroundSafe(Vector3f(0, 0, 1), kHalfPi);
    // The world axis z is the child's -y; a quarter turn about world z takes world x to world y.
    ExpectNear(child.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    const Quaternionf before = child.GetLocalRotation();
    // An axis of length 0.001 is ignored here too, so the local rotation stays exactly equal to
    // the one read before.
    child.RotateAroundSafe(Vector3f(0, 0.001F, 0), 1.0F);
    EXPECT_EQ(child.GetLocalRotation(), before);
}

TEST_F(TransformTest, ChangeMasksReachTheGameObjectAndEveryDescendant)
{
    Transform& root = TransformOf(Make("Root", nullptr, true));
    Tavik::GameObject* childObject = Make("Child", &root, true);
    Tavik::GameObject* grandchildObject = Make("Grandchild", &TransformOf(childObject), true);
    Tavik::GameObject* rootObject = root.GetGameObjectPtr();
    auto& changes = TransformChangeListener::changes;

    struct Case
    {
        const char* what;
        void (*change)(Transform&);
        int own;
        int descendants;
    };
    // Each case changes the root and lists the mask the root receives and the mask the child and
    // grandchild each receive, in that order. A rotation reaches descendants as 3, the local
    // position and rotation masks together, because turning a parent moves its children's world
    // positions. Scale changes arrive as 11 everywhere.
    const Case cases[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 0, 0)); }, 1, 1},
        {"local rotation", [](Transform& t) { t.SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1)); }, 2, 3},
        {"local scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, 11, 11},
        {"position", [](Transform& t) { t.SetPosition(Vector3f(0, 5, 0)); }, 1, 1},
        {"rotation", [](Transform& t) { t.SetRotation(Quaternionf::identity()); }, 2, 3},
        {"position and rotation", [](Transform& t) { t.SetPositionAndRotationSafe(Vector3f(1, 1, 1), Quaternionf::identity()); }, 3, 3},
        {"world scale", [](Transform& t) { t.SetWorldRotationAndScale(Matrix3x3f()); }, 11, 11},
    };
    for (const Case& c : cases)
    {
        changes.clear();
        c.change(root);
        const std::vector<Change> expected = {{rootObject, c.own}, {childObject, c.descendants},
                                              {grandchildObject, c.descendants}};
        EXPECT_EQ(changes, expected) << c.what;
    }

    changes.clear();
    // The WithoutNotification setters change the position but record nothing; the second call's
    // value is the one read back.
    root.SetPositionWithoutNotification(Vector3f(3, 3, 3));
    root.SetPositionAndRotationSafeWithoutNotification(Vector3f(4, 4, 4), Quaternionf::identity());
    EXPECT_TRUE(changes.empty());
    ExpectNear(root.GetPosition(), Vector3f(4, 4, 4));
}

TEST_F(TransformTest, ChildrenHearEvenWhenTheGameObjectDoesNotListen)
{
    Tavik::GameObject* rootObject = Make("Root");
    Tavik::GameObject* childObject = Make("Child", &TransformOf(rootObject), true);
    EXPECT_EQ(rootObject->GetSupportedMessages() & kSupportsTransformChanged, 0);
    EXPECT_EQ(childObject->GetSupportedMessages() & kSupportsTransformChanged, kSupportsTransformChanged);
    TransformChangeListener::changes.clear();
    // Only the child is recorded; nothing appears for the root's object, which lacks
    // kSupportsTransformChanged.
    TransformOf(rootObject).SetLocalPosition(Vector3f(1, 2, 3));
    const std::vector<Change> expected = {{childObject, 1}};
    EXPECT_EQ(TransformChangeListener::changes, expected);
}

TEST_F(TransformTest, AwakeAndActivateAnnounceEverything)
{
    Tavik::GameObject* gameObject = Make("Loaded", nullptr, true);
    Transform& transform = TransformOf(gameObject);
    auto& changes = TransformChangeListener::changes;
    changes.clear();
    // Loading from disk sends nothing. A default awake announces mask 11 to the object, and
    // activating after a deactivation sends the same single entry again.
    transform.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(changes.empty());
    transform.AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::vector<Change> expected = {{gameObject, 11}};
    EXPECT_EQ(changes, expected);

    gameObject->Deactivate(Tavik::kNormalDeactivate);
    changes.clear();
    gameObject->Activate();
    EXPECT_EQ(changes, expected);
}

TEST_F(TransformTest, WorldRotationAndScaleKeepsTheLocalRotation)
{
    Transform& parent = TransformOf(Make("Parent"));
    Transform& child = TransformOf(Make("Child", &parent));
    parent.SetLocalScale(Vector3f(2, 4, 1));
    Matrix3x3f world;
    world.SetScale(Vector3f(6, 8, 3));
    // The parent scale (2,4,1) divides the requested world scale (6,8,3) into a local scale of
    // (3,2,3), and the lossy world scale reads the request back.
    child.SetWorldRotationAndScale(world);
    ExpectNear(child.GetLocalScale(), Vector3f(3, 2, 3), 1e-3F);
    ExpectNear(child.GetWorldScaleLossy(), Vector3f(6, 8, 3), 1e-3F);

    const Quaternionf rotation = NormalizeSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3F));
    child.SetLocalRotationSafe(rotation);
    // The pure scale matrix carries no rotation, yet the local rotation set just before stays
    // exactly as it was.
    child.SetWorldRotationAndScale(world);
    EXPECT_EQ(child.GetLocalRotation(), rotation);
}

TEST_F(TransformTest, ResetGivesIdentityValues)
{
    Transform& transform = TransformOf(Make("Reset"));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    transform.SetLocalPosition(Vector3f(1, 1, 1));
    // Reset returns position, rotation and scale to identity, and the type goes back to 0, as for
    // unit scale.
    transform.Reset();
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    EXPECT_EQ(transform.GetTransformType(), 0);
}
} // namespace
