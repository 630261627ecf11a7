/*
 * Tests the script-runtime hosting layer through a fixture assembly whose internal calls are
 * registered before it loads. The tests cover registry verification, errors raised from native
 * bindings, argument and string conversion, arrays and boxing, class-ID mapping, object wrappers,
 * and where logged exceptions point in script source. Each MonoHosting test starts from
 * StartMonoTestRuntime. Most call the fixture's static NativeCalls methods through InvokeStatic
 * and read their string results with CallString. ExceptionText tests the stack-trace parser alone,
 * with the working directory set for the test and restored afterwards.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Export/InternalCallVerifier.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Runtime/Mono/HostingBindings.h"
#include "Tests/Runtime/Mono/InternalCalls.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Passed to StartMonoTestRuntime as the hook that registers the fixture's internal calls.
void ExportHostingFixture();

namespace
{
class MonoHosting : public testing::Test
{
protected:
    // The fixture's calls are registered before its assembly loads, as the units' are.
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY, &ExportHostingFixture);

    // Calls a static NativeCalls method without a receiver and converts its string result. A null
    // result reads as empty, since MonoStringToCpp(nullptr) gives "".
    std::string CallString(const char* method, void** arguments = nullptr)
    {
        return MonoStringToCpp(reinterpret_cast<MonoString*>(
            runtime.InvokeStatic("TavikHostingFixture", "NativeCalls", method, arguments)));
    }
};

TEST_F(MonoHosting, FixtureAssemblyMatchesItsRegistry)
{
    // An empty list means every internal call and value-type layout in the assembly agrees with
    // the registry.
    const std::vector<std::string> problems =
        VerifyInternalCalls(runtime.testImage, GetTavikHostingFixtureInternalCallRegistry());
    // Prints the first problem, if there is one.
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
}

TEST_F(MonoHosting, VerifierReportsEveryKindOfMismatch)
{
    const InternalCallRegistryTable& real = GetTavikHostingFixtureInternalCallRegistry();
    // Works on a copy, so the real registry stays untouched while entries are removed, retyped and
    // added.
    std::vector<InternalCallDescription> calls(real.calls, real.calls + real.callCount);
    calls.erase(calls.begin());                                              // InstanceIDOf unregistered
    calls[0].managedSignature = "static System.Void(System.Single)";         // RaiseHoldingGuard's signature
    calls.push_back({"HostingFixture", "TavikHostingFixture.NativeCalls::Gone", "static System.Void()", "Gone"});
    // Offsets 0 and 8 and a size of 12 disagree with the assembly's Sample, whose scale lies at 4
    // and whose size is 8. These give the last two expected problems.
    const ValueTypeField fields[] = {{"count", 0}, {"scale", 8}};
    const ValueTypeLayout layouts[] = {{"TavikHostingFixture.Sample", "HostingSample", 12, fields, 2}};
    // Same assembly as the real registry, with the edited calls and one layout.
    const InternalCallRegistryTable tampered = {real.assembly, calls.data(), static_cast<int>(calls.size()), layouts, 1};

    const std::vector<std::string> problems = VerifyInternalCalls(runtime.testImage, tampered);
    const std::vector<std::string> expected = {
        "TavikHostingFixture.NativeCalls::RaiseHoldingGuard is static System.Void(System.Int32) in the assembly, "
        "static System.Void(System.Single) in the registry",
        "TavikHostingFixture.NativeCalls::Gone (unit HostingFixture) is no internal call of TavikHostingFixture",
        "TavikHostingFixture.NativeCalls::InstanceIDOf is an internal call of TavikHostingFixture that is not "
        "registered",
        "value type TavikHostingFixture.Sample has 8 bytes, HostingSample 12",
        "field TavikHostingFixture.Sample.scale lies at 4, in HostingSample at 8",
    };
    // Order matters: signature mismatches and stale entries come first, then unregistered calls,
    // then layout problems.
    EXPECT_EQ(problems, expected);
}

TEST_F(MonoHosting, NullReceiverRaisesNullReferenceWithEmptyMessage)
{
    // The fixture answers with the exception type and message joined by '|'. Here the message part
    // is empty.
    EXPECT_EQ(CallString("NullReceiver"), "System.NullReferenceException|");
}

TEST_F(MonoHosting, RaisingBindingDestroysItsLocalsAndRaisesInTheCaller)
{
    struct Case
    {
        int kind;
        const char* outcome;
    };
    // Kind 0 raises a script exception whose text comes from the guard. Kind 1 raises an
    // out-of-range error. Any other kind throws a C++ exception, which reaches the script as the
    // engine exception with what() as its message.
    const Case cases[] = {
        {0, "TavikEngine.TavikException|raised with a heap"},
        {1, "System.IndexOutOfRangeException|index 7"},
        {2, "TavikEngine.TavikException|plain native error"},
    };
    for (const Case& c : cases)
    {
        const int before = gHostingGuardsDestroyed;
        int kind = c.kind;
        void* arguments[] = {&kind};
        EXPECT_EQ(CallString("Raise", arguments), c.outcome);
        // Exactly one guard destroyed per call shows that each raise path unwound the binding's
        // frame and ran its destructor.
        EXPECT_EQ(gHostingGuardsDestroyed, before + 1) << "kind " << c.kind;
    }
}

TEST_F(MonoHosting, ArgumentsAndResultsCrossByTheirConventions)
{
    // A non-ASCII UTF-8 string must come back unchanged after both conversions.
    void* arguments[] = {MonoStringNew("h\xC3\xA9llo")};
    EXPECT_EQ(CallString("RoundTrip", arguments), "echo:h\xC3\xA9llo");
    EXPECT_EQ(CallString("ValueTypes"), "7 3.25 1 0.25");
    MonoObject* booleans = runtime.InvokeStatic("TavikHostingFixture", "NativeCalls", "Booleans");
    ASSERT_NE(booleans, nullptr);
    // The result is a boxed Int32, read straight from its payload.
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(booleans)), 12);
}

TEST_F(MonoHosting, StringConversions)
{
    // Lengths of 256 and 257 check that a string one past 256 characters converts as fully as one
    // of 256.
    const std::string ascii256(256, 'a');
    const std::string ascii257(257, 'b');
    EXPECT_EQ(MonoStringToCpp(MonoStringNew(ascii256)), ascii256);
    EXPECT_EQ(MonoStringToCpp(MonoStringNew(ascii257)), ascii257);
    EXPECT_EQ(MonoStringToCpp(MonoStringNew("\xC3\xA9")), "\xC3\xA9");
    EXPECT_EQ(MonoStringToCpp(nullptr), "");
    // A null C string converts back as empty.
    EXPECT_EQ(MonoStringToCpp(MonoStringNew(static_cast<const char*>(nullptr))), "");
    // Not UTF-8: the empty string.
    EXPECT_EQ(MonoStringToCpp(MonoStringNew("\xFF\xFE")), "");
    // A NUL unit inside a short ASCII string is kept; the length form ends at a NUL byte.
    const mono_unichar2 units[] = {'a', 'b', 'c', 'd', 0, 'f', 'g', 'h', 'i', 'j'};
    // The UTF-16 form keeps the NUL unit and all ten characters.
    EXPECT_EQ(MonoStringToCpp(mono_string_new_utf16(mono_domain_get(), units, 10)), std::string("abcd\0fghij", 10));
    EXPECT_EQ(MonoStringToCpp(MonoStringNewLength("abc\0def", 7)), "abc");
    // An explicit length shorter than the text cuts it off.
    EXPECT_EQ(MonoStringToCpp(MonoStringNewLength("abcdef", 3)), "abc");

    char target[4] = {};
    const unsigned short mixed[] = {'x', 'y', 0xE9, 'z'};
    // 0xE9 lies above ASCII, so the conversion reports false. The two units before it have already
    // been written to the target.
    EXPECT_FALSE(FastTestAndConvertUtf16ToAscii(target, mixed, 4));
    EXPECT_EQ(std::string(target, 2), "xy");
}

// Stored bytes back to text: every sequence the other direction writes comes back as those bytes, and
// each byte of anything else (edited or damaged storage) reads as U+FFFD.
TEST_F(MonoHosting, BytesToTextReplacesEachStrayByte)
{
    // wellFormed marks byte strings that must also come back unchanged through MonoStringToBytes.
    const struct
    {
        std::string bytes;
        std::vector<mono_unichar2> units;
        bool wellFormed;
    } cases[] = {
        {std::string("a\0b", 3), {'a', 0, 'b'}, true},
        {"\xC3\xA9\xE2\x9C\x93", {0xE9, 0x2713}, true},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, true},
        {"\xED\xA0\x80", {0xD800}, true},
        {"", {}, true},
        {"\xFF\xFEz", {0xFFFD, 0xFFFD, 'z'}, false},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}, false},
        {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, false},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, false},
        {"ab\xE2\x9C", {'a', 'b', 0xFFFD, 0xFFFD}, false},
    };
    for (const auto& c : cases)
    {
        // Each case decodes the bytes to UTF-16 units and compares them unit by unit.
        MonoString* string = MonoStringFromBytes(c.bytes);
        const std::vector<mono_unichar2> units(mono_string_chars(string),
                                               mono_string_chars(string) + mono_string_length(string));
        EXPECT_EQ(units, c.units) << testing::PrintToString(c.bytes);
        // Only well-formed input round-trips; damaged bytes turn into replacement units that
        // cannot give back the original bytes.
        if (c.wellFormed)
        {
            EXPECT_EQ(MonoStringToBytes(string), c.bytes) << testing::PrintToString(c.bytes);
        }
    }
    // A null string gives empty bytes.
    EXPECT_EQ(MonoStringToBytes(nullptr), "");
}

TEST_F(MonoHosting, ArraysBooleansAndClassIDs)
{
    const int32_t values[] = {4, 5, 6, 7, 8, 9};
    // Copies the first 3 of the 6 ints back to back: 4, 5, 6.
    MonoArray* packed = CreateStructArray(values, 3, mono_get_int32_class());
    ASSERT_EQ(mono_array_length_safe(packed), 3);
    EXPECT_EQ(mono_array_get(packed, int32_t, 2), 6);
    // A stride of two ints takes every other value: 4, 6, 8.
    MonoArray* strided = CreateStructArrayStride(values, 3, mono_get_int32_class(), 2 * sizeof(int32_t));
    EXPECT_EQ(mono_array_get(strided, int32_t, 1), 6);
    EXPECT_EQ(mono_array_get(strided, int32_t, 2), 8);
    // A null source gives an empty array, not 5 elements.
    EXPECT_EQ(mono_array_length_safe(CreateStructArray(nullptr, 5, mono_get_int32_class())), 0);
    EXPECT_EQ(mono_array_length_safe(nullptr), 0);

    MonoBoolean yes = 1;
    int32_t one = 1;
    EXPECT_TRUE(MonoObjectToBool(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    // Only a boxed Boolean can read as true; a boxed Int32 holding 1 reads false.
    EXPECT_FALSE(MonoObjectToBool(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(MonoObjectToBool(nullptr));

    // The engine's base Object maps to class ID 0; a class outside the engine hierarchy gives -1.
    EXPECT_EQ(GetClassIDFromMonoClass(mono_class_from_name(runtime.engineImage, "TavikEngine", "Object")), 0);
    EXPECT_EQ(GetClassIDFromMonoClass(mono_get_string_class()), -1);
    MonoClass* stringClass = mono_get_string_class();
    // Going from class to type object and back returns the same class.
    EXPECT_EQ(mono_reflection_type_get_class(
                  reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(stringClass)))),
              stringClass);
}

TEST_F(MonoHosting, NativeClassesMapToTheirNearestManagedAncestor)
{
    MonoClass* managedObject = mono_class_from_name(runtime.engineImage, "TavikEngine", "Object");
    // ID 0 maps back to the managed base Object, the reverse of the GetClassIDFromMonoClass check.
    EXPECT_EQ(runtime.classCache->ClassIDToMonoClass(0), managedObject);
    EXPECT_EQ(runtime.classCache->ClassIDToMonoClass(Tavik::GameObject::GetClassIDStatic()),
              mono_class_from_name(runtime.engineImage, "TavikEngine", "GameObject"));
    EXPECT_EQ(runtime.classCache->ClassIDToMonoClass(MeshFilter::GetClassIDStatic()),
              mono_class_from_name(runtime.engineImage, "TavikEngine", "MeshFilter"));
    // No managed mesh renderer class exists: the mesh renderer takes the managed Renderer.
    EXPECT_EQ(runtime.classCache->ClassIDToMonoClass(MeshRenderer::GetClassIDStatic()),
              mono_class_from_name(runtime.engineImage, "TavikEngine", "Renderer"));
}

TEST_F(MonoHosting, WrapperIsMadeOnceBoundAndForgottenWithItsObject)
{
    Tavik::GameObject* object = static_cast<Tavik::GameObject*>(Object::Produce(1, 0, kCreateObjectDefault));
    MonoObject* wrapper = ObjectToMonoObjectImpl(object);
    ASSERT_NE(wrapper, nullptr);
    // A second request returns the cached wrapper, not a new one.
    EXPECT_EQ(ObjectToMonoObjectImpl(object), wrapper);
    EXPECT_NE(object->GetCachedMonoObjectHandle(), 0u);
    // The wrapper's fields bind it to the native object by both instance ID and pointer.
    EXPECT_EQ(GetManagedObjectFields(wrapper).instanceID, object->GetInstanceID());
    EXPECT_EQ(GetManagedObjectFields(wrapper).nativeObject, object);

    void* arguments[] = {wrapper};
    // The internal call receives the wrapper as a Reference and returns its native object's
    // instance ID.
    MonoObject* id = runtime.InvokeStatic("TavikHostingFixture", "NativeCalls", "InstanceIDOf", arguments);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(id)), object->GetInstanceID());

    // A strong handle keeps the wrapper alive after the native object is destroyed, so its fields
    // can still be read.
    const uint32_t handle = mono_gchandle_new(wrapper, false);
    DestroyObject(object);
    MonoObject* survivor = mono_gchandle_get_target(handle);
    // Destruction clears the wrapper's native pointer, but the instance ID stays set.
    EXPECT_EQ(GetManagedObjectFields(survivor).nativeObject, nullptr);
    EXPECT_NE(GetManagedObjectFields(survivor).instanceID, 0);
    mono_gchandle_free(handle);
    EXPECT_EQ(ObjectToMonoObjectImpl(nullptr), nullptr);
}

// Returns the 1-based number of the first line of the fixture source that contains marker, or -1
// if none does, so the test needs no hard-coded line.
int FixtureLineOf(const char* marker)
{
    std::ifstream source(std::string(TAVIK_SOURCE_DIR) + "/Tests/Runtime/Mono/HostingFixture.cs");
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
    {
        if (line.find(marker) != std::string::npos)
            return number;
    }
    return -1;
}

TEST_F(MonoHosting, LoggedExceptionCarriesTheScriptFileAndLine)
{
    MonoMethod* fail = runtime.TestMethod("TavikHostingFixture", "FailingScript", "Fail");
    const std::string output = CaptureStdout([&] { CallStaticMonoMethod(fail, nullptr); });
    // rfind at position 0 checks that the output starts with the exception line.
    EXPECT_EQ(output.rfind("NullReferenceException: Object reference not set to an instance of an object\n", 0), 0u)
        << output;
    const std::string place = "(Filename: Tests/Runtime/Mono/HostingFixture.cs Line: " +
                              std::to_string(FixtureLineOf("missing.Length")) + ")";
    EXPECT_NE(output.find(place), std::string::npos) << output;
}

TEST_F(MonoHosting, ChecksAndConversionsOfSingleArgumentCalls)
{
    MonoClass* script = runtime.TestClass("TavikHostingFixture", "FailingScript");
    MonoObject* instance = mono_object_new(mono_domain_get(), script);
    // Runs the constructor so the Calls and Last fields start from their initial values.
    mono_runtime_object_init(instance);
    int32_t seven = 7;
    float half = 0.5f;
    MonoObject* boxedInt = mono_value_box(mono_domain_get(), mono_get_int32_class(), &seven);
    MonoObject* boxedFloat = mono_value_box(mono_domain_get(), mono_get_single_class(), &half);
    const auto field = [&](const char* name) {
        MonoObject* value = mono_field_get_value_object(mono_domain_get(),
                                                        mono_class_get_field_from_name(script, name), instance);
        return value;
    };

    // NoArguments takes no parameters, so the supplied int is dropped and the call still runs.
    CallMethodChecked(instance, "NoArguments", boxedInt, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(field("Calls"))), 1) << "the argument is dropped";
    CallMethodChecked(instance, "TakesInt", boxedInt, nullptr);
    EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(field("Last"))), "int 7");

    // A float for an int parameter is handed to SetupCoroutine, whose reflection call refuses it.
    const std::string converted = CaptureStdout([&] { CallMethodChecked(instance, "TakesInt", boxedFloat, nullptr); });
    EXPECT_NE(converted.find("MissingMethodException"), std::string::npos) << converted;
    EXPECT_NE(converted.find("SetupCoroutine"), std::string::npos) << converted;

    // Two parameters against one argument: the call is logged instead of made, so Calls stays at
    // 1.
    const std::string mismatch = CaptureStdout([&] { CallMethodChecked(instance, "TakesTwo", boxedInt, nullptr); });
    EXPECT_EQ(mismatch, "Failed to call function TakesTwo of class FailingScript\nCalling function TakesTwo with 1 "
                        "parameter but the function requires 2. \n(Filename: Runtime/Mono/MonoManager Line: 2514)\n\n");
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(field("Calls"))), 1);

    MonoMethod* describe = mono_class_get_method_from_name(script, "Describe", 1);
    MonoObject* text = reinterpret_cast<MonoObject*>(MonoStringNew("x"));
    // A static method: the class is given, the instance is null, and the one argument is passed
    // through.
    EXPECT_EQ(MonoStringToCpp(reinterpret_cast<MonoString*>(CallMethodChecked(script, nullptr, describe, text, nullptr))),
              "[x]");
}

TEST_F(MonoHosting, StaticCallsByNameTryTheEngineNamespaceFirst)
{
    const auto where = [](const char* className) {
        return MonoStringToCpp(reinterpret_cast<MonoString*>(CallStaticMonoMethod(className, "Where", nullptr)));
    };
    // Probe also exists in the editor namespace, and the engine's Probe is the one that answers.
    EXPECT_EQ(where("Probe"), "engine probe");
    // EditorOnly lies outside the engine namespace, so the lookup falls back and finds it there.
    EXPECT_EQ(where("EditorOnly"), "editor only");
    // An unknown class logs a message and gives a null result, which reads as empty.
    EXPECT_EQ(CaptureStdout([&] { EXPECT_EQ(where("Nowhere"), ""); }),
              "Couldn't call method Where because the class Nowhere couldn't be found. (Filename: "
              "Runtime/Mono/MonoManager Line: 2367)\n");
}

TEST(ExceptionText, ScriptFileAndLineArePickedFromTheEntries)
{
    const std::string saved = File::GetCurrentDirectory();
    // Absolute paths are compared against the working directory, so fixing it makes the cases
    // independent of where the tests run.
    File::SetCurrentDirectory("/project");
    struct Case
    {
        const char* text;
        const char* path;
        int line;
    };
    // The parser takes the first entry that is neither under Managed/ nor an absolute path outside
    // the working directory. If no entry qualifies it takes the first entry, and with no entries
    // the path is "" and the line -1. A line number that is not a number reads as 0.
    const Case cases[] = {
        {"E: x\nA.B () (at /usr/src/lib.cs:3)\nC.D () (at Assets/Game.js:42)\n", "Assets/Game.js", 42},
        {"E: no entries\n", "", -1},
        {"E\nA () (at /abs/one.cs:3)\nB () (at /abs/two.cs:4)\n", "/abs/one.cs", 3},
        {"E\nA () (at /project/Assets/A.cs:5)\nB () (at Assets/B.cs:6)\n", "/project/Assets/A.cs", 5},
        {"E\nA () (at Assets/A.cs:x)\n", "Assets/A.cs", 0},
        {"E\nA () (at Managed/EngineApi/GUI/GUIWindow.cs:382)\nB () (at /abs/lib.cs:2)\nC () (at Assets/C.cs:7)\n",
         "Assets/C.cs", 7},
        {"E\nA () (at Managed/ScriptLang/Runtime.cs:9)\nB () (at Managed/EngineApi/GUI/GUI.cs:4)\n",
         "Managed/ScriptLang/Runtime.cs", 9},
    };
    for (const Case& c : cases)
    {
        int line = -1;
        std::string path;
        ExceptionToLineAndPath(c.text, line, path);
        EXPECT_EQ(path, c.path) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    // EXPECTs do not abort, so the loop finishes and the directory is put back.
    File::SetCurrentDirectory(saved);
}
} // namespace
