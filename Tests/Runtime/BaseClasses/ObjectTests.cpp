/*
 * Tests core Object behaviour: how instance IDs are assigned, the ID table and its lookups, and
 * what destruction does. Run-time objects get negative even IDs that step by -2 and are never
 * reused, while Produce uses the stored ID it is given. Destruction removes the table entry, asks
 * the persistent manager to unpersist the object and releases its script wrapper. PPtr and
 * ImmediatePtr resolve IDs through the table and load missing objects through
 * FakePersistentManager, whose request lists the assertions expect to hold only the current test's
 * requests. Further tests cover hide flags, names and enumeration of the table.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/MasterServerInterface.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>

namespace
{
using ObjectTest = ObjectModelTest;

// The default mode enters the object in the ID table under a fresh negative ID.
EditorExtension* NewObject()
{
    return new EditorExtension(kCreateObjectDefault);
}

// Converting to T* makes the PPtr look its ID up, which may ask the persistent manager to load the
// object.
template <class T>
T* Resolve(const PPtr<T>& reference)
{
    return reference;
}

std::vector<int32_t> IDsOf(const std::vector<Object*>& objects)
{
    std::vector<int32_t> ids;
    for (const Object* object : objects)
        ids.push_back(object->GetInstanceID());
    return ids;
}

// Keeps only the IDs in wanted, in their order.
std::vector<int32_t> Only(const std::vector<int32_t>& ids, const std::vector<int32_t>& wanted)
{
    std::vector<int32_t> kept;
    for (int32_t id : ids)
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end())
            kept.push_back(id);
    return kept;
}

TEST_F(ObjectTest, FirstRunTimeObjectsTakeMinusTwoFourSix)
{
    // Exact values need a process in which no object was made yet (ctest runs each test alone).
    Object* first = NewObject();
    // Any earlier object has already moved the counter past -2.
    if (first->GetInstanceID() != -2)
    {
        DestroyObject(first);
        GTEST_SKIP() << "objects were created earlier in this process";
    }
    Object* second = NewObject();
    Object* third = NewObject();
    EXPECT_EQ(second->GetInstanceID(), -4);
    EXPECT_EQ(third->GetInstanceID(), -6);
    DestroyObject(third);
    Object* fourth = NewObject();
    EXPECT_EQ(fourth->GetInstanceID(), -8) << "a destroyed object's ID is not handed out again";
    DestroyObject(first);
    DestroyObject(second);
    DestroyObject(fourth);
}

// A relative form of the ID rules that holds in any process: b is a's ID minus 2, and c continues
// from b's ID even though b was destroyed.
TEST_F(ObjectTest, RunTimeIDsStepByMinusTwoAndAreNeverReused)
{
    Object* a = NewObject();
    Object* b = NewObject();
    const int32_t bID = b->GetInstanceID();
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    EXPECT_EQ(bID, a->GetInstanceID() - 2);
    DestroyObject(b);
    Object* c = NewObject();
    EXPECT_EQ(c->GetInstanceID(), bID - 2);
    DestroyObject(a);
    DestroyObject(c);
}

// Default mode registers the object and leaves only the load-state flag set. The other mode leaves
// the ID at 0, and ID 0 never maps to an object.
TEST_F(ObjectTest, DefaultModeEntersTableOtherModeDoesNot)
{
    Object* registered = NewObject();
    EXPECT_EQ(Object::IDToPointer(registered->GetInstanceID()), registered);
    EXPECT_EQ(registered->GetFlagByte(), Object::kLoadStateFlag);

    EditorExtension unregistered(kCreateObjectFromNonMainThread);
    EXPECT_EQ(unregistered.GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(0), nullptr);
    DestroyObject(registered);
}

// A stored positive ID such as 8 is used as given. Run-time objects still get negative IDs beside
// it, and the entry is gone after destruction.
TEST_F(ObjectTest, ProducedWithStoredIDIsFoundBeforeAnythingElse)
{
    Object* loaded = Object::Produce(EditorExtension::GetClassIDStatic(), 8, kCreateObjectDefault);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 8);
    EXPECT_EQ(Object::IDToPointer(8), loaded);

    Object* runTime = NewObject();
    EXPECT_LT(runTime->GetInstanceID(), 0);
    DestroyObject(runTime);
    DestroyObject(loaded);
    EXPECT_EQ(Object::IDToPointer(8), nullptr);
}

TEST_F(ObjectTest, DestroyClearsTableDetachesFromFileAndTellsWrapper)
{
    // Static because the captureless lambdas below can reach only statics.
    static std::vector<MonoObject*> cleared;
    static std::vector<uint32_t> freed;
    cleared.clear();
    freed.clear();
    // In order, the three functions get a handle for a wrapper (always 77 here), free a handle,
    // and clear a wrapper.
    SetScriptWrapperFunctions({[](MonoObject*) -> uint32_t { return 77; }, [](uint32_t h) { freed.push_back(h); },
                               [](MonoObject* w) { cleared.push_back(w); }});

    Object* object = NewObject();
    const int32_t id = object->GetInstanceID();
    // An arbitrary address that is only handed to the wrapper functions, which store it.
    MonoObject* wrapper = reinterpret_cast<MonoObject*>(uintptr_t(0x1000));
    object->SetCachedMonoObject(wrapper);
    EXPECT_EQ(object->GetCachedMonoObjectHandle(), 77u);

    DestroyObject(object);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The unpersist request records the ID paired with 1.
    EXPECT_EQ(FakePersistentManager::unpersistRequests, (std::vector<std::pair<int32_t, int>>{{id, 1}}));
    EXPECT_EQ(cleared, std::vector<MonoObject*>{wrapper});
    EXPECT_EQ(freed, std::vector<uint32_t>{77u});
    EXPECT_EQ(Resolve(PPtr<Object>::FromInstanceID(id)), nullptr) << "the fake file no longer holds it";

    // Destroying null adds no unpersist request.
    DestroyObject(nullptr);
    EXPECT_EQ(FakePersistentManager::unpersistRequests.size(), 1u);
}

// Clearing when no wrapper is held makes no call. Setting a wrapper and then clearing it makes two
// calls, one to free the handle and one to clear the wrapper. A second clear makes none and leaves
// handle 0.
TEST_F(ObjectTest, ReleasingWrapperTwiceOrWithoutOneDoesNothing)
{
    static int calls = 0;
    calls = 0;
    SetScriptWrapperFunctions({[](MonoObject*) -> uint32_t { return 5; }, [](uint32_t) { ++calls; },
                               [](MonoObject*) { ++calls; }});
    EditorExtension object(kCreateObjectDefault);
    object.SetCachedMonoObject(nullptr);
    EXPECT_EQ(calls, 0);
    object.SetCachedMonoObject(reinterpret_cast<MonoObject*>(uintptr_t(0x2000)));
    object.SetCachedMonoObject(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(object.GetCachedMonoObject(), nullptr);
    EXPECT_EQ(object.GetCachedMonoObjectHandle(), 0u);
    object.SetCachedMonoObject(nullptr);
    EXPECT_EQ(calls, 2);
}

TEST_F(ObjectTest, HideFlagsAndCloningClear)
{
    EditorExtension object(kCreateObjectDefault);
    object.SetIsPersistent(true);
    // Only the low four bits are kept: 0x1F is stored as 15.
    object.SetHideFlags(0x1F);
    EXPECT_EQ(object.GetHideFlags(), 15);
    EXPECT_TRUE(object.IsPersistent());
    object.SetHideFlags(13);
    // Cloning clears the hide flags but keeps the persistent flag.
    object.ClearPropertiesForCloning();
    EXPECT_EQ(object.GetHideFlags(), 0);
    EXPECT_TRUE(object.IsPersistent());
}

TEST_F(ObjectTest, PPtrResolution)
{
    EXPECT_EQ(Resolve(PPtr<Object>()), nullptr);
    EXPECT_TRUE(FakePersistentManager::readRequests.empty()) << "ID 0 never asks the persistent manager";

    Object* live = NewObject();
    EXPECT_EQ(Resolve(PPtr<Object>(live)), live);
    EXPECT_TRUE(FakePersistentManager::readRequests.empty()) << "a live object is not loaded";

    // Not loaded yet: the persistent manager makes it under the requested ID.
    Object* fromFile = Object::Produce(EditorExtension::GetClassIDStatic(), 40, kCreateObjectFromNonMainThread);
    FakePersistentManager::loadable.push_back({40, fromFile});
    EXPECT_EQ(Resolve(PPtr<EditorExtension>::FromInstanceID(40)), fromFile);
    EXPECT_EQ(FakePersistentManager::readRequests, std::vector<int32_t>{40});

    EXPECT_EQ(Resolve(PPtr<Object>::FromInstanceID(42)), nullptr) << "not loadable";
    DestroyObject(live);
    delete fromFile;
}

// Resolving to a class the object does not derive from gives null and reports both class names.
// dynamic_instanceID_cast returns null for a wrong class and the object for its own class or a
// base class.
TEST_F(ObjectTest, PPtrOfWrongClassResolvesToNullAndReports)
{
    Object* plain = NewObject();
    NamedObject* named = nullptr;
    const std::string output = CaptureStdout([&] { named = PPtr<NamedObject>::FromInstanceID(plain->GetInstanceID()); });
    EXPECT_EQ(named, nullptr);
    EXPECT_NE(output.find("is a EditorExtension, not a NamedObject"), std::string::npos) << output;
    EXPECT_EQ(dynamic_instanceID_cast<NamedObject*>(plain->GetInstanceID()), nullptr);
    EXPECT_EQ(dynamic_instanceID_cast<EditorExtension*>(plain->GetInstanceID()), plain);
    EXPECT_EQ(dynamic_instanceID_cast<Object*>(plain->GetInstanceID()), plain);
    DestroyObject(plain);
}

TEST_F(ObjectTest, ImmediatePtrHoldsTaggedIDUntilFirstUse)
{
    Object* target = Object::Produce(EditorExtension::GetClassIDStatic(), 14, kCreateObjectDefault);
    ImmediatePtr<Object> reference;
    reference.SetInstanceID(14);
    // Before first use the word holds the ID with its low bit set as a tag: 14 is stored as 15.
    EXPECT_EQ(reference.GetStoredWord(), 15u);
    EXPECT_EQ(reference.GetInstanceID(), 14);
    // The first Get resolves the ID and replaces the word with the pointer, clearing the tag,
    // while GetInstanceID still reports 14.
    EXPECT_EQ(reference.Get(), target);
    EXPECT_EQ(reference.GetStoredWord(), reinterpret_cast<uintptr_t>(target));
    EXPECT_FALSE(reference.IsTagged());
    EXPECT_EQ(reference.GetInstanceID(), 14);
    DestroyObject(target);
}

// Negative run-time IDs are tagged in the same way and resolve on dereference.
TEST_F(ObjectTest, ImmediatePtrTagsNegativeIDsInAPointerSizedWord)
{
    Object* target = NewObject();
    ImmediatePtr<Object> reference;
    reference.SetInstanceID(target->GetInstanceID());
    EXPECT_TRUE(reference.IsTagged());
    EXPECT_EQ(reference.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(&*reference, target);
    DestroyObject(target);
}

TEST_F(ObjectTest, UnresolvableImmediatePtrStaysNull)
{
    ImmediatePtr<Object> reference;
    reference.SetInstanceID(44);
    // A failed resolve leaves the word at 0, so an object produced later under ID 44 is not found
    // through this reference.
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(reference.GetStoredWord(), 0u);

    Object* later = Object::Produce(EditorExtension::GetClassIDStatic(), 44, kCreateObjectDefault);
    EXPECT_EQ(reference.Get(), nullptr);
    DestroyObject(later);
}

// A live ID is available without asking. ID 46 is available because the fake manager lists it,
// even with a null object, and 48 is listed nowhere.
TEST_F(ObjectTest, IsObjectAvailableAsksPersistentManagerOnlyForUnknownIDs)
{
    Object* live = NewObject();
    EXPECT_TRUE(IsObjectAvailable(live->GetInstanceID()));
    FakePersistentManager::loadable.push_back({46, nullptr});
    EXPECT_TRUE(IsObjectAvailable(46));
    EXPECT_FALSE(IsObjectAvailable(48));
    DestroyObject(live);
}

TEST_F(ObjectTest, FindObjectsOfTypeWalksBucketsAscendingEachChainFromItsHead)
{
    // Requires the table to have room for the three new entries below its bucket count, which the
    // expected bucket layout relies on.
    ASSERT_LT(Object::GetInstanceIDTable().Size() + 3, Object::GetInstanceIDTable().BucketCount());
    const int32_t buckets = static_cast<int32_t>(Object::GetInstanceIDTable().BucketCount());
    // 2 and 2 + 2 * buckets share bucket 1 (the later one heads the chain); 4 is in bucket 2.
    const int32_t sameBucket = 2 + 2 * buckets;
    Object* two = Object::Produce(EditorExtension::GetClassIDStatic(), 2, kCreateObjectDefault);
    Object* shared = Object::Produce(MasterServerInterface::GetClassIDStatic(), sameBucket, kCreateObjectDefault);
    Object* four = Object::Produce(EditorExtension::GetClassIDStatic(), 4, kCreateObjectDefault);
    const std::vector<int32_t> ours = {2, 4, sameBucket};

    // Starts with one null element to check that results are appended rather than replacing the
    // contents.
    std::vector<Object*> found = {nullptr};
    const int count = Object::FindObjectsOfType(EditorExtension::GetClassIDStatic(), &found);
    ASSERT_EQ(found.front(), nullptr) << "the vector is appended to";
    found.erase(found.begin());
    EXPECT_EQ(count, static_cast<int>(found.size()));
    // Expected order {sameBucket, 2, 4}: bucket 1's chain is walked from its head, the
    // later-inserted sameBucket, then 2, and bucket 2 with 4 follows. The MasterServerInterface
    // object counts as an EditorExtension here.
    EXPECT_EQ(Only(IDsOf(found), ours), (std::vector<int32_t>{sameBucket, 2, 4}));

    std::vector<int32_t> managers;
    Object::FindAllDerivedObjects(GlobalGameManager::GetClassIDStatic(), &managers);
    // Among the three, only the MasterServerInterface object derives from GlobalGameManager.
    EXPECT_EQ(Only(managers, ours), std::vector<int32_t>{sameBucket});

    // With a null output vector the call only counts, and searching for Object matches every entry
    // in the table.
    EXPECT_EQ(Object::FindObjectsOfType(Object::GetClassIDStatic(), nullptr),
              static_cast<int>(Object::GetInstanceIDTable().Size()));
    DestroyObject(two);
    DestroyObject(shared);
    DestroyObject(four);
}

// Deleting an unregistered object that carries the same ID leaves the registered entry for 50 in
// place.
TEST_F(ObjectTest, UnregisteredDuplicateDoesNotRemoveTheLiveEntry)
{
    Object* live = Object::Produce(EditorExtension::GetClassIDStatic(), 50, kCreateObjectDefault);
    Object* copy = Object::Produce(EditorExtension::GetClassIDStatic(), 50, kCreateObjectFromNonMainThread);
    EXPECT_EQ(copy->GetInstanceID(), 50);
    delete copy;
    EXPECT_EQ(Object::IDToPointer(50), live);
    DestroyObject(live);
}

TEST_F(ObjectTest, NameAndClassName)
{
    EditorExtension plain(kCreateObjectDefault);
    EXPECT_EQ(plain.GetName(), "");
    // A plain object ignores SetName, so its name stays empty.
    plain.SetName("ignored");
    EXPECT_EQ(plain.GetName(), "");
    EXPECT_EQ(plain.GetClassName(), "EditorExtension");
    EXPECT_FALSE(plain.IsDataTemplate());
}

TEST_F(ObjectTest, NamedObjectSetNameMarksDirtyOnlyOnChange)
{
    NamedObject named(kCreateObjectDefault);
    // Clears the flag byte so that only flags set by SetName show.
    named.ClearLoadStateFlags();
    // Setting the same empty name changes nothing and leaves the byte at 0. A new name sets the
    // dirty and load-state flags.
    named.SetName("");
    EXPECT_EQ(named.GetFlagByte(), 0);
    named.SetName("stone");
    EXPECT_EQ(named.GetName(), "stone");
    EXPECT_EQ(named.GetFlagByte(), Object::kDirtyFlag | Object::kLoadStateFlag);
    EXPECT_EQ(named.GetClassName(), "NamedObject");
}

TEST_F(ObjectTest, DisableImmediateDestructionFlag)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // Reset to false so that later tests see the default.
    SetDisableImmediateDestruction(false);
}
} // namespace
