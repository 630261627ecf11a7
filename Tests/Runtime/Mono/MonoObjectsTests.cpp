/*
 * Tests how native code creates and calls script objects through the fixture assembly. The tests
 * cover which constructor runs, reference-counted handles, containers turned into arrays of
 * wrappers, guarded calls that log what is missing, class lookup and the common class table,
 * domain handling, and exception logging. Each test starts the same test runtime, with the
 * fixture's internal calls registered first. New allocates an instance of a fixture class without
 * running any constructor, and IntField reads an Int32 field by name.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/RefCounted.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

void ExportHostingFixture();

namespace
{
class MonoObjects : public testing::Test
{
protected:
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY, &ExportHostingFixture);

    MonoObject* New(const char* className)
    {
        // mono_object_new only allocates: the fields stay zeroed until a constructor is run.
        return mono_object_new(mono_domain_get(), runtime.TestClass("TavikHostingFixture", className));
    }
    static int32_t IntField(MonoObject* object, const char* name)
    {
        int32_t value = 0;
        // Reads into a 4-byte local, so only Int32 fields may be named here.
        mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
        return value;
    }
};

TEST_F(MonoObjects, OnlyTheClassesOwnParameterlessConstructorRuns)
{
    // Starts from a non-null marker so the test can see the call clear it on success.
    MonoException* exception = reinterpret_cast<MonoException*>(uintptr_t(1));
    MonoObject* own = New("WithOwnConstructor");
    mono_runtime_object_init_exception(own, &exception);
    EXPECT_EQ(exception, nullptr);
    // The class's own parameterless constructor sets Value to 5.
    EXPECT_EQ(IntField(own, "Value"), 5);

    exception = reinterpret_cast<MonoException*>(uintptr_t(1));
    MonoObject* derived = New("OnlyParameterConstructor");
    mono_runtime_object_init_exception(derived, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(IntField(derived, "Value"), 0) << "no constructor ran, not even the base's";

    // The throwing constructor's exception comes back through the out parameter instead of
    // propagating.
    mono_runtime_object_init_exception(New("ThrowingConstructor"), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(reinterpret_cast<MonoObject*>(exception))),
                 "InvalidOperationException");
}

// Counts Cleanup calls, which the test reads to see when the last engine owner lets go.
struct CountedRecord final : RefCounted
{
    static inline int cleanups = 0;
    void Cleanup() override { ++cleanups; }
};

TEST_F(MonoObjects, ReferenceCountedHandlesHoldAScriptReferenceEach)
{
    MonoClass* handleClass = runtime.TestClass("TavikHostingFixture", "CountedHandle");
    // A null record gives no handle.
    EXPECT_EQ(RefCountedToMonoObjectImpl(nullptr, handleClass), nullptr);
    CountedRecord::cleanups = 0;

    CountedRecord* record = new CountedRecord();
    MonoObject* first = RefCountedToMonoObjectImpl(record, handleClass);
    MonoObject* second = RefCountedToMonoObjectImpl(record, handleClass);
    ASSERT_NE(first, nullptr);
    // Each call makes a new handle object, and each handle holds its own script reference, so the
    // count is 2.
    EXPECT_NE(first, second);
    // The handle's field area starts with the native pointer.
    EXPECT_EQ(*static_cast<RefCounted**>(GetManagedFieldArea(first)), record);
    EXPECT_EQ(record->GetScriptRefCount(), 2);

    // Drops the engine reference the record got at construction; the two script references keep it
    // alive.
    record->Release();
    EXPECT_EQ(CountedRecord::cleanups, 1) << "the last engine owner cleans up";
    record->ReleaseScriptReference();
    EXPECT_EQ(record->GetScriptRefCount(), 1) << "still held by one handle";
    record->ReleaseScriptReference(); // deletes it
}

TEST_F(MonoObjects, ContainersBecomeArraysOfWrappers)
{
    Tavik::GameObject* object = static_cast<Tavik::GameObject*>(Object::Produce(1, 0, kCreateObjectDefault));
    const std::vector<Object*> pointers = {object, nullptr};
    // A null pointer becomes a null element, and the array's element type is the managed Object.
    MonoArray* fromPointers = ContainerToMonoObjectArray(pointers, 0);
    ASSERT_EQ(mono_array_length(fromPointers), 2u);
    EXPECT_EQ(mono_array_get(fromPointers, MonoObject*, 0), ObjectToMonoObjectImpl(object));
    EXPECT_EQ(mono_array_get(fromPointers, MonoObject*, 1), nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_class_get_element_class(mono_object_get_class(
                     reinterpret_cast<MonoObject*>(fromPointers)))),
                 "Object");

    // A reference by an instance ID that names no live object.
    const std::vector<PPtr<Object>> references = {PPtr<Object>(object), PPtr<Object>::FromInstanceID(0x7ffffff0)};
    MonoArray* fromReferences = ContainerToMonoObjectArray(references, 0);
    EXPECT_EQ(mono_array_get(fromReferences, MonoObject*, 0), ObjectToMonoObjectImpl(object));
    EXPECT_EQ(mono_array_get(fromReferences, MonoObject*, 1), nullptr) << "an ID that names nothing";
    DestroyObject(object);
}

TEST_F(MonoObjects, GuardedCallsReportWhatIsMissing)
{
    struct Case
    {
        std::function<void()> call;
        const char* output;
    };
    MonoClass* script = runtime.TestClass("TavikHostingFixture", "FailingScript");
    MonoMethod* instanceMethod = mono_class_get_method_from_name(script, "NoArguments", 0);
    MonoMethod* staticMethod = mono_class_get_method_from_name(script, "Describe", 1);
    // Each case trips one guard: a null method, a method missing by name, a null method for an
    // instance call, a null instance, a null class for a static method, a wrong argument count,
    // and a null instance for a call by name. Each case logs exactly its expected line.
    const Case cases[] = {
        {[] { CallStaticMonoMethod(static_cast<MonoMethod*>(nullptr), nullptr); },
         "Couldn't call method  because it wasn't found. (Filename: Runtime/Mono/MonoManager Line: 2386)\n"},
        {[] { CallStaticMonoMethod("Probe", "Nothing", nullptr); },
         "Couldn't call method Nothing in class Probe because it wasn't found. (Filename: Runtime/Mono/MonoManager "
         "Line: 2363)\n"},
        {[] { CallMethodChecked(nullptr, nullptr, nullptr, nullptr, nullptr); },
         "Failed to call function because it was null (Filename: Runtime/Mono/MonoManager Line: 2398)\n"},
        {[&] { CallMethodChecked(script, nullptr, instanceMethod, nullptr, nullptr); },
         "Failed to call function NoArguments because the instance was null (Filename: Runtime/Mono/MonoManager "
         "Line: 2407)\n"},
        {[&] { CallMethodChecked(nullptr, nullptr, staticMethod, nullptr, nullptr); },
         "Failed to call function Describe because the class was null (Filename: Runtime/Mono/MonoManager Line: "
         "2417)\n"},
        {[&] { CallMethodChecked(script, nullptr, staticMethod, nullptr, nullptr); },
         "Failed to call function Describe of class FailingScript\nCalling function Describe with no parameters but "
         "the function requires 1. \n(Filename: Runtime/Mono/MonoManager Line: 2510)\n\n"},
        {[] { CallMethodChecked(nullptr, "Anything", nullptr, nullptr); },
         "Failed to call function Anything because the instance was null (Filename: Runtime/Mono/MonoManager Line: "
         "2551)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureStdout(c.call), c.output);
}

TEST_F(MonoObjects, ClassLookUpByNameAndAssemblyIdentifier)
{
    MonoClassCache& cache = *runtime.classCache;
    // Here Probe is looked up by class name and namespace and comes from the test image.
    EXPECT_EQ(cache.GetMonoClass("Probe", "TavikEngine"), mono_class_from_name(runtime.testImage, "TavikEngine", "Probe"));
    EXPECT_EQ(cache.GetMonoClass("Nowhere", "TavikEngine"), nullptr);
    EXPECT_EQ(cache.GetMonoClassWithAssemblyIdentifier("Probe", "TavikEditor", "Test Assembly"),
              mono_class_from_name(runtime.testImage, "TavikEditor", "Probe"));
    // The assembly identifier must name the assembly that holds the class; a wrong one gives null
    // even though the class exists.
    EXPECT_EQ(cache.GetMonoClassWithAssemblyIdentifier("Probe", "TavikEditor", "Tavik Engine Special"), nullptr);
    EXPECT_EQ(cache.GetMonoClassWithAssemblyIdentifier("Object", "TavikEngine", "No Such Assembly"), nullptr);

    // CreateInstance allocates without running the constructor, so Value stays 0 instead of the 5
    // the constructor sets.
    MonoObject* created = cache.CreateInstance("WithOwnConstructor", "TavikHostingFixture");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(IntField(created, "Value"), 0) << "no constructor runs";
    EXPECT_EQ(cache.CreateInstance("Nowhere", "TavikEngine"), nullptr);

    // A missing builtin class logs a warning and gives null.
    EXPECT_EQ(CaptureStdout([&] { EXPECT_EQ(cache.GetBuiltinMonoClass("Nowhere"), nullptr); }),
              "Mono Class Nowhere couldn't be found! This might lead to random crashes later on! (Filename: "
              "Runtime/Mono/MonoManager Line: 1110)\n");
    const CommonMonoClasses* common = GetCommonMonoClasses();
    ASSERT_NE(common, nullptr);
    EXPECT_NE(common->extractStringFromException, nullptr);
    EXPECT_NE(common->invokeMember, nullptr);
    EXPECT_EQ(common->object, mono_class_from_name(runtime.engineImage, "TavikEngine", "Object"));
    EXPECT_EQ(common->systemString, mono_get_string_class());
    MonoClass* terrain = mono_class_from_name(runtime.engineImage, "TavikEngine", "Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(common->cullAllTerrains, mono_class_get_method_from_name(terrain, "CullAllTerrains", -1))
        << "an optional entry point, found by name";
}

TEST_F(MonoObjects, OnlyTheRootDomainIsEverUsed)
{
    MonoDomain* root = mono_get_root_domain();
    // Unloading does nothing for null or for the root domain, which stays current.
    DoUnloadDomain(nullptr);
    DoUnloadDomain(root);
    EXPECT_EQ(mono_domain_get(), root);
    // Registering again keeps the root domain rather than creating another one.
    RegisterDomainAndLoadAssemblies(0);
    EXPECT_EQ(gCreatedDomain, root);
}

TEST_F(MonoObjects, LoggedExceptionTextFollowsThePrefix)
{
    MonoException* exception =
        mono_exception_from_name_msg(mono_get_corlib(), "System", "InvalidOperationException", "x");
    // Never thrown, it has no stack: no file, line -1.
    const std::string logged = CaptureStdout([&] { LogException(exception, nullptr, "Prefix: "); });
    // The output starts with the prefix, then the type name and the message.
    EXPECT_EQ(logged.rfind("Prefix: InvalidOperationException: x\n", 0), 0u) << logged;
    EXPECT_NE(logged.find("(Filename:  Line: -1)"), std::string::npos) << logged;
}

TEST_F(MonoObjects, AnExceptionWhoseTextCannotBeReadIsLoggedWithItsType)
{
    struct Case
    {
        const char* className;
        const char* typeName;
    };
    const Case cases[] = {
        {"MessageThrows", "TavikHostingFixture.MessageThrows"},
        {"Holder/StackTraceThrows", "TavikHostingFixture.Holder+StackTraceThrows"},
    };
    for (const Case& c : cases)
    {
        // Reading the message or the stack trace of these classes throws, so LogException falls
        // back to the type name. The slash names a nested class, which is logged with '+'.
        MonoObject* exception = New(c.className);
        mono_runtime_object_init(exception);
        const std::string logged =
            CaptureStdout([&] { LogException(reinterpret_cast<MonoException*>(exception), nullptr, ""); });
        EXPECT_EQ(logged, std::string("Couldn't extract exception string from exception (") + c.typeName +
                              ") (Filename: Runtime/Mono/MonoUtility Line: 257)\n");
    }
}
} // namespace
