/*
 * Round-trips a three-level game object hierarchy through a path-named data file. The objects are
 * built and given values, and their instance IDs are made persistent under one path and written by
 * a SerializedFileWriter. Then everything is destroyed, including the manager, and a fresh manager
 * loads the bytes from memory. The loaded root is found by path and file ID, and the test walks
 * down through GetChild to check names, tag, layer, values, father links and the absolute path
 * search. The manager is recreated between writing and reading, so the first run's objects cannot
 * answer the lookups.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
using Tavik::GameObject;

// A scene of three game objects in a hierarchy, written to a data file by the data-file writer, read
// back in a fresh persistent manager: every component, owner, child and father link resolves.
TEST(TransformDataFile, ThreeGameObjectsInAHierarchyLoadAndTheirLinksResolve)
{
    EnsureTransformTestEngine();
    // The address is kept in a pointer so it can be pointed at the new manager after the first one
    // is destroyed and created again.
    PersistentManager* manager = &CreatePathNamePersistentManager(0, 2);

    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child", &TransformOf(root));
    GameObject* grandchild = MakeGameObject("Grandchild", &TransformOf(child));
    TransformOf(root).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(child).SetLocalScale(Vector3f(2, 2, 2));
    TransformOf(grandchild).SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5F));
    child->SetTag(6);
    grandchild->SetLayer(4);
    // This is read only after every local value is set, so the comparison after loading covers the
    // whole chain of fathers.
    const Vector3f grandchildPosition = TransformOf(grandchild).GetPosition();

    // IDs go in pairs, game object then its transform, in root, child, grandchild order, so ids[0]
    // is the root game object and fileIDs[0] becomes its file ID.
    std::vector<int32_t> ids;
    for (GameObject* gameObject : {root, child, grandchild})
    {
        ids.push_back(gameObject->GetInstanceID());
        ids.push_back(TransformOf(gameObject).GetInstanceID());
    }
    // MakeObjectsPersistent fills fileIDs in step with ids; they start at 0.
    std::vector<int32_t> fileIDs(ids.size(), 0);
    manager->MakeObjectsPersistent(ids.data(), fileIDs.data(), static_cast<int>(ids.size()), "level0");
    SerializedFileWriter writer;
    ASSERT_TRUE(manager->WriteFile("level0", ids, writer));
    const std::vector<uint8_t> file = writer.Finish();
    ASSERT_FALSE(file.empty());
    // The file ID is kept because after loading the root is looked up by path and file ID, not by
    // its old instance ID.
    const int32_t rootFileID = fileIDs[0];

    // Destroying the root takes its descendants with it. The loop checks that all six objects are
    // gone before loading, so anything found later came from the file.
    DestroyObject(root);
    for (int32_t id : ids)
        ASSERT_EQ(Object::IDToPointer(id), nullptr);
    DestroyPathNamePersistentManager();

    manager = &CreatePathNamePersistentManager(0, 2);
    manager->LoadMemoryStream("level0", file.data(), static_cast<int>(file.size()));
    // The path and file ID are mapped to the new instance ID, and the PPtr turns that into the
    // object.
    GameObject* loadedRoot = PPtr<GameObject>::FromInstanceID(manager->GetInstanceIDFromPathAndFileID("level0", rootFileID));
    ASSERT_NE(loadedRoot, nullptr);
    EXPECT_EQ(loadedRoot->GetName(), "Root");
    EXPECT_TRUE(loadedRoot->IsPersistent());
    Transform* rootTransform = loadedRoot->QueryComponent<Transform>();
    ASSERT_NE(rootTransform, nullptr);
    EXPECT_EQ(rootTransform->GetGameObjectPtr(), loadedRoot);
    EXPECT_EQ(rootTransform->GetParent(), nullptr);
    EXPECT_EQ(rootTransform->GetLocalPosition(), Vector3f(1, 2, 3));

    // Each level must have exactly one child before GetChild(0) is followed, so a lost link fails
    // here instead of dereferencing null.
    ASSERT_EQ(rootTransform->GetChildrenCount(), 1);
    Transform* childTransform = rootTransform->GetChild(0);
    ASSERT_NE(childTransform, nullptr);
    EXPECT_EQ(childTransform->GetParent(), rootTransform);
    ASSERT_NE(childTransform->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(childTransform->GetGameObjectPtr()->GetName(), "Child");
    EXPECT_EQ(childTransform->GetGameObjectPtr()->GetTag(), 6u);
    EXPECT_EQ(childTransform->GetGameObjectPtr()->QueryComponent<Transform>(), childTransform);
    // The child was given scale (2,2,2), so the loaded values must give back the uniform-scale
    // type.
    EXPECT_EQ(childTransform->GetTransformType(), kUniformScaleTransform);

    ASSERT_EQ(childTransform->GetChildrenCount(), 1);
    Transform* grandchildTransform = childTransform->GetChild(0);
    ASSERT_NE(grandchildTransform, nullptr);
    EXPECT_EQ(grandchildTransform->GetParent(), childTransform);
    EXPECT_EQ(grandchildTransform->GetGameObjectPtr()->GetName(), "Grandchild");
    EXPECT_EQ(grandchildTransform->GetGameObjectPtr()->GetLayer(), 4);
    // The root is reached through the loaded father chain, and the world position is recomputed
    // from the loaded local values.
    EXPECT_EQ(&grandchildTransform->GetRoot(), rootTransform);
    ExpectNear(grandchildTransform->GetPosition(), grandchildPosition);
    EXPECT_EQ(FindActiveTransformWithPath("/Root/Child/Grandchild"), grandchildTransform);

    DestroyObject(loadedRoot);
    DestroyPathNamePersistentManager();
}
} // namespace
