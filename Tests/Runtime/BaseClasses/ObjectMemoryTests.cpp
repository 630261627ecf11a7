/*
 * Tests the pooled memory behind Object's new and delete. Blocks are pooled by object size, keep
 * the alignment their size needs, and are handed out again after they are freed. Objects too large
 * for any size class get heap blocks of their own. GetPooledObjectCount and
 * GetObjectPoolBubbleCount report the state of each size's pool. Tests compare these against
 * counts taken at the start, so objects left by other tests do not matter. The pool tests skip
 * when ObjectMemoryIsPooled is false.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectMemory.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
using ObjectMemoryTest = ObjectModelTest;
using Tavik::GameObject;

// Larger than any pooled size class.
class LargeObject : public Object
{
public:
    // This mode gives the object no instance ID and keeps it out of the ID table, so the test can
    // delete it directly.
    LargeObject() : Object(kCreateObjectFromNonMainThread) {}
    std::array<char, 4096> payload{};
};

// Sizes a multiple of 16 may need 16-byte alignment; other sizes need at most 8.
class AlignedObject : public Object
{
public:
    AlignedObject() : Object(kCreateObjectFromNonMainThread) {}
    // alignas(16) makes the class need 16-byte alignment and makes its size a multiple of 16,
    // which the static_assert checks.
    alignas(16) float values[4] = {};
};

class OddSizedObject : public Object
{
public:
    OddSizedObject() : Object(kCreateObjectFromNonMainThread) {}
    // The 8-byte member leaves the size at 8 modulo 16, so only 8-byte alignment is needed.
    int64_t value = 0;
};

TEST_F(ObjectMemoryTest, BlocksKeepTheAlignmentOfTheirSize)
{
    static_assert(sizeof(AlignedObject) % 16 == 0 && sizeof(OddSizedObject) % 16 == 8);
    std::vector<Object*> objects;
    // Interleaving 100 pairs makes both size classes hand out many blocks.
    for (int i = 0; i < 100; ++i)
    {
        auto* aligned = new AlignedObject();
        auto* odd = new OddSizedObject();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned->values) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&odd->value) % alignof(int64_t), 0u);
        objects.push_back(aligned);
        objects.push_back(odd);
    }
    // Plain delete is enough, since these objects were never entered in the ID table.
    for (Object* object : objects)
        delete object;
}

TEST_F(ObjectMemoryTest, ManyObjectsShareAFewBlocksAndFreedOnesAreReused)
{
    if (!ObjectMemoryIsPooled())
        GTEST_SKIP() << "the sanitized build gives every object a heap block of its own";
    const int kObjects = 10000;
    const int inUseBefore = GetPooledObjectCount(sizeof(GameObject));
    std::vector<Object*> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(new GameObject(kCreateObjectDefault));
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), inUseBefore + kObjects);
    const int bubbles = GetObjectPoolBubbleCount(sizeof(GameObject));
    // Fewer than kObjects / 100 bubbles, that is fewer than 100 for 10000 objects.
    EXPECT_LT(bubbles, kObjects / 100);

    // Destroyed one by one through the base class; their blocks go back to the pool of their size.
    std::vector<Object*> freed;
    // Frees every even index: 5000 objects, so the in-use count drops by exactly half.
    for (int i = 0; i < kObjects; i += 2)
    {
        freed.push_back(objects[static_cast<size_t>(i)]);
        DestroyObject(objects[static_cast<size_t>(i)]);
        objects[static_cast<size_t>(i)] = nullptr;
    }
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), inUseBefore + kObjects / 2);

    std::vector<Object*> remade;
    for (int i = 0; i < kObjects / 2; ++i)
        remade.push_back(new GameObject(kCreateObjectDefault));
    // Both lists are sorted because only the set of addresses is compared, not the order in which
    // blocks are reused.
    std::sort(freed.begin(), freed.end());
    std::vector<Object*> remadeSorted = remade;
    std::sort(remadeSorted.begin(), remadeSorted.end());
    EXPECT_EQ(remadeSorted, freed) << "new objects take the freed blocks";
    EXPECT_EQ(GetObjectPoolBubbleCount(sizeof(GameObject)), bubbles);
    // Reused blocks still register correctly, so each new object is found under its own ID.
    for (Object* object : remade)
        EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);

    // The even slots are null, and DestroyObject(nullptr) does nothing.
    for (Object* object : objects)
        DestroyObject(object);
    for (Object* object : remade)
        DestroyObject(object);
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), inUseBefore);
}

// Freeing one class's object changes only its own size's count.
TEST_F(ObjectMemoryTest, ClassesOfDifferentSizesKeepTheirOwnPools)
{
    if (!ObjectMemoryIsPooled())
        GTEST_SKIP() << "the sanitized build gives every object a heap block of its own";
    static_assert(sizeof(EditorExtension) != sizeof(GameObject));
    const int extensionsBefore = GetPooledObjectCount(sizeof(EditorExtension));
    const int gameObjectsBefore = GetPooledObjectCount(sizeof(GameObject));
    Object* extension = new EditorExtension(kCreateObjectDefault);
    Object* gameObject = new GameObject(kCreateObjectDefault);
    EXPECT_EQ(GetPooledObjectCount(sizeof(EditorExtension)), extensionsBefore + 1);
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), gameObjectsBefore + 1);
    delete extension;
    EXPECT_EQ(GetPooledObjectCount(sizeof(EditorExtension)), extensionsBefore);
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), gameObjectsBefore + 1);
    delete gameObject;
    EXPECT_EQ(GetPooledObjectCount(sizeof(GameObject)), gameObjectsBefore);

    // Objects larger than every size class are heap blocks of their own.
    auto* large = new LargeObject();
    large->payload.back() = 1;
    // A zero count shows the large object was not taken from any pool.
    EXPECT_EQ(GetPooledObjectCount(sizeof(LargeObject)), 0);
    Object* asObject = large;
    // Deleted through the base pointer, so the base class's delete releases the heap block.
    delete asObject;
}
} // namespace
