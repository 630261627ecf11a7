/*
 * Tests the hierarchy side of Transform on the TransformTest fixture. It covers refusing cycles in
 * SetParent, keeping world values on request and child order. It also covers depth and ancestry
 * helpers, relative and active path search, broadcast order, destruction cascades involving
 * persistent objects, and CheckConsistency repairing bad values and stale links. Most tests build
 * small trees with Make and TransformOf, act on one transform and read the father and child lists
 * back through Children. Tests that watch announcements clear TransformChangeListener::changes
 * first, so only the changes of the step under test are compared.
 */
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <limits>

namespace
{
using Tavik::GameObject;
using TransformHierarchyTest = TransformTest;

// Copies the child list in index order so whole lists compare with one EXPECT_EQ; a leaf gives an
// empty vector.
std::vector<Transform*> Children(Transform& transform)
{
    std::vector<Transform*> children;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        children.push_back(transform.GetChild(i));
    return children;
}

TEST_F(TransformHierarchyTest, ParentUnderOwnDescendantIsRefused)
{
    Transform& a = TransformOf(Make("A"));
    Transform& b = TransformOf(Make("B", &a));
    Transform& c = TransformOf(Make("C", &b));
    a.SetLocalPosition(Vector3f(1, 2, 3));
    TransformChangeListener::changes.clear();
    // Each refusal is one line naming the transform and the parent it was offered.
    const std::string output = CaptureStdout([&] {
        // C is a grandchild of A, and A is A itself, so both offers must fail. The checks
        // afterwards show the refused calls left the father, B's children and A's local position
        // untouched.
        EXPECT_FALSE(a.SetParent(&c, 0));
        EXPECT_FALSE(a.SetParent(&a, 0));
    });
    EXPECT_NE(output.find("Transform 'A' keeps its parent: the new parent 'C' is the transform itself or one of its "
                          "descendants."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Transform 'A' keeps its parent: the new parent 'A' is the transform itself or one of its "
                          "descendants."),
              std::string::npos)
        << output;
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(Children(b), std::vector<Transform*>{&c});
    EXPECT_EQ(a.GetLocalPosition(), Vector3f(1, 2, 3));
}

TEST_F(TransformHierarchyTest, SetParentKeepsWorldValuesOnRequest)
{
    Transform& father = TransformOf(Make("Father"));
    father.SetLocalPosition(Vector3f(5, -2, 1));
    father.SetLocalRotationSafe(EulerToQuaternion(Vector3f(0.4F, -0.9F, 0.2F)));
    father.SetLocalScale(Vector3f(2, 2, 2));

    Transform& kept = TransformOf(Make("Kept"));
    kept.SetLocalPosition(Vector3f(1, 2, 3));
    kept.SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7F));
    const Vector3f position = kept.GetPosition();
    const Quaternionf rotation = kept.GetRotation();
    // kWorldPositionStays recomputes the local values under the new father, so world position and
    // rotation match those read before. With the father's uniform scale of 2, the world scale
    // stays about 1. The tolerance covers float error through rotation and scale.
    ASSERT_TRUE(kept.SetParent(&father, Transform::kWorldPositionStays));
    EXPECT_EQ(kept.GetParent(), &father);
    ExpectNear(kept.GetPosition(), position, 1e-3F);
    ExpectSameRotation(kept.GetRotation(), rotation);
    ExpectNear(kept.GetWorldScaleLossy(), Vector3f(1, 1, 1), 1e-3F);

    Transform& moved = TransformOf(Make("Moved"));
    moved.SetLocalPosition(Vector3f(1, 2, 3));
    // Option 0 keeps the local values instead, so the world position becomes the father's
    // transform of (1,2,3): scaled by 2, rotated and offset by (5,-2,1).
    ASSERT_TRUE(moved.SetParent(&father, 0));
    EXPECT_EQ(moved.GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectNear(moved.GetPosition(), father.TransformPoint(Vector3f(1, 2, 3)));

    // With no father, the local position equals the world position captured before the first
    // reparent.
    ASSERT_TRUE(kept.SetParent(nullptr, Transform::kWorldPositionStays));
    EXPECT_EQ(kept.GetParent(), nullptr);
    ExpectNear(kept.GetLocalPosition(), position, 1e-3F);
    EXPECT_EQ(Children(father), std::vector<Transform*>{&moved});
}

TEST_F(TransformHierarchyTest, SetParentAnnounces)
{
    // Only the child is made with the third argument true, and only it appears in the recorded
    // changes.
    GameObject* child = Make("Child", nullptr, true);
    Transform& father = TransformOf(Make("Father"));
    father.SetLocalScale(Vector3f(2, 2, 2));
    auto& changes = TransformChangeListener::changes;
    changes.clear();
    TransformOf(child).SetParent(&father, 0);
    // A plain reparent records one change with value 11. Keeping world values records 2 and 1
    // before 11, in that order.
    EXPECT_EQ(changes, (std::vector<TransformChangeListener::Change>{{child, 11}}));
    changes.clear();
    TransformOf(child).SetParent(nullptr, Transform::kWorldPositionStays);
    EXPECT_EQ(changes, (std::vector<TransformChangeListener::Change>{{child, 2}, {child, 1}, {child, 11}}));
}

TEST_F(TransformHierarchyTest, ReparentingToTheSameFatherMovesToTheEnd)
{
    Transform& father = TransformOf(Make("Father"));
    Transform& a = TransformOf(Make("A", &father));
    Transform& b = TransformOf(Make("B", &father));
    Transform& c = TransformOf(Make("C", &father));
    EXPECT_EQ(Children(father), (std::vector<Transform*>{&a, &b, &c}));
    // Reparenting under the current father still takes A out and appends it, so the order goes
    // from A, B, C to B, C, A.
    ASSERT_TRUE(a.SetParent(&father, 0));
    EXPECT_EQ(Children(father), (std::vector<Transform*>{&b, &c, &a}));
    // Find gives an iterator: C now sits at index 1, and a transform not in the list, such as the
    // father itself, gives end().
    EXPECT_EQ(father.Find(&c) - father.begin(), 1);
    EXPECT_EQ(father.Find(&father), father.end());
}

TEST_F(TransformHierarchyTest, DepthRootAndAncestry)
{
    Transform& a = TransformOf(Make("A"));
    Transform& b = TransformOf(Make("B", &a));
    Transform& c = TransformOf(Make("C", &b));
    Transform& other = TransformOf(Make("Other"));
    // Depth counts fathers up to the root, so A has 0 and C has 2. IsChildOrSameTransform(x, y)
    // holds when y is x or an ancestor of x. It fails upward and across separate trees.
    EXPECT_EQ(GetTransformDepth(a), 0);
    EXPECT_EQ(GetTransformDepth(c), 2);
    EXPECT_EQ(&c.GetRoot(), &a);
    EXPECT_EQ(&a.GetRoot(), &a);
    EXPECT_TRUE(IsChildOrSameTransform(c, a));
    EXPECT_TRUE(IsChildOrSameTransform(c, c));
    EXPECT_FALSE(IsChildOrSameTransform(a, c));
    EXPECT_FALSE(IsChildOrSameTransform(c, other));
}

TEST_F(TransformHierarchyTest, RelativePaths)
{
    Transform& root = TransformOf(Make("Root"));
    Transform& firstA = TransformOf(Make("a", &root));
    Transform& sibling = TransformOf(Make("Sibling", &root));
    // Two siblings share the name a: only the first gets child c and only the second gets child b.
    Transform& secondA = TransformOf(Make("a", &root));
    Make("c", &firstA);
    Transform& bUnderSecond = TransformOf(Make("b", &secondA));
    Transform& cube = TransformOf(Make("Cube", &root));

    // ".." steps to the father. From a root it gives null, and a path that goes on after a failed
    // step also fails.
    EXPECT_EQ(FindRelativeTransformWithPath(firstA, "../Sibling"), &sibling);
    EXPECT_EQ(FindRelativeTransformWithPath(firstA, ".."), &root);
    EXPECT_EQ(FindRelativeTransformWithPath(root, ".."), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "../Sibling"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "a"), &firstA);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "a/b"), nullptr) << "only the first child named a is tried";
    EXPECT_NE(FindRelativeTransformWithPath(root, "a/c"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(bUnderSecond, "../../Cube"), &cube);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "Cube"), &cube);
    // Names must match whole: a longer or a shorter name fails, and so does an empty path.
    EXPECT_EQ(FindRelativeTransformWithPath(root, "Cube2"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "Cub"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(root, ""), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(root, "Missing/b"), nullptr);
}

TEST_F(TransformHierarchyTest, ActivePaths)
{
    Transform& root = TransformOf(Make("PathRoot"));
    Transform& child = TransformOf(Make("PathChild", &root));
    // The nested transform reuses the root's name, which lets the tests below tell rooted and
    // unrooted searches apart.
    Transform& nestedRoot = TransformOf(Make("PathRoot", &child));
    Transform& leaf = TransformOf(Make("Leaf", &child));

    // A leading slash anchors the first name at a transform without a father. Without it, the
    // first name may match any object, as PathChild does here.
    EXPECT_EQ(FindActiveTransformWithPath("/PathRoot/PathChild"), &child);
    EXPECT_EQ(FindActiveTransformWithPath("PathChild/Leaf"), &leaf);
    EXPECT_EQ(FindActiveTransformWithPath("/PathChild"), nullptr) << "a rooted path needs a root";
    EXPECT_EQ(FindActiveTransformWithPath("PathChild"), &child);
    // A lone slash, the empty path and a trailing slash all find nothing.
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath(""), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("PathRoot/"), nullptr);
    // The most recently filed game object is visited first: the nested "PathRoot" is found unrooted.
    EXPECT_EQ(FindActiveTransformWithPath("PathRoot"), &nestedRoot);
    // Rooted, only the top-level PathRoot qualifies, even though the nested one is found first
    // unrooted.
    EXPECT_EQ(FindActiveTransformWithPath("/PathRoot"), &root);

    leaf.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    EXPECT_EQ(FindActiveTransformWithPath("PathChild/Leaf"), nullptr) << "an inactive match does not count";
    nestedRoot.GetGameObject().SetTag(9);
    EXPECT_EQ(FindActiveTransformWithPath("PathRoot"), &nestedRoot) << "tagged objects are searched first";
    nestedRoot.GetGameObject().Deactivate(Tavik::kNormalDeactivate);
    // With the nested one inactive, the unrooted search falls through to the top-level PathRoot.
    EXPECT_EQ(FindActiveTransformWithPath("PathRoot"), &root);
    // A rooted path given to the relative search resolves to the same transform as the absolute
    // search, not to a descendant of child.
    EXPECT_EQ(FindRelativeTransformWithPath(child, "/PathRoot/PathChild"), &child);
}

TEST_F(TransformHierarchyTest, BroadcastGoesDepthFirstParentBeforeChildren)
{
    GameObject* root = Make("Root", nullptr, true);
    GameObject* a = Make("A", &TransformOf(root), true);
    GameObject* a1 = Make("A1", &TransformOf(a), true);
    GameObject* b = Make("B", &TransformOf(root), true);
    TransformChangeListener::changes.clear();
    MessageData data = MessageData::With<int>(42);
    // Expected order is root, then A's whole subtree, then B: parents come before their children,
    // and siblings follow list order. Each listener records the int 42 carried in the MessageData.
    TransformOf(root).BroadcastMessageAny(kTransformChanged, data);
    const std::vector<TransformChangeListener::Change> expected = {{root, 42}, {a, 42}, {a1, 42}, {b, 42}};
    EXPECT_EQ(TransformChangeListener::changes, expected);
}

TEST_F(TransformHierarchyTest, DestroyingAParentDestroysEveryDescendantLastChildFirst)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* a = MakeGameObject("A", &TransformOf(root));
    GameObject* a1 = MakeGameObject("A1", &TransformOf(a));
    GameObject* b = MakeGameObject("B", &TransformOf(root));
    // Outside becomes root's father, so the test also checks that a destroyed subtree root unlinks
    // from a surviving father.
    GameObject* outside = Make("Outside");
    TransformOf(root).SetParent(&TransformOf(outside), 0);
    // IDs are collected before destruction because the pointers dangle afterwards. A1's transform
    // ID shows that components go with their game objects.
    const int32_t ids[] = {root->GetInstanceID(), a->GetInstanceID(), a1->GetInstanceID(), b->GetInstanceID(),
                           TransformOf(a1).GetInstanceID()};
    DestroyObject(root);
    for (int32_t id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;
    EXPECT_EQ(TransformOf(outside).GetChildrenCount(), 0) << "the destroyed root left its father";
}

// Mend: a child whose destruction does not take it out of its father's list (a persistent
// transform skips that) must still end the cascade.
TEST_F(TransformHierarchyTest, CascadeEndsWhenAChildDoesNotRemoveItself)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child", &TransformOf(root));
    Transform* childTransform = &TransformOf(child);
    // A cascade that waited for the list to shrink would loop on this child forever. The test
    // passes only if destruction returns and the child game object is gone.
    childTransform->SetIsPersistent(true);
    const int32_t childID = child->GetInstanceID();
    DestroyObject(root);
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);
}

TEST_F(TransformHierarchyTest, PersistentTransformLeavesItsChildren)
{
    // Everything of one data file is persistent and is destroyed object by object.
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", &TransformOf(root));
    Transform& rootTransform = TransformOf(root);
    Transform& childTransform = TransformOf(child);
    rootTransform.SetIsPersistent(true);
    childTransform.SetIsPersistent(true);
    child->SetIsPersistent(true);
    // Removing the component first unlinks it from root's game object, so destroying it destroys
    // only the transform.
    root->RemoveComponent(rootTransform);
    DestroyObject(&rootTransform);
    EXPECT_EQ(Object::IDToPointer(child->GetInstanceID()), child);
    EXPECT_EQ(Object::IDToPointer(childTransform.GetInstanceID()), &childTransform);
    EXPECT_EQ(childTransform.GetParent(), nullptr) << "a surviving child forgets its destroyed father";
    // Child and its transform are destroyed separately, because a persistent game object keeps its
    // components when destroyed.
    DestroyObject(child);
    DestroyObject(&childTransform);
}

TEST_F(TransformHierarchyTest, ChildWhoseGameObjectSurvivesForgetsItsFather)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", &TransformOf(root));
    Transform& childTransform = TransformOf(child);
    const int32_t childID = child->GetInstanceID();
    const int32_t childTransformID = childTransform.GetInstanceID();
    child->SetIsPersistent(true); // a persistent game object keeps its components when destroyed
    DestroyObject(root);
    // This is an ASSERT because the next lines use childTransform.
    ASSERT_EQ(Object::IDToPointer(childTransformID), &childTransform);
    EXPECT_EQ(childTransform.GetParent(), nullptr);
    // GetPosition walks up the father chain; with the father cleared, it reads no destroyed
    // transform.
    childTransform.GetPosition(); // no freed father on the way up
    // Only objects still alive are destroyed, so the cleanup works whichever of them survived.
    for (const int32_t id : {childID, childTransformID})
        if (Object* object = Object::IDToPointer(id))
            DestroyObject(object);
}

TEST_F(TransformHierarchyTest, ConsistencyCheckRepairsValues)
{
    Transform& transform = TransformOf(Make("Broken"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    transform.SetLocalPosition(Vector3f(nan, 1, infinity));
    transform.SetLocalScale(Vector3f(1, -infinity, 1));
    // Each NaN or infinite component is replaced by 0 on its own while finite ones stay. Position
    // (NaN,1,inf) becomes (0,1,0), scale (1,-inf,1) becomes (1,0,1), and the unset rotation stays
    // identity.
    transform.CheckConsistency();
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(1, 0, 1));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
}

TEST_F(TransformHierarchyTest, ConsistencyCheckRepairsLinks)
{
    Transform& father = TransformOf(Make("Father"));
    Transform& child = TransformOf(Make("Child", &father));
    Transform& stranger = TransformOf(Make("Stranger"));
    GameObject* movedObject = Make("Moved", &father);
    GameObject* lostObject = Make("Lost", &father);
    Transform& moved = TransformOf(movedObject);

    // Father's stored children: child, moved, lost. Then moved gets another father and lost goes away.
    std::vector<uint8_t> stored;
    // The stream captures father's child list at this moment. Reading it back after the changes
    // restores three entries: one now belongs to stranger and one points at a destroyed object.
    WriteObjectToVector(father, stored);
    moved.SetParent(&stranger, 0);
    DestroyObject(lostObject);
    ReadObjectFromVector(father, stored);
    ASSERT_EQ(father.GetChildrenCount(), 3);

    // The counter is read before and after, so the difference counts only this call's link
    // changes.
    const uint64_t linkChanges = GetTransformLinkChanges();
    const std::string output = CaptureStdout([&] { father.CheckConsistency(); });
    EXPECT_EQ(GetTransformLinkChanges() - linkChanges, 2U) << "each entry dropped is a link change";
    const size_t missing = output.find("CheckConsistency: Transform child cant be loaded");
    ASSERT_NE(missing, std::string::npos) << output;
    // Searching again from well past the first match checks that the missing-child message is not
    // printed a second time.
    EXPECT_EQ(output.find("cant be loaded", missing + 50), std::string::npos) << "reported once";
    EXPECT_NE(output.find("CheckConsistency: Transform child has another father"), std::string::npos) << output;
    // The dropped entry for moved leaves stranger's list alone, where moved stays the only child.
    EXPECT_EQ(Children(father), std::vector<Transform*>{&child});
    EXPECT_EQ(Children(stranger), std::vector<Transform*>{&moved});

    // A transform whose father does not list it is added back at the end.
    moved.SetParent(&father, 0);
    // The stream records father as moved's father. After detaching and reading it back, the father
    // pointer is restored but father's list still lacks moved, so the count is 1.
    std::vector<uint8_t> stale;
    WriteObjectToVector(moved, stale);
    moved.SetParent(nullptr, 0);
    ReadObjectFromVector(moved, stale);
    EXPECT_EQ(moved.GetParent(), &father);
    EXPECT_EQ(father.GetChildrenCount(), 1);
    // The repair appends moved after the existing child rather than at any stored position.
    moved.CheckConsistency();
    EXPECT_EQ(Children(father), (std::vector<Transform*>{&child, &moved}));
}
} // namespace
