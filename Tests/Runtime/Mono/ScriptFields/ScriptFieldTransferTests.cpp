/*
 * Checks how a MonoBehaviour's managed script fields are described in a type tree, written,
 * streamed back in both byte orders, read tolerantly against an older stored layout and remapped.
 * Every test works through the ScriptFieldsTest fixture, whose helpers generate the tree, write to
 * a byte vector, stream bytes back with or without swapping, or read them guided by a stored tree.
 * SmallProbeStream spells out SmallProbe's expected bytes word by word, and several tests patch
 * offset 12, the first word of the stored script reference, to point the data at another script.
 * Tree generation reports a field whose class already encloses it only once per process, so SetUp
 * makes the first test to run capture that report for later checks.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Serialize/BasicTypeConversion.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Tests/Runtime/Mono/ScriptFields/ScriptFieldsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace script_fields_test;

class ScriptFieldsTest : public testing::Test
{
protected:
    // gtest constructs the fixture anew for each test, so each test gets its own Scripts.
    Scripts scripts{TAVIK_TEST_FIXTURE_ASSEMBLY};

    // A field whose class is already being stored around it is reported once per process: the first
    // test to run walks the probe script and keeps what that walk logged.
    void SetUp() override { FirstProbeWalkLog(scripts); }
    // The function-local static is initialised on the first call only; later calls, from any test,
    // return that same log and ignore their argument.
    static const std::string& FirstProbeWalkLog(Scripts& scripts)
    {
        static const std::string log = [&] {
            MonoBehaviour& probe = scripts.Component("Probe");
            return CaptureStdout([&] { Tree(probe); });
        }();
        return log;
    }

    static TypeTree Tree(MonoBehaviour& component)
    {
        TypeTree tree;
        GenerateTypeTree(component, tree, 0);
        return tree;
    }

    static std::vector<uint8_t> Write(MonoBehaviour& component)
    {
        std::vector<uint8_t> bytes;
        WriteObjectToVector(component, bytes, 0);
        return bytes;
    }

    template<bool kSwap>
    static void Read(MonoBehaviour& component, const std::vector<uint8_t>& bytes)
    {
        // Streams a copy because MemoryCacher is built from a non-const vector, which lets callers
        // pass const data and temporaries.
        std::vector<uint8_t> copy = bytes;
        MemoryCacher cache(copy);
        StreamedBinaryRead<kSwap> reader;
        reader.SetFlags(kSwap ? kSwapEndianess : 0);
        reader.InitRead(cache, 0, static_cast<int>(copy.size()));
        component.VirtualRedirectTransfer(reader);
        reader.End();
    }

    // The bytes are read as laid out by stored, not by the component's current fields; this is how
    // an older layout is handed in.
    static void SafeRead(MonoBehaviour& component, const TypeTree& stored, const std::vector<uint8_t>& bytes)
    {
        MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
        SafeBinaryRead reader;
        reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, 0);
        reader.InitRead(source, 0, static_cast<int>(bytes.size()));
        component.VirtualRedirectTransfer(reader);
        reader.End();
    }

    // The script's own fields: the root's children after the engine data.
    static std::vector<std::pair<std::string, std::string>> ScriptFields(const TypeTree& tree)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        bool afterName = false;
        for (const TypeTree& child : tree.m_Children)
        {
            if (afterName)
                fields.emplace_back(child.m_Name, child.m_Type);
            // The flag is set only after the check, so m_Name itself is left out: children
            // m_Script, m_Name, flag, number give flag and number. A tree with no m_Name child
            // gives nothing.
            afterName = afterName || child.m_Name == "m_Name";
        }
        return fields;
    }

    static const TypeTree& Child(const TypeTree& node, const std::string& name)
    {
        for (const TypeTree& child : node.m_Children)
            if (child.m_Name == name)
                return child;
        // A miss records a non-fatal failure and returns node itself, so the caller still gets a
        // valid reference and the test goes on.
        ADD_FAILURE() << "no field " << name << " under " << node.m_Name;
        return node;
    }

    // An array field's first child is its Array node, whose last child, after size, describes each
    // element.
    static const TypeTree& ArrayData(const TypeTree& field) { return field.m_Children.front().m_Children.back(); }

    static std::vector<std::string> Names(const TypeTree& node)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : node.m_Children)
            names.push_back(child.m_Name);
        return names;
    }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST_F(ScriptFieldsTest, OnlyPublicInstanceFieldsAreStoredUnlessTheClassAsksForItsPrivateOnes)
{
    // The expected order puts PrivateProbeChild's inherited fields before childOpen.
    const struct
    {
        const char* script;
        std::vector<std::string> stored;
    } cases[] = {
        {"AccessProbe", {"open"}},
        {"PrivateProbe", {"open", "hidden"}},
        {"PrivateProbeChild", {"open", "hidden", "childOpen"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        std::vector<std::string> names;
        for (const auto& field : ScriptFields(Tree(scripts.Component(c.script))))
            names.push_back(field.first);
        EXPECT_EQ(names, c.stored);
    }
}

TEST_F(ScriptFieldsTest, EveryFieldKindHasItsTypeName)
{
    MonoBehaviour& probe = scripts.Component("Probe");
    TypeTree tree;
    // The walk is captured to keep any report off the output; the report itself is checked through
    // the first walk's log.
    std::string log = CaptureStdout([&] { tree = Tree(probe); });
    // Compared in order, so the list also fixes the order in which fields are stored.
    const Fields expected = {
        {"baseValue", "int"},          {"flag", "UInt8"},
        {"number", "int"},             {"ratio", "float"},
        {"precise", "double"},         {"small", "UInt8"},
        {"text", "string"},            {"v2", "Vector2f"},
        {"v3", "Vector3f"},            {"v4", "Vector3f"},
        {"rect", "Rectf"},             {"rotation", "Quaternionf"},
        {"matrix", "Matrix4x4f"},      {"color", "ColorRGBA"},
        {"mask", "BitField"},          {"mood", "int"},
        {"target", "PPtr<$Component>"}, {"other", "PPtr<$Probe>"},
        {"curve", "AnimationCurve"},   {"inner", "Inner"},
        {"chain", "Chain"},            {"link", "LinkA"},
        {"ints", "vector"},            {"floats", "vector"},
        {"bytes", "vector"},           {"bools", "vector"},
        {"strings", "vector"},         {"v2s", "vector"},
        {"points", "vector"},          {"v4s", "vector"},
        {"rotations", "vector"},       {"matrices", "vector"},
        {"colors", "vector"},          {"rects", "vector"},
        {"masks", "vector"},           {"moods", "vector"},
        {"targets", "vector"},         {"inners", "Inner"},
    };
    EXPECT_EQ(ScriptFields(tree), expected);

    // v4 is typed Vector3f yet stores four components and 16 bytes; both are pinned here.
    EXPECT_EQ(Names(Child(tree, "v4")), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(Child(tree, "v4").m_ByteSize, 16);
    EXPECT_EQ(Names(Child(tree, "chain")), (std::vector<std::string>{"value"}));
    // link's field b keeps only its own b, while the back field of LinkB is left out and reported.
    EXPECT_EQ(Names(Child(Child(tree, "link"), "b")), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Names(Child(tree, "inner")), (std::vector<std::string>{"count", "label", "target"}));
    // The report comes from whichever test walked Probe first, so it is read from the kept log
    // rather than from this test's capture.
    const std::string& firstLog = FirstProbeWalkLog(scripts);
    EXPECT_NE(firstLog.find("The script field back of class LinkB is not stored"), std::string::npos) << firstLog;

    // A data size of -1 marks variable-sized elements; v4s again pairs the Vector3f name with 16
    // bytes.
    const struct
    {
        const char* field;
        const char* dataType;
        int dataSize;
    } arrays[] = {
        {"ints", "int", 4},           {"floats", "float", 4},        {"bytes", "UInt8", 1},
        {"bools", "UInt8", 1},        {"strings", "string", -1},     {"v2s", "Vector2f", 8},
        {"points", "Vector3f", 12},   {"v4s", "Vector3f", 16},       {"rotations", "Quaternionf", 16},
        {"matrices", "Matrix4x4f", 64}, {"colors", "ColorRGBA", 16}, {"rects", "Rectf", 16},
        {"masks", "BitField", 4},     {"moods", "int", 4},           {"targets", "PPtr<$Component>", 8},
        {"inners", "Generic Mono", -1},
    };
    for (const auto& a : arrays)
    {
        SCOPED_TRACE(a.field);
        const TypeTree& data = ArrayData(Child(tree, a.field));
        EXPECT_EQ(data.m_Type, a.dataType);
        EXPECT_EQ(data.m_ByteSize, a.dataSize);
    }

    // Walking it again reports the cycle no more.
    log = CaptureStdout([&] { Tree(probe); });
    // The report is made once per process, so this second walk stays silent however the tests are
    // ordered.
    EXPECT_EQ(log.find("is not stored"), std::string::npos) << log;
}

TEST_F(ScriptFieldsTest, TypeTreeDumpOfASmallScript)
{
    std::string dump;
    // Each root child is dumped from depth zero; the hex flag column is compared verbatim.
    for (const TypeTree& child : Tree(scripts.Component("SmallProbe")).m_Children)
        DumpTypeTree(child, 0, dump);
    // Each line is name, type, byte size and flags, indented two spaces per level, with array
    // closing the line of an Array node.
    const char* const expected = "m_GameObject PPtr<GameObject> 8 0x10061\n"
                                 "  m_FileID SInt32 4 0x10061\n"
                                 "  m_PathID SInt32 4 0x10061\n"
                                 "m_Enabled bool 1 0x4001\n"
                                 "m_Script PPtr<MonoScript> 8 0x22\n"
                                 "  m_FileID SInt32 4 0x23\n"
                                 "  m_PathID SInt32 4 0x23\n"
                                 "m_Name string -1 0x8001\n"
                                 "  Array Array -1 0x4001 array\n"
                                 "    size SInt32 4 0x1\n"
                                 "    data char 1 0x1\n"
                                 "flag UInt8 1 0x4900\n"
                                 "number int 4 0x800\n"
                                 "text string -1 0x8800\n"
                                 "  Array Array -1 0x4801 array\n"
                                 "    size SInt32 4 0x801\n"
                                 "    data char 1 0x801\n"
                                 "bytes vector -1 0x8800\n"
                                 "  Array Array -1 0x4800 array\n"
                                 "    size SInt32 4 0x800\n"
                                 "    data UInt8 1 0x800\n"
                                 "point Vector3f 12 0x2800\n"
                                 "  x float 4 0x2800\n"
                                 "  y float 4 0x2800\n"
                                 "  z float 4 0x2800\n"
                                 "target PPtr<$Component> 8 0x800\n"
                                 "  m_FileID SInt32 4 0x801\n"
                                 "  m_PathID SInt32 4 0x801\n"
                                 "inners Inner -1 0x8800\n"
                                 "  Array Array -1 0x8800 array\n"
                                 "    size SInt32 4 0x800\n"
                                 "    data Generic Mono -1 0x8800\n"
                                 "      count int 4 0x800\n"
                                 "      label string -1 0x8800\n"
                                 "        Array Array -1 0x4801 array\n"
                                 "          size SInt32 4 0x801\n"
                                 "          data char 1 0x801\n"
                                 "      target PPtr<$Component> 8 0x800\n"
                                 "        m_FileID SInt32 4 0x801\n"
                                 "        m_PathID SInt32 4 0x801\n";
    EXPECT_EQ(dump, expected);
}

// The stream of SmallProbe written out by hand from the format.
std::vector<uint8_t> SmallProbeStream(int32_t scriptID, bool bigEndian)
{
    // word emits four bytes least significant first, or most significant first when bigEndian is
    // set: 0x01020304 gives 04 03 02 01 or 01 02 03 04. raw bytes are emitted unchanged in either
    // order. The stream comes to 72 bytes, with the script ID at offset 12 and the bytes field's
    // count at offset 40.
    std::vector<uint8_t> bytes;
    const auto word = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
    };
    const auto raw = [&](std::initializer_list<int> values) {
        for (int value : values)
            bytes.push_back(static_cast<uint8_t>(value));
    };
    word(0), word(0);                                    // m_GameObject
    // A single byte is padded with three zeros so the next word starts on a four-byte boundary.
    raw({1, 0, 0, 0});                                   // m_Enabled, aligned
    word(static_cast<uint32_t>(scriptID)), word(0);      // m_Script
    // An empty string is only its length word.
    word(0);                                             // m_Name ""
    raw({1, 0, 0, 0});                                   // flag, then three zero bytes
    word(0x01020304);                                    // number
    // Strings and byte arrays are a length word followed by their bytes, padded to a multiple of
    // four: two characters take four bytes, as do three bytes.
    word(2), raw({'a', 'b', 0, 0});                      // text
    word(3), raw({1, 2, 3, 0});                          // bytes
    word(0x3F800000), word(0x40000000), word(0x40400000); // point 1, 2, 3
    word(0), word(0);                                    // target
    // An empty inners list is its zero count alone.
    word(0);                                             // inners
    return bytes;
}

TEST_F(ScriptFieldsTest, HandWrittenStreamsOfBothByteOrders)
{
    MonoBehaviour& written = scripts.Component("SmallProbe");
    const int32_t scriptID = written.GetScript()->GetInstanceID();
    // The writer's output must match the little-endian stream byte for byte before either read is
    // checked.
    EXPECT_EQ(Write(written), SmallProbeStream(scriptID, false));

    const struct
    {
        bool bigEndian;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bigEndian);
        MonoBehaviour& read = scripts.Component("SmallProbe");
        MonoObject* instance = read.GetInstance();
        // Each field starts from a value the stream differs from, so the checks below prove it was
        // read.
        Set(instance, "flag", static_cast<MonoBoolean>(0));
        Set(instance, "number", 0);
        Set(instance, "text", mono_string_new(mono_domain_get(), "zz"));
        Set(instance, "point", Vector3f(0, 0, 0));
        // The big-endian stream is read with swapping; the little-endian one without.
        if (c.bigEndian)
            Read<true>(read, SmallProbeStream(scriptID, true));
        else
            Read<false>(read, SmallProbeStream(scriptID, false));
        EXPECT_EQ(Get<MonoBoolean>(instance, "flag"), 1);
        EXPECT_EQ(Get<int32_t>(instance, "number"), 0x01020304);
        EXPECT_EQ(GetString(instance, "text"), "ab");
        EXPECT_EQ(GetArray<uint8_t>(instance, "bytes"), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(Get<Vector3f>(instance, "point"), Vector3f(1, 2, 3));
    }
}

TEST_F(ScriptFieldsTest, RoundTripsKeepEveryByteInBothByteOrders)
{
    MonoBehaviour& target = scripts.Component("SmallProbe");
    MonoBehaviour& probe = scripts.Component("Probe");
    MonoObject* instance = probe.GetInstance();
    // A live target and a negative number make the reference and the sign travel through the round
    // trip.
    Set(instance, "target", target.GetInstance());
    Set(instance, "number", -5);
    CaptureStdout([&] { Tree(probe); });

    const std::vector<uint8_t> first = Write(probe);
    MonoBehaviour& copy = scripts.Component("Probe");
    Read<false>(copy, first);
    EXPECT_EQ(Write(copy), first);
    EXPECT_EQ(Get<int32_t>(copy.GetInstance(), "number"), -5);
    EXPECT_EQ(Get<MonoObject*>(copy.GetInstance(), "target"), target.GetInstance());
    // The curve field's managed area holds a pointer to the native AnimationCurve; reading an
    // empty curve still leaves one there, with no keys.
    AnimationCurve* curve = *static_cast<AnimationCurve**>(GetManagedFieldArea(Get<MonoObject*>(copy.GetInstance(), "curve")));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->m_Curve.empty());

    // The swapped copy must be walked to its last byte and differ from the original; read with
    // swapping, it must give a component that writes the original little-endian bytes again.
    std::vector<uint8_t> swapped = first;
    StreamSwapper swapper(swapped);
    ASSERT_TRUE(swapper.Swap(Tree(probe)));
    EXPECT_EQ(swapper.Position(), swapped.size());
    ASSERT_NE(swapped, first);
    MonoBehaviour& fromSwapped = scripts.Component("Probe");
    Read<true>(fromSwapped, swapped);
    EXPECT_EQ(Write(fromSwapped), first);
}

TEST_F(ScriptFieldsTest, CurveKeysTravelWithTheScript)
{
    MonoBehaviour& probe = scripts.Component("Probe");
    CaptureStdout([&] { Tree(probe); });
    // Written before any keys are added, as the size reference.
    const std::vector<uint8_t> empty = Write(probe);
    AnimationCurve* curve = *static_cast<AnimationCurve**>(GetManagedFieldArea(Get<MonoObject*>(probe.GetInstance(), "curve")));
    ASSERT_NE(curve, nullptr);
    curve->m_Curve.push_back(KeyframeTpl<float>{0.0f, 1.0f, 0.0f, 0.5f});
    curve->m_Curve.push_back(KeyframeTpl<float>{2.0f, 3.0f, 0.5f, 0.0f});
    curve->m_PostInfinity = AnimationCurve::kRepeat;
    const std::vector<uint8_t> bytes = Write(probe);
    // The test expects each key to add 16 bytes and the post-infinity mode to add none.
    EXPECT_EQ(bytes.size(), empty.size() + 2 * 16);

    MonoBehaviour& copy = scripts.Component("Probe");
    Read<false>(copy, bytes);
    const AnimationCurve& read =
        **static_cast<AnimationCurve**>(GetManagedFieldArea(Get<MonoObject*>(copy.GetInstance(), "curve")));
    ASSERT_EQ(read.m_Curve.size(), 2u);
    EXPECT_EQ(read.m_Curve[1].time, 2.0f);
    EXPECT_EQ(read.m_Curve[1].value, 3.0f);
    EXPECT_EQ(read.m_PostInfinity, AnimationCurve::kRepeat);
}

// Data of an older version of a script: fields it lacks keep their constructor values, fields the
// class no longer has are passed over, retyped fields convert where a converter exists.
TEST_F(ScriptFieldsTest, TolerantReadOfAnOlderVersion)
{
    // Converters are registered first so retyped fields can convert where one exists.
    InitializeStdConverters();
    MonoBehaviour& old = scripts.Component("SmallProbeOld");
    const TypeTree stored = Tree(old);
    std::vector<uint8_t> bytes = Write(old);
    // The stored script reference now names the newer script.
    MonoBehaviour& current = scripts.Component("SmallProbeNew");
    const int32_t newScript = current.GetScript()->GetInstanceID();
    // Offset 12 is the first word of the stored script reference.
    std::memcpy(&bytes[12], &newScript, 4);

    MonoObject* instance = current.GetInstance();
    // The arrays held before the read are kept to tell a replaced array from one left in place.
    MonoArray* innersBefore = Get<MonoArray*>(instance, "inners");
    MonoArray* unfilledBefore = Get<MonoArray*>(instance, "unfilled");
    SafeRead(current, stored, bytes);
    // The read fills the existing managed instance rather than making a new one.
    ASSERT_EQ(current.GetInstance(), instance);

    EXPECT_EQ(Get<int32_t>(instance, "number"), 5);
    EXPECT_EQ(Get<int32_t>(instance, "added"), 66);
    EXPECT_EQ(GetString(instance, "text"), "");
    // Ints and floats have no converter: the element read keeps its value, the new one is zero.
    EXPECT_EQ(GetArray<float>(instance, "retyped"), (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(Get<MonoArray*>(instance, "unfilled"), unfilledBefore);

    // 3 stored elements into a field of 5: a new array of 3 new elements.
    MonoArray* inners = Get<MonoArray*>(instance, "inners");
    ASSERT_NE(inners, innersBefore);
    ASSERT_EQ(mono_array_length(inners), 3u);
    for (uintptr_t i = 0; i < 3; ++i)
    {
        MonoObject* element = mono_array_get(inners, MonoObject*, i);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(Get<int32_t>(element, "count"), 3);
    }
    // A null nested field is made, constructor run.
    MonoObject* nested = Get<MonoObject*>(instance, "nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(GetString(nested, "label"), "inner");
}

TEST_F(ScriptFieldsTest, ElementsATolerantReadCannotFillAreZero)
{
    MonoBehaviour& old = scripts.Component("UnfilledOld");
    const TypeTree stored = Tree(old);
    std::vector<uint8_t> bytes = Write(old);
    MonoBehaviour& current = scripts.Component("SmallProbeNew");
    const int32_t newScript = current.GetScript()->GetInstanceID();
    std::memcpy(&bytes[12], &newScript, 4);
    SafeRead(current, stored, bytes);
    // Only the first element is read back; the second, which the stored data cannot fill, is zero.
    EXPECT_EQ(GetArray<Vector3f>(current.GetInstance(), "unfilled"),
              (std::vector<Vector3f>{Vector3f(1, 1, 1), Vector3f(0, 0, 0)}));
}

TEST_F(ScriptFieldsTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    MonoBehaviour& probe = scripts.Component("Probe");
    MonoBehaviour& notAProbe = scripts.Component("SmallProbe");
    MonoObject* instance = probe.GetInstance();
    // other is typed PPtr<$Probe> and target PPtr<$Component>, so the same SmallProbe fits only
    // target.
    Set(instance, "other", notAProbe.GetInstance());
    Set(instance, "target", notAProbe.GetInstance());
    std::vector<uint8_t> bytes;
    CaptureStdout([&] { bytes = Write(probe); });

    MonoBehaviour& copy = scripts.Component("Probe");
    const std::string log = CaptureStdout([&] { Read<false>(copy, bytes); });
    // On read the mismatched reference becomes null and is logged by field name; the
    // component-typed one is kept.
    EXPECT_EQ(Get<MonoObject*>(copy.GetInstance(), "other"), nullptr);
    EXPECT_EQ(Get<MonoObject*>(copy.GetInstance(), "target"), notAProbe.GetInstance());
    EXPECT_NE(log.find("referenced by the script field other is not a Probe"), std::string::npos) << log;
}

TEST_F(ScriptFieldsTest, RemappingRewritesEveryReferenceTheScriptHolds)
{
    MonoBehaviour& probe = scripts.Component("Probe");
    MonoBehaviour& before = scripts.Component("SmallProbe");
    MonoBehaviour& after = scripts.Component("SmallProbe");
    MonoObject* instance = probe.GetInstance();
    CaptureStdout([&] { Tree(probe); });
    Set(instance, "target", before.GetInstance());
    MonoArray* targets = Get<MonoArray*>(instance, "targets");
    // Only element 1 is set; element 0 stays null to show that null entries survive the remap.
    mono_array_setref(targets, 1, before.GetInstance());
    Set(Get<MonoObject*>(instance, "inner"), "target", before.GetInstance());

    // before's instance ID maps to after's; the single remap must reach the direct field, the
    // array element and the field nested in inner.
    RemapPPtrs(probe, {{before.GetInstanceID(), after.GetInstanceID()}}, 0);
    EXPECT_EQ(Get<MonoObject*>(instance, "target"), after.GetInstance());
    MonoArray* remapped = Get<MonoArray*>(instance, "targets");
    // The targets array is rewritten in place, not replaced.
    EXPECT_EQ(remapped, targets);
    EXPECT_EQ(mono_array_get(remapped, MonoObject*, 0), nullptr);
    EXPECT_EQ(mono_array_get(remapped, MonoObject*, 1), after.GetInstance());
    EXPECT_EQ(Get<MonoObject*>(Get<MonoObject*>(instance, "inner"), "target"), after.GetInstance());
}

// A stored count larger than the bytes left leaves the array empty.
TEST_F(ScriptFieldsTest, AStoredCountPastTheEndGivesAnEmptyArray)
{
    MonoBehaviour& read = scripts.Component("SmallProbe");
    std::vector<uint8_t> bytes = SmallProbeStream(read.GetScript()->GetInstanceID(), false);
    // The count word of bytes sits at offset 40, with 28 bytes of the 72-byte stream after it.
    const size_t bytesCount = 24 + 4 + 4 + 8; // engine data, flag, number, text
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(&bytes[bytesCount], &huge, 4);
    CaptureStdout([&] { Read<false>(read, bytes); });
    EXPECT_TRUE(GetArray<uint8_t>(read.GetInstance(), "bytes").empty());
}

TEST_F(ScriptFieldsTest, ALongClassNameIsKeptWholeInReferenceTypeNames)
{
    const TypeTree tree = Tree(scripts.Component("LongNameHolder"));
    const std::string longName = "AClassWhoseNameIsLongerThanTheBufferThatTypeNamesOfReferencesUsedToBeWrittenIntoSoThat"
                                 "ItsNameDoesNotFitInOneHundredAndTwentyEightCharacters";
    // Guards the premise that the name is longer than 128 characters.
    ASSERT_GT(longName.size(), 128u);
    EXPECT_EQ(ScriptFields(tree), (Fields{{"target", "PPtr<$" + longName + ">"}}));
}

// Without an instance only the engine data is stored.
TEST_F(ScriptFieldsTest, AComponentWithoutInstanceStoresTheEngineDataOnly)
{
    auto* component = scripts.Own(new MonoBehaviour(kCreateObjectDefault));
    component->Reset();
    EXPECT_TRUE(ScriptFields(Tree(*component)).empty());
    // 8 for the game object reference, 4 for the aligned enabled flag, 8 for the script reference
    // and 4 for the empty name's length.
    EXPECT_EQ(Write(*component).size(), 8u + 4u + 8u + 4u);
}
// What each transfer leaves in a null array field: value arrays stay null where nothing is read,
// reference arrays become empty after a remap, stream reads store a new array of the stored length.
TEST_F(ScriptFieldsTest, NullArrayFieldsAfterEachTransfer)
{
    MonoBehaviour& probe = scripts.Component("Probe");
    MonoObject* instance = probe.GetInstance();
    CaptureStdout([&] { Tree(probe); });
    Set(instance, "ints", static_cast<MonoArray*>(nullptr));
    Set(instance, "targets", static_cast<MonoArray*>(nullptr));
    Set(instance, "strings", static_cast<MonoArray*>(nullptr));

    // With an empty map, the null ints array stays null while the null targets array is replaced
    // by an empty one.
    RemapPPtrs(probe, {}, 0);
    EXPECT_EQ(Get<MonoArray*>(instance, "ints"), nullptr);
    ASSERT_NE(Get<MonoArray*>(instance, "targets"), nullptr);
    EXPECT_EQ(mono_array_length(Get<MonoArray*>(instance, "targets")), 0u);

    // Writing leaves the null field null as well.
    const std::vector<uint8_t> bytes = Write(probe);
    EXPECT_EQ(Get<MonoArray*>(instance, "ints"), nullptr);
    MonoBehaviour& copy = scripts.Component("Probe");
    MonoArray* before = Get<MonoArray*>(copy.GetInstance(), "ints");
    // Each of the three arrays reads back into the copy as a new empty array; ints replaces the
    // copy's own array.
    Read<false>(copy, bytes);
    for (const char* name : {"ints", "targets", "strings"})
    {
        SCOPED_TRACE(name);
        MonoArray* read = Get<MonoArray*>(copy.GetInstance(), name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(mono_array_length(read), 0u);
    }
    EXPECT_NE(Get<MonoArray*>(copy.GetInstance(), "ints"), before);
}

TEST_F(ScriptFieldsTest, AReferenceToADestroyedObjectIsWrittenAsNull)
{
    MonoBehaviour& probe = scripts.Component("SmallProbe");
    // A separate component with the same script serves as the target, so it can be destroyed while
    // the probe's field still holds its managed object.
    auto* target = new MonoBehaviour(kCreateObjectDefault);
    target->Reset();
    target->SetScript(PPtr<MonoScript>(&scripts.Script("SmallProbe")), nullptr);
    MonoObject* wrapper = target->GetInstance();
    Set(probe.GetInstance(), "target", wrapper);
    DestroyObject(target);
    // The written target is the same two zero words as a null reference in the hand-written
    // stream.
    EXPECT_EQ(Write(probe), SmallProbeStream(probe.GetScript()->GetInstanceID(), false));
}
} // namespace
