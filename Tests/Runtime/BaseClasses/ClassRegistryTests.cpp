/*
 * Checks the class registry of the object model against a reference table. It covers which class
 * IDs are registered, each class's name, base, abstractness and factory, the name and type-name
 * lookups, the derivation table, and how class callbacks are recorded and run. Test doubles
 * registered by other tests in the same process are filtered out through TestDoubleClassIDs, so
 * the checks see only player classes. Objects made through the factories are destroyed before each
 * test returns. The callback tests fill the entries for IDs 10 and 14 and then overwrite them with
 * empty callbacks again.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MasterServerInterface.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Runtime/BaseClasses/ReferenceClassTable.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/FakeComponentClass.h"

namespace
{
using ClassRegistryTest = ObjectModelTest;

// Test doubles other tests of this process registered are not classes of the player.
bool IsEngineClass(int id)
{
    // An ID counts only if it is registered and no test double claimed it, so the results do not
    // depend on which other tests of the process ran first.
    return Object::IsClassRegistered(id) && TestDoubleClassIDs().count(id) == 0;
}

// Scans 0 up to but not including ms_ClassIDCount, so the returned IDs come out ascending.
std::vector<int> RegisteredClassIDs()
{
    std::vector<int> ids;
    for (int id = 0; id < Object::ms_ClassIDCount; ++id)
        if (IsEngineClass(id))
            ids.push_back(id);
    return ids;
}

TEST_F(ClassRegistryTest, TheClassesBuiltHereAreRegistered)
{
    for (int id : {0, 3, 6, 9, 16, 18, 130, 155})
        EXPECT_TRUE(Object::IsClassRegistered(id)) << id;
    // This scan uses IsClassRegistered, not IsEngineClass, so a test-double ID above every engine
    // class also raises the highest value.
    int highest = -1;
    for (int id = 0; id < Object::ms_ClassIDCount; ++id)
        highest = Object::IsClassRegistered(id) ? id : highest;
    ASSERT_FALSE(RegisteredClassIDs().empty());
    // ms_ClassIDCount is one past the top registered ID, not a count of classes; if 155 were the
    // highest registered ID, it would have to be 156.
    EXPECT_EQ(Object::ms_ClassIDCount, highest + 1);
}

TEST_F(ClassRegistryTest, RecordsMatchTheReferenceTable)
{
    for (int id : RegisteredClassIDs())
    {
        const ReferenceClass* row = FindReferenceClass(id);
        // Every registered engine class must have a row in the reference table; ASSERT ends the
        // test at the first class without one.
        ASSERT_NE(row, nullptr) << "class " << id << " is not a class of the player";
        const Object::RTTI* rtti = Object::ClassIDToRTTI(id);
        ASSERT_NE(rtti, nullptr);
        EXPECT_EQ(rtti->className, row->name);
        // A class with no base RTTI is compared as -1, which is how the reference table marks the
        // root.
        EXPECT_EQ(rtti->base != nullptr ? rtti->base->classID : -1, row->baseClassID) << row->name;
        EXPECT_EQ(rtti->isAbstract, row->isAbstract) << row->name;
        // A class is abstract exactly when Produce gives no object, except ID 0, which must be
        // abstract whatever Produce returns; any objects made here are collected below.
        EXPECT_EQ(rtti->isAbstract, Object::Produce(id, 0, kCreateObjectDefault) == nullptr || id == 0) << row->name;
        EXPECT_EQ(Object::StringToClassID(row->name), id);
        EXPECT_EQ(Object::ClassIDToString(id), row->name);
        EXPECT_EQ(Object::TypeIDToClassID(rtti->typeInformationName), id);
        // GetSuperCassID reports 0 where the reference has no base (-1), so the root reports
        // itself as its own super.
        EXPECT_EQ(Object::GetSuperCassID(id), row->baseClassID < 0 ? 0 : row->baseClassID);
    }
    // Clean up what the factories made.
    std::vector<Object*> made;
    // Class 0 as the type finds every live object of any derived class, which includes the objects
    // Produce made above.
    Object::FindObjectsOfType(0, &made);
    for (Object* object : made)
        DestroyObject(object);
}

TEST_F(ClassRegistryTest, DerivationTableMatchesReferenceTable)
{
    // Checks the full derived-by-base matrix. A pair is expected only when both IDs are registered
    // and the reference table derives one from the other; ASSERT stops at the first wrong pair.
    for (int derived = 0; derived < Object::ms_ClassIDCount; ++derived)
        for (int base = 0; base < Object::ms_ClassIDCount; ++base)
        {
            if (TestDoubleClassIDs().count(derived) != 0 || TestDoubleClassIDs().count(base) != 0)
                continue;
            const bool expected = Object::IsClassRegistered(derived) && Object::IsClassRegistered(base) &&
                                  ReferenceDerivesFrom(derived, base);
            ASSERT_EQ(Object::IsDerivedFromClassID(derived, base), expected) << derived << " from " << base;
        }
    for (int base = 0; base < Object::ms_ClassIDCount; ++base)
        EXPECT_FALSE(Object::IsDerivedFromClassID(10, base)) << "ID 10 has no class";
    // IDs just past either end of the table answer false rather than being looked up.
    EXPECT_FALSE(Object::IsDerivedFromClassID(Object::ms_ClassIDCount, 0));
    EXPECT_FALSE(Object::IsDerivedFromClassID(-1, 0));
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesInAscendingOrder)
{
    for (int base : {0, 6, 8, 9, 18, 130})
        for (bool onlyNonAbstract : {false, true})
        {
            // Both vectors start with the sentinel -7, so the comparison also proves that
            // FindAllDerivedClasses appends to its output without clearing it.
            std::vector<int> expected = {-7};
            // Expected IDs follow the order of kReferenceClasses, so the found list must come out
            // in that same order.
            for (const ReferenceClass& row : kReferenceClasses)
                if (Object::IsClassRegistered(row.classID) && ReferenceDerivesFrom(row.classID, base) &&
                    !(onlyNonAbstract && row.isAbstract))
                    expected.push_back(row.classID);
            std::vector<int> found = {-7};
            Object::FindAllDerivedClasses(base, &found, onlyNonAbstract);
            std::erase_if(found, [](int id) { return TestDoubleClassIDs().count(id) != 0; });
            EXPECT_EQ(found, expected) << base << " " << onlyNonAbstract;
        }
    std::vector<int> managers;
    // With base 9 and no filter, the list must start with 3 and include 155.
    Object::FindAllDerivedClasses(9, &managers, false);
    EXPECT_EQ(managers.front(), 3);
    EXPECT_NE(std::find(managers.begin(), managers.end(), 155), managers.end());
}

TEST_F(ClassRegistryTest, LookupsOfUnknownNamesAndIDs)
{
    EXPECT_EQ(Object::StringToClassID("NamedObject"), 130);
    // Name lookup is case-sensitive: the lower-case spelling of a registered name gives -1, as a
    // null name does.
    EXPECT_EQ(Object::StringToClassID(std::string("namedobject")), -1);
    EXPECT_EQ(Object::StringToClassID("NetworkManager"), -1);
    EXPECT_EQ(Object::StringToClassID(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(Object::TypeIDToClassID(typeid(NamedObject*).name()), 130);
    EXPECT_EQ(Object::TypeIDToClassID("P7Unknown"), -1);
    EXPECT_EQ(Object::ClassIDToRTTI(10), nullptr);
    EXPECT_EQ(Object::ClassIDToString(10), "");
    EXPECT_EQ(Object::Produce(10, 0, kCreateObjectDefault), nullptr);
    // Walks up the super chain 130 to 18 to 0; 0 maps to itself.
    EXPECT_EQ(Object::GetSuperCassID(130), 18);
    EXPECT_EQ(Object::GetSuperCassID(18), 0);
    EXPECT_EQ(Object::GetSuperCassID(0), 0);
}

TEST_F(ClassRegistryTest, ProduceHandsTheRequestedIDToOneObjectOnly)
{
    // Asking for a stored ID from an abstract class yields no object, and the requested ID must
    // not be used up by it.
    EXPECT_EQ(Object::Produce(GameManager::GetClassIDStatic(), 22, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(NamedObject::GetClassIDStatic(), 24, kCreateObjectDefault), nullptr);
    Object* next = new EditorExtension(kCreateObjectDefault);
    EXPECT_LT(next->GetInstanceID(), 0) << "ID 22 must not pass to a later object";

    Object* runTime = Object::Produce(EditorExtension::GetClassIDStatic(), 0, kCreateObjectDefault);
    // Runtime IDs count down in steps of two: if next got -4, an object produced after it with
    // requested ID 0 gets -6.
    EXPECT_EQ(runTime->GetInstanceID(), next->GetInstanceID() - 2);

    // A requested positive ID is kept, and the object can be found by it.
    Object* stored = Object::Produce(MasterServerInterface::GetClassIDStatic(), 20, kCreateObjectDefault);
    EXPECT_EQ(stored->GetInstanceID(), 20);
    EXPECT_EQ(stored->GetClassID(), 155);
    EXPECT_EQ(Object::IDToPointer(20), stored);

    // An object made with the non-main-thread flag keeps its requested ID but cannot be found
    // through IDToPointer, and this test frees it with delete rather than DestroyObject.
    Object* outside = Object::Produce(EditorExtension::GetClassIDStatic(), 26, kCreateObjectFromNonMainThread);
    EXPECT_EQ(outside->GetInstanceID(), 26);
    EXPECT_EQ(Object::IDToPointer(26), nullptr);

    for (Object* object : {next, runTime, stored})
        DestroyObject(object);
    delete outside;
}

TEST_F(ClassRegistryTest, RecordingTwoClassesUnderOneIDIsReported)
{
    const std::vector<RegisterClassCallbackStruct>& callbacks = GetRegisterClassCallbacks();
    // The callback vector is indexed by class ID; the unchanged size below shows it already
    // reached index 10.
    const size_t sizeBefore = callbacks.size();
    RegisterClassCallback noop = [] {};
    // The first registration for ID 10 is silent; the second prints the duplicate-ID message and
    // still replaces the stored callbacks.
    std::string output = CaptureStdout([&] { RegisterInitializeClassCallback(10, nullptr, noop, nullptr); });
    EXPECT_EQ(output, "");
    output = CaptureStdout([&] { RegisterInitializeClassCallback(10, nullptr, nullptr, nullptr); });
    EXPECT_EQ(output, "ClassID: 10 is already registered. ClassID's have to be unique "
                      "(Filename: Runtime/BaseClasses/BaseObject Line: 736)\n");
    EXPECT_EQ(GetRegisterClassCallbacks()[10].initializeClass, nullptr) << "the later callbacks win";
    EXPECT_EQ(GetRegisterClassCallbacks().size(), sizeBefore);
}

// The initialisers are captureless lambdas, so they record into this global rather than into a
// local.
std::vector<int> gInitialized;

TEST_F(ClassRegistryTest, InitializersRunInAscendingClassIDOrder)
{
    gInitialized.clear();
    // IDs 14 and 10 have no class in the player; their entries are emptied again below.
    CaptureStdout([] {
        // 14 is registered before 10, yet the expected order is 10 then 14: CallInitializeClass
        // walks by class ID, not by order of registration.
        RegisterInitializeClassCallback(14, nullptr, [] { gInitialized.push_back(14); }, nullptr);
        RegisterInitializeClassCallback(10, nullptr, [] { gInitialized.push_back(10); }, nullptr);
    });
    Object::CallInitializeClass();
    // Every class initialiser ran, the audio manager's too: close the device it opened.
    AudioManager::CleanupClass();
    EXPECT_EQ(gInitialized, (std::vector<int>{10, 14}));
    // Overwriting with null callbacks prints the duplicate warning, which is captured here, and
    // leaves IDs 10 and 14 with no initialiser for later tests.
    CaptureStdout([] {
        RegisterInitializeClassCallback(14, nullptr, nullptr, nullptr);
        RegisterInitializeClassCallback(10, nullptr, nullptr, nullptr);
    });
}

TEST_F(ClassRegistryTest, EveryRecordedClassOfThisFolderHasItsRegistrationFunction)
{
    const std::vector<RegisterClassCallbackStruct>& callbacks = GetRegisterClassCallbacks();
    // Each listed class has a registration function and no class initialiser.
    for (int id : {3, 6, 9, 16, 18, 130, 155})
    {
        ASSERT_LT(static_cast<size_t>(id), callbacks.size());
        EXPECT_NE(callbacks[id].registerClass, nullptr) << id;
        EXPECT_EQ(callbacks[id].initializeClass, nullptr) << id;
    }
    EXPECT_EQ(callbacks[0].registerClass, nullptr) << "Object is registered as a base only";
}
} // namespace
