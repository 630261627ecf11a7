/*
 * Tests how script components receive engine messages, named calls, GUI events and render hooks.
 * Each test builds components through ScriptComponentTest and then reads what the fixture
 * assembly's scripts recorded. Messages go out through Send, which captures the log so a test can
 * require it to be empty or to hold a given error. The scripts' records come back through
 * Received, which takes them and leaves none behind. Tests that swap a global (the contact
 * converter, the graphics device, the render manager) put it back themselves.
 */
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Support/TargetMakingDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

class Collider;

namespace
{
// The physics messages, declared here as the physics integration will declare them.
MessageIdentifier gCollisionEnterDouble;
MessageIdentifier gJointBreakDouble;

// Gives each message its name, delivery to scripts and parameter type. OnJointBreak carries a
// float, which the value tests below require its handlers' thunks to take as kFloat.
void DeclarePhysicsMessageDoubles()
{
    const auto scripts = MessageIdentifier::kSendToScripts;
    DeclareMessage(gCollisionEnterDouble, "OnCollisionEnter", scripts, MessageParameterTypeName<Collision*>());
    DeclareMessage(gJointBreakDouble, "OnJointBreak", scripts, MessageParameterTypeName<float>());
}

// Registers the declarations as a module initializer, so they run with the other module
// initializers instead of inside any one test.
const ModuleInitializerRegistration gPhysicsMessageDoubles("PhysicsMessageDoubles", &DeclarePhysicsMessageDoubles);

// A managed object as its senders pass it: tagged as such, its address the payload.
MessageData ManagedObjectMessage(MonoObject* object)
{
    // The kMonoObjectPtrType tag lets the receiver read the payload as a MonoObject* rather than
    // as a value. A null object gives a zero payload, which the tests expect to arrive as null.
    MessageData data;
    data.type = kMonoObjectPtrType;
    data.data = reinterpret_cast<intptr_t>(object);
    return data;
}

// The collision converter double: the managed string "collision <address low digits>".
MonoObject* ConvertCollisionDouble(Collision* collision)
{
    // Only the last three decimal digits of the address are kept, so a test can predict the text.
    // The address 4096 + 42 = 4138 gives 4138 % 1000 = 138, hence "collision 138".
    return reinterpret_cast<MonoObject*>(
        MonoStringNew("collision " + std::to_string(reinterpret_cast<uintptr_t>(collision) % 1000)));
}

class ScriptMessagesTest : public ScriptComponentTest
{
protected:
    // A member initializer, so the runtime is obtained when the fixture is constructed, before
    // SetUp and before any helper uses it.
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY);

    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Discards whatever an earlier test or the base SetUp left recorded, so each test's first
        // Received sees only its own calls.
        Received();
    }

    // What the fixture's scripts recorded since the last call.
    std::string Received() const
    {
        // Calls the static Take of the fixture class Received and converts the managed string it
        // returns. Entries are space-separated in call order.
        return MonoStringToCpp(reinterpret_cast<MonoString*>(runtime.InvokeStatic("", "Received", "Take")));
    }

    static int MessageID(const char* name)
    {
        // Returns the ID the shared message handler holds for the name. The value test asserts it
        // is non-negative before using it as an offset into the thunk table.
        return Tavik::GameObject::GetMessageHandler().MessageNameToID(name);
    }

    // Sends the message to the component's game object; returns the log.
    static std::string Send(MonoBehaviour& behaviour, const MessageIdentifier& message, MessageData data)
    {
        // Everything the handlers print while the message is delivered lands in the capture. An
        // empty result means no error was logged.
        return CaptureStdout([&] { behaviour.GetGameObjectPtr()->SendMessageAny(message, data); });
    }

    MonoObject* NewFixtureObject(const char* className) const
    {
        // Allocates an instance of the named fixture class in the current domain, then runs its
        // parameterless constructor, which mono_object_new alone does not run.
        MonoObject* object = mono_object_new(mono_domain_get(), runtime.TestClass("", className));
        mono_runtime_object_init(object);
        return object;
    }
};

const MessageIdentifier& LevelWasLoaded()
{
    // This message is declared outside this file, so it is resolved by name to ID to identifier on
    // first use. Later calls return the cached identifier.
    static MessageIdentifier identifier = [] {
        MessageIdentifier found =
            Tavik::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(
                Tavik::GameObject::GetMessageHandler().MessageNameToID("OnLevelWasLoaded"));
        return found;
    }();
    return identifier;
}

TEST_F(ScriptMessagesTest, IntAndFloatMessagesReachTheirParameters)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("LevelAndJoint"));
    // An empty log means the delivery raised no error. The records then show that each parameter
    // got its value, with the float printed as 1250.5.
    EXPECT_EQ(Send(behaviour, LevelWasLoaded(), MessageData::With<int>(3)), "");
    EXPECT_EQ(Send(behaviour, gJointBreakDouble, MessageData::With<float>(1250.5f)), "");
    EXPECT_EQ(Received(), "level:3 joint:1250.5");
}

// The value messages go through the methods' native entries; each value arrives as sent, and what a
// handler throws is logged with the value it got.
TEST_F(ScriptMessagesTest, ValueMessagesReachTheirEntriesAndThrowsAreLogged)
{
    struct Case
    {
        const char* message;
        ScriptThunk::Argument argument;
        MessageData data;
        const char* received;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case pairs a message with the thunk argument kind it must have, a payload and the
    // record it must produce. INT32_MIN, the smallest positive subnormal float 1e-45f (printed
    // 1.401298E-45) and NaN check that extreme values arrive unchanged.
    const Case cases[] = {
        {"OnLevelWasLoaded", ScriptThunk::Argument::kInt32, MessageData::With<int>(3), "level:3"},
        {"OnLevelWasLoaded", ScriptThunk::Argument::kInt32, MessageData::With<int>(-7), "level:-7"},
        {"OnLevelWasLoaded", ScriptThunk::Argument::kInt32, MessageData::With<int>(INT32_MIN), "level:-2147483648"},
        {"OnApplicationPause", ScriptThunk::Argument::kBool, MessageData::With<bool>(true), "pause:True"},
        {"OnApplicationPause", ScriptThunk::Argument::kBool, MessageData::With<bool>(false), "pause:False"},
        {"OnJointBreak", ScriptThunk::Argument::kFloat, MessageData::With<float>(1250.5f), "joint:1250.5"},
        {"OnJointBreak", ScriptThunk::Argument::kFloat, MessageData::With<float>(-2.5f), "joint:-2.5"},
        {"OnJointBreak", ScriptThunk::Argument::kFloat, MessageData::With<float>(1e-45f), "joint:1.401298E-45"},
        {"OnJointBreak", ScriptThunk::Argument::kFloat, MessageData::With<float>(nan), "joint:NaN"},
    };
    MonoBehaviour& handles = ActiveComponent(BoundScript("ValueHandlers"));
    MonoBehaviour& throws = ActiveComponent(BoundScript("ThrowingValueHandlers"));
    MessageHandler& handler = Tavik::GameObject::GetMessageHandler();
    for (const Case& each : cases)
    {
        // Labels failures with the expected record, since several cases share one message.
        SCOPED_TRACE(each.received);
        const int messageID = MessageID(each.message);
        ASSERT_GE(messageID, 0);
        for (MonoBehaviour* behaviour : {&handles, &throws})
        {
            // The thunk table holds named-method slots first, kMethodNameCount of them, and then
            // one slot per message ID. Both scripts must have a native entry there taking the
            // case's argument kind.
            const ScriptThunk& thunk = behaviour->GetThunk(MonoScript::kMethodNameCount + messageID);
            EXPECT_NE(thunk.entry, nullptr);
            EXPECT_EQ(thunk.argument, each.argument);
        }
        const MessageIdentifier message = handler.MessageIDToMessageIdentifier(messageID);
        EXPECT_EQ(Send(handles, message, each.data), "");
        EXPECT_EQ(Received(), each.received);
        // The throwing handler uses the same text as its exception message. Finding
        // "InvalidOperationException: " plus the record therefore shows it got the value, and the
        // source file name shows the trace reaches the script.
        const std::string log = Send(throws, message, each.data);
        EXPECT_NE(log.find(std::string("InvalidOperationException: ") + each.received), std::string::npos) << log;
        EXPECT_NE(log.find("MessageFixture.cs"), std::string::npos) << log;
    }
}

TEST_F(ScriptMessagesTest, HandlersWithoutAParameterAreStillCalled)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("ParameterlessHandlers"));
    // Results are not checked, only the records. Each handler runs although it declares no
    // parameter, and the payload is dropped, even a null Collision*.
    Send(behaviour, LevelWasLoaded(), MessageData::With<int>(4));
    Send(behaviour, gCollisionEnterDouble, MessageData::With<Collision*>(nullptr));
    EXPECT_EQ(Received(), "level collision");
}

TEST_F(ScriptMessagesTest, CollisionsArriveThroughThePhysicsConverter)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("CollisionReceiver"));
    // The converter is a global. It is saved here and restored before any assertion, so later
    // tests see the converter that was installed.
    const ContactMessageConverter installed = gContactMessageConverter;
    // With no converter, the collision reaches the script as null, recorded as "collision:null".
    gContactMessageConverter = nullptr;
    // Only the pointer's value matters. The double turns 4138 into "collision 138".
    Send(behaviour, gCollisionEnterDouble, MessageData::With<Collision*>(reinterpret_cast<Collision*>(4096 + 42)));
    gContactMessageConverter = &ConvertCollisionDouble;
    Send(behaviour, gCollisionEnterDouble, MessageData::With<Collision*>(reinterpret_cast<Collision*>(4096 + 42)));
    gContactMessageConverter = installed;
    EXPECT_EQ(Received(), "collision:null collision:collision 138");
}

TEST_F(ScriptMessagesTest, ManagedObjectArgumentsMustFitTheParameterClass)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("ControllerHits"));
    // MoreHitDetails is accepted for the HitDetails parameter, while Unrelated is refused below.
    MonoObject* details = NewFixtureObject("MoreHitDetails");
    MonoObject* unrelated = NewFixtureObject("Unrelated");

    Send(behaviour, kControllerColliderHit, ManagedObjectMessage(details));
    Send(behaviour, kControllerColliderHit, ManagedObjectMessage(nullptr));
    EXPECT_EQ(Received(), "hit:MoreHitDetails hit:null");

    // A mismatch is logged with both class names and the handler is not called, which the empty
    // Received at the end confirms.
    const std::string refused = Send(behaviour, kControllerColliderHit, ManagedObjectMessage(unrelated));
    EXPECT_NE(refused.find("OnControllerColliderHit couldn't be called because the expected parameter Unrelated "
                           "doesn't match HitDetails."),
              std::string::npos)
        << refused;
    // An object never reaches a value parameter as its raw address.
    const std::string raw = Send(behaviour, kControllerControllerHit, ManagedObjectMessage(details));
    EXPECT_NE(raw.find("OnControllerControllerHit couldn't be called because the expected parameter MoreHitDetails "
                       "doesn't match Int32."),
              std::string::npos)
        << raw;
    EXPECT_EQ(Received(), "");
}

TEST_F(ScriptMessagesTest, OnlyComponentsWithAHandlerCanHandleTheMessage)
{
    MonoBehaviour& handles = ActiveComponent(BoundScript("LevelAndJoint"));
    MonoBehaviour& ignores = ActiveComponent(BoundScript("ControllerHits"));
    MessageData data = MessageData::With<int>(1);
    const int level = MessageID("OnLevelWasLoaded");
    // The answer depends on whether the component's script declares a handler for the message ID.
    EXPECT_TRUE(MonoBehaviour::CanHandleNotifications(&handles, level, data));
    EXPECT_FALSE(MonoBehaviour::CanHandleNotifications(&ignores, level, data));
    // Clearing the script leaves no managed instance, and then even a handling script can't take
    // the message.
    handles.SetScript(PPtr<MonoScript>(), nullptr);
    EXPECT_FALSE(MonoBehaviour::CanHandleNotifications(&handles, level, data)) << "no managed instance";
}

TEST_F(ScriptMessagesTest, AnExceptionInAHandlerIsLoggedWithTheScript)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("ThrowingHandler"));
    // Only the log is checked: it must hold the exception's message and the script's source file
    // name.
    const std::string log = Send(behaviour, LevelWasLoaded(), MessageData::With<int>(9));
    EXPECT_NE(log.find("InvalidOperationException: level 9 refused"), std::string::npos) << log;
    EXPECT_NE(log.find("MessageFixture.cs"), std::string::npos) << log;
}

class NamedCallTest : public ScriptMessagesTest
{
protected:
    std::string Call(MonoBehaviour& behaviour, const char* method, MonoObject* argument)
    {
        // A failed lookup is reported as a test failure but does not stop the call that follows.
        MonoMethod* found = behaviour.FindMethod(method);
        EXPECT_NE(found, nullptr) << method;
        // Invokes the found method with one argument and returns whatever it logged.
        return CaptureStdout([&] { behaviour.InvokeMethodOrCoroutineChecked(found, argument); });
    }

    template <class T>
    static MonoObject* Boxed(MonoClass* klass, T value)
    {
        // mono_value_box copies a value of klass's size from &value, so T must match the class:
        // double with systemDouble, float with systemSingle, int with systemInt32.
        return mono_value_box(mono_domain_get(), klass, &value);
    }
};

TEST_F(NamedCallTest, ArgumentsAreConvertedToTheParameterType)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("NamedCalls"));
    const CommonMonoClasses& common = *GetCommonMonoClasses();
    // Builds a Vector3 by hand by writing three consecutive floats x, y, z into the unboxed
    // payload. The record prints them as "vector:1,2,3".
    MonoObject* vector = mono_object_new(mono_domain_get(), common.vector3);
    const float components[] = {1.0f, 2.0f, 3.0f};
    std::memcpy(mono_object_unbox(vector), components, sizeof(components));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Conversions to int truncate toward zero (2.7 gives 2, -2.7 gives -2). A double out of range
    // (1e20) or NaN becomes -2147483648. Conversions to float or double keep the value, and an
    // Int32 passed to an object parameter arrives boxed.
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* received;
    } cases[] = {
        {"TakesInt", Boxed(common.systemDouble, 2.7), "int:2"},
        {"TakesInt", Boxed(common.systemSingle, -2.7f), "int:-2"},
        {"TakesInt", Boxed(common.systemInt32, 7), "int:7"},
        {"TakesInt", Boxed(common.systemDouble, 1e20), "int:-2147483648"},
        {"TakesInt", Boxed(common.systemDouble, nan), "int:-2147483648"},
        {"TakesFloat", Boxed(common.systemInt32, 3), "float:3"},
        {"TakesFloat", Boxed(common.systemDouble, 0.1), "float:0.1"},
        {"TakesDouble", Boxed(common.systemSingle, 0.5f), "double:0.5"},
        {"TakesDouble", Boxed(common.systemInt32, -4), "double:-4"},
        {"TakesObject", Boxed(common.systemInt32, 5), "object:5"},
        {"TakesDetails", NewFixtureObject("MoreHitDetails"), "details:MoreHitDetails"},
        {"TakesVector", vector, "vector:1,2,3"},
        {"TakesString", reinterpret_cast<MonoObject*>(MonoStringNew("text")), "string:text"},
        // No direct value: the late-bound invoker widens an int to a long.
        {"TakesLong", Boxed(common.systemInt32, 5), "long:5"},
        // A method without parameters drops the argument.
        {"TakesNothing", Boxed(common.systemInt32, 5), "nothing"},
    };
    for (const Case& c : cases)
    {
        // An empty log for every case means no conversion was refused.
        EXPECT_EQ(Call(behaviour, c.method, c.argument), "") << c.method << " " << c.received;
        EXPECT_EQ(Received(), c.received) << c.method;
    }
}

TEST_F(NamedCallTest, AnArgumentWithoutConversionGoesToTheLateBoundInvoker)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("NamedCalls"));
    const std::string log = Call(behaviour, "TakesString", Boxed(GetCommonMonoClasses()->systemInt32, 4));
    // The invoker finds no TakesString for an int and says so; the method is not called.
    EXPECT_NE(log.find("MissingMethodException"), std::string::npos) << log;
    // The error comes from the late-bound invoker, whose frame appears in the log.
    EXPECT_NE(log.find("SetupCoroutine.InvokeMember"), std::string::npos) << log;
    EXPECT_EQ(Received(), "");
}

// The lines of the text that contain the part.
std::vector<std::string> LinesContaining(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

TEST_F(NamedCallTest, AThrowBehindTheLateBoundInvokerLogsOneFrameALine)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("NamedCalls"));
    // An Int32 for this long-taking method goes through the late-bound invoker, as the TakesLong
    // case showed. The exception is thrown inside the method.
    const std::string log = Call(behaviour, "RefusesLong", Boxed(GetCommonMonoClasses()->systemInt32, 4));
    EXPECT_NE(log.find("InvalidOperationException: long 4 refused"), std::string::npos) << log;
    // The invoker's trace and the method's follow each other, each frame on a line of its own.
    const std::vector<std::string> frames = LinesContaining(log, "NamedCalls.RefusesLong (");
    // Exactly one line holds the method's frame. rfind(text, 0) == 0 checks that this line starts
    // with the frame, so the frame is not joined to the invoker's trace on the same line.
    ASSERT_EQ(frames.size(), 1u) << log;
    EXPECT_EQ(frames[0].rfind("NamedCalls.RefusesLong (", 0), 0u) << log;
    EXPECT_FALSE(LinesContaining(log, "SetupCoroutine.InvokeMember").empty()) << log;
}

TEST_F(NamedCallTest, ACallWithoutANativeFunctionIsNamedOnceAndRaisesTheMissingMethodError)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("NamedCalls"));
    // The notice ends in a newline, so it is matched as a whole line.
    const std::string named = "The internal call TavikEngine.TerrainData::.ctor has no native function in this "
                              "player: calling it raises MissingMethodException\n";
    std::string log;
    // Three calls to the same missing native function: the notice must appear once in all, while
    // the MissingMethodException is still raised.
    for (int call = 0; call < 3; ++call)
        log += Call(behaviour, "MakesTerrainData", nullptr);
    // find equal to rfind means the text occurs at most once. The next check makes it exactly
    // once.
    EXPECT_EQ(log.find(named), log.rfind(named)) << log;
    EXPECT_NE(log.find(named), std::string::npos) << log;
    EXPECT_NE(log.find("MissingMethodException"), std::string::npos) << log;
    // The runtime's words for a broken installation do not apply.
    EXPECT_EQ(log.find("out of sync"), std::string::npos) << log;
    EXPECT_EQ(Received(), "");
}

TEST_F(NamedCallTest, MissingOrSurplusArgumentsAreReportedAndNothingIsCalled)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("NamedCalls"));
    // A null argument counts as none, and one boxed Int32 counts as one parameter. Each mismatch
    // is reported with both counts.
    std::string log = Call(behaviour, "TakesInt", nullptr);
    EXPECT_NE(log.find("Failed to call function TakesInt of class NamedCalls\nCalling function TakesInt with no "
                       "parameters but the function requires 1."),
              std::string::npos)
        << log;
    log = Call(behaviour, "TakesTwo", Boxed(GetCommonMonoClasses()->systemInt32, 1));
    EXPECT_NE(log.find("Failed to call function TakesTwo of class NamedCalls\nCalling function TakesTwo with 1 "
                       "parameter but the function requires 2."),
              std::string::npos)
        << log;
    EXPECT_EQ(Received(), "");
}

class ScriptGUITest : public ScriptMessagesTest
{
protected:
    // Every test event is at (12, 34), which the GUI records show as "@12,34".
    static InputEvent PointerEvent(InputEvent::Type type)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(12.0f, 34.0f);
        return event;
    }
};

TEST_F(ScriptGUITest, TheManagedEventHasTheNativeLayout)
{
    // Checks the managed Event class against the native InputEvent layout before the tests below
    // pass InputEvents to scripts.
    EXPECT_TRUE(ManagedEventMatchesInputEvent(GetCommonMonoClasses()->event));
}

TEST_F(ScriptGUITest, DoGUIIsTrueWhenAControlConsumedTheEvent)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("GUIConsumer"));
    InputEvent down = PointerEvent(InputEvent::kMouseDown);
    InputEvent repaint = PointerEvent(InputEvent::kRepaint);
    // The command name lets the test check both sides: the script sees "Copy", and the native
    // event keeps its own copy afterwards.
    down.SetCommandName("Copy");
    bool consumed = false;
    // An empty log and consumed == true mean the control used the mouse-down. The repaint that
    // follows is not consumed, so DoGUI returns false.
    EXPECT_EQ(CaptureStdout([&] { consumed = behaviour.DoGUI(down, false, false, false, 0); }), "");
    EXPECT_TRUE(consumed);
    EXPECT_FALSE(behaviour.DoGUI(repaint, false, false, false, 0));
    // Start comes first; the native event keeps its type and its own command name.
    EXPECT_EQ(Received(), "start gui:MouseDown@12,34:Copy gui:Repaint@12,34");
    EXPECT_EQ(down.type, InputEvent::kMouseDown);
    EXPECT_STREQ(down.commandName, "Copy");
}

TEST_F(ScriptGUITest, CollectedEventsReleaseTheirOwnCommandNames)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("GUIConsumer"));
    InputEvent event = PointerEvent(InputEvent::kMouseDown);
    event.SetCommandName("Paste");
    // 200 calls leave as many managed copies of the event, each with the command name, for
    // CollectAll to collect.
    for (int i = 0; i < 200; ++i)
        behaviour.DoGUI(event, false, false, false, 0);
    runtime.InvokeStatic("", "Received", "CollectAll");
    // After collection the native event still holds "Paste" and can be passed to the script again.
    EXPECT_STREQ(event.commandName, "Paste") << "the native event keeps its own copy";
    EXPECT_TRUE(behaviour.DoGUI(event, false, false, false, 0));
}

TEST_F(ScriptGUITest, NamedEventCopiesReleaseTheirNamesOnceCollected)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("GUIConsumer"));
    InputEvent event = PointerEvent(InputEvent::kMouseDown);
    // A long name, so that copies that never release theirs show in the heap's use.
    const size_t nameSize = 64 * 1024;
    event.SetCommandName(std::string(nameSize, 'n').c_str());
    // Collects first, then reads glibc's mallinfo2. uordblks is the bytes in use in the arena and
    // hblkhd the bytes in mmapped blocks, so their sum counts the large name copies wherever
    // malloc placed them.
    const auto heapInUseAfterCollecting = [&] {
        runtime.InvokeStatic("", "Received", "CollectAll");
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // The first call comes before the baseline, so its one-time allocations are not counted as
    // held copies.
    behaviour.DoGUI(event, false, false, false, 0);
    Received();
    const size_t before = heapInUseAfterCollecting();
    const int copies = 200;
    for (int i = 0; i < copies; ++i)
    {
        behaviour.DoGUI(event, false, false, false, 0);
        // Draining the records after each call keeps their strings out of the growth being
        // measured.
        Received();
    }
    const size_t after = heapInUseAfterCollecting();
    // If every copy kept its name, the growth would be 65,536 × 200 = 13,107,200 bytes. The limit
    // is a quarter of that, 3,276,800 bytes, which leaves room for other allocations.
    EXPECT_LT(after, before + nameSize * copies / 4) << "names of collected copies are still held";
    EXPECT_EQ(std::string(event.commandName), std::string(nameSize, 'n')) << "the native event keeps its own";
}

TEST_F(ScriptGUITest, AThrowingWindowFunctionsTraceEndsAtTheFunction)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("GUIWindowFails"));
    // Runs both a repaint and a layout event. The second and third DoGUI arguments are set only
    // for layout.
    for (const InputEvent::Type type : {InputEvent::kRepaint, InputEvent::kLayout})
    {
        InputEvent event = PointerEvent(type);
        const bool layout = type == InputEvent::kLayout;
        const std::string log = CaptureStdout([&] { behaviour.DoGUI(event, layout, layout, true, 0); });
        const std::string message = "ArgumentException: broken window\n";
        // The trace is the text after the message line, and its first frame must be the script's
        // window function.
        const size_t start = log.find(message);
        ASSERT_NE(start, std::string::npos) << log;
        // The window pass that called the function is the engine's way in, not part of the script's trace.
        EXPECT_EQ(log.substr(start + message.size()).rfind("GUIWindowFails.Broken (", 0), 0u) << log;
        EXPECT_TRUE(LinesContaining(log, "TavikEngine.GUI").empty()) << log;
    }
}

TEST_F(ScriptGUITest, TheGUIsOwnExitIsNotReportedOtherExceptionsAre)
{
    MonoBehaviour& aborts = ActiveComponent(BoundScript("GUIAborts"));
    MonoBehaviour& fails = ActiveComponent(BoundScript("GUIFails"));
    InputEvent event = PointerEvent(InputEvent::kMouseDown);
    bool consumed = false;
    // GUIAborts ends its OnGUI with the GUI's own exit, which is not logged and still hands back
    // the consumed state. GUIFails throws an ArgumentException, which is logged and gives false.
    EXPECT_EQ(CaptureStdout([&] { consumed = aborts.DoGUI(event, false, false, false, 0); }), "");
    EXPECT_TRUE(consumed) << "the event's consumed state comes back";
    const std::string log = CaptureStdout([&] { consumed = fails.DoGUI(event, false, false, false, 0); });
    EXPECT_FALSE(consumed);
    EXPECT_NE(log.find("ArgumentException: broken control"), std::string::npos) << log;
}

TEST_F(ScriptGUITest, WithoutOnGUIOrInstanceNothingRuns)
{
    MonoBehaviour& noGUI = ActiveComponent(BoundScript("LevelAndJoint"));
    InputEvent event = PointerEvent(InputEvent::kMouseDown);
    // The script has no OnGUI, so DoGUI returns false.
    EXPECT_FALSE(noGUI.DoGUI(event, false, false, false, 0));
    MonoBehaviour& consumer = ActiveComponent(BoundScript("GUIConsumer"));
    // After the script is cleared there is no instance, so DoGUI also returns false, and nothing
    // is recorded.
    consumer.SetScript(PPtr<MonoScript>(), nullptr);
    EXPECT_FALSE(consumer.DoGUI(event, false, false, false, 0));
    EXPECT_EQ(Received(), "");
}

TEST_F(ScriptGUITest, InputMethodsReturnTheirValueOrRefuseParameters)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("GUIConsumer"));
    InputEvent event = PointerEvent(InputEvent::kRepaint);
    int32_t answer = 0;
    // Answer takes no parameter, and its result 42 comes back through the int32 out pointer.
    EXPECT_TRUE(MonoBehaviour::DoCallInputEventMethod(&behaviour, behaviour.FindMethod("Answer"), event, 0, &answer,
                                                      nullptr, false, false, false));
    EXPECT_EQ(answer, 42);
    bool called = true;
    const std::string log = CaptureStdout([&] {
        // A method that needs a parameter is refused with a log line and false. A null method also
        // gives false.
        called = MonoBehaviour::DoCallInputEventMethod(&behaviour, behaviour.FindMethod("NeedsArgument"), event, 0,
                                                       nullptr, nullptr, false, false, false);
    });
    EXPECT_FALSE(called);
    EXPECT_NE(log.find("Trying to call input method with no parameters but method requires parameters"),
              std::string::npos)
        << log;
    EXPECT_FALSE(MonoBehaviour::DoCallInputEventMethod(&behaviour, nullptr, event, 0, nullptr, nullptr, false, false,
                                                       false));
}

TEST_F(ScriptGUITest, ScriptsSwitchTheirLayoutFlag)
{
    // GUIConsumer keeps GUI layout on, and GUIWithoutLayout's script turns it off.
    EXPECT_TRUE(ActiveComponent(BoundScript("GUIConsumer")).GetUseGUILayout());
    EXPECT_FALSE(ActiveComponent(BoundScript("GUIWithoutLayout")).GetUseGUILayout());
}

class ScriptRenderHooksTest : public ScriptMessagesTest
{
protected:
    // Created in SetUp and destroyed in TearDown, so each test gets a manager of its own.
    RenderManager* renderManager = nullptr;

    void SetUp() override
    {
        ScriptMessagesTest::SetUp();
        // Put into the manager context slot so that components register their render hooks with
        // it.
        renderManager = new RenderManager(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = renderManager;
    }
    void TearDown() override
    {
        // The base teardown runs while the manager is still installed. Only then is the slot
        // cleared and the manager destroyed, so the context never holds a destroyed manager.
        ScriptMessagesTest::TearDown();
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = nullptr;
        DestroyObject(renderManager);
    }

    std::vector<int> QueuesOf(MonoBehaviour& behaviour) const
    {
        std::vector<int> queues;
        // The behaviour is converted to Renderable*, the pointer type the list holds, so the
        // comparison accounts for where that base sits in MonoBehaviour.
        for (const auto& [queue, renderable] : renderManager->GetCameraRenderables())
            if (renderable == static_cast<Renderable*>(&behaviour))
                queues.push_back(queue);
        return queues;
    }
};

TEST_F(ScriptRenderHooksTest, RenderablesRegisterAtTheirQueues)
{
    MonoBehaviour& atDefault = ActiveComponent(BoundScript("DrawsAtDefaultQueue"));
    MonoBehaviour& beforeTwo = ActiveComponent(BoundScript("DrawsBeforeTwoQueues"));
    MonoBehaviour& preCullOnly = ActiveComponent(BoundScript("PreCullsOnly"));
    MonoBehaviour& none = ActiveComponent(BoundScript("LevelAndJoint"));
    // A hook with no queue of its own registers at 2501. A script with two hooks registers once
    // per queue, and a script without hooks registers nowhere.
    EXPECT_EQ(QueuesOf(atDefault), std::vector<int>{2501});
    EXPECT_EQ(QueuesOf(beforeTwo), (std::vector<int>{1000, 3000}));
    EXPECT_EQ(QueuesOf(preCullOnly), std::vector<int>{2501});
    EXPECT_TRUE(QueuesOf(none).empty());

    // Disabling removes every registration of the component.
    beforeTwo.SetEnabled(false);
    EXPECT_TRUE(QueuesOf(beforeTwo).empty());
}

TEST_F(ScriptRenderHooksTest, EachRegistrationIsCalledAtItsQueue)
{
    MonoBehaviour& beforeTwo = ActiveComponent(BoundScript("DrawsBeforeTwoQueues"));
    // All registrations are pre-culled before any is rendered, as the record order shows.
    // beforeTwo has two registrations, so each step runs twice.
    for (const auto& [queue, renderable] : renderManager->GetCameraRenderables())
        renderable->PreCull();
    for (const auto& [queue, renderable] : renderManager->GetCameraRenderables())
        renderable->RenderRenderable(queue, nullptr, std::string());
    EXPECT_EQ(Received(), "precull precull render render");
    (void)beforeTwo;
}

// OnRenderObject(int) takes its queue through the method's native entry; a throw is logged.
TEST_F(ScriptRenderHooksTest, TheQueueReachesAnIntParameterAndAThrowIsLogged)
{
    MonoBehaviour& handles = ActiveComponent(BoundScript("ValueHandlers"));
    MonoBehaviour& throws = ActiveComponent(BoundScript("ThrowingValueHandlers"));
    for (MonoBehaviour* behaviour : {&handles, &throws})
    {
        // kRenderObject's thunk must take an Int32, which receives the queue.
        const ScriptThunk& thunk = behaviour->GetThunk(MonoScript::kRenderObject);
        EXPECT_NE(thunk.entry, nullptr);
        EXPECT_EQ(thunk.argument, ScriptThunk::Argument::kInt32);
    }
    // The queues include a negative one, which must reach the handler unchanged.
    for (const int queue : {2501, 1000, -3})
    {
        handles.RenderRenderable(queue, nullptr, std::string());
        EXPECT_EQ(Received(), "render:" + std::to_string(queue));
        const std::string log = CaptureStdout([&] { throws.RenderRenderable(queue, nullptr, std::string()); });
        EXPECT_NE(log.find("InvalidOperationException: render:" + std::to_string(queue)), std::string::npos) << log;
        EXPECT_NE(log.find("MessageFixture.cs"), std::string::npos) << log;
    }
}

TEST_F(ScriptRenderHooksTest, ReplacementPassesCallNothingNotEvenStart)
{
    MonoBehaviour& behaviour = ActiveComponent(BoundScript("DrawsAtDefaultQueue"));
    // Passing a shader makes this a replacement pass. Own hands the shader to the fixture for
    // cleanup.
    auto* replacement = Own(new Shader(kCreateObjectDefault));
    behaviour.RenderRenderable(2501, replacement, "RenderType");
    EXPECT_EQ(Received(), "");
    // Start is held back too, so it runs with the first normal pass, giving "start render:2501".
    EXPECT_FALSE(behaviour.IsStartCalled());
    behaviour.RenderRenderable(2501, nullptr, std::string());
    EXPECT_EQ(Received(), "start render:2501");
}

TEST_F(ScriptRenderHooksTest, ImageFiltersGetTheirTexturesAndSortByComponentPosition)
{
    MonoBehaviour& filter = ActiveComponent(BoundScript("FiltersImage"));
    // A null source and destination both reach the script as null.
    filter.RenderImageFilter(nullptr, nullptr);
    EXPECT_EQ(Received(), "filter:null,null");
    // The sort index is the component's position on its game object, 0 for this filter.
    EXPECT_EQ(filter.GetImageFilterSortIndex(), 0);

    auto* second = new MonoBehaviour(kCreateObjectDefault);
    second->Reset();
    filter.GetGameObjectPtr()->AddComponent(*second);
    // Added as the next component, the second behaviour gets index 1. A component on no game
    // object gets -1.
    EXPECT_EQ(second->GetImageFilterSortIndex(), 1);
    auto* loose = Own(new MonoBehaviour(kCreateObjectDefault));
    EXPECT_EQ(loose->GetImageFilterSortIndex(), -1);
}

TEST_F(ScriptRenderHooksTest, FiltersOnACameraObjectChainInComponentOrder)
{
    // The camera object gets a Camera component, which collects the image filters added below.
    Tavik::GameObject* cameraObject = Own(CreateGameObject("Camera", {"Camera"}));
    Camera* camera = cameraObject->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    MonoScript& script = BoundScript("FiltersImage");
    std::vector<ImageFilter*> components;
    // Each behaviour is added disabled and then bound to the script. Enabling happens in reverse
    // below, which separates the enable order from the component order.
    for (int i = 0; i < 3; ++i)
    {
        auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
        behaviour->Reset();
        behaviour->SetEnabled(false);
        cameraObject->AddComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
        components.push_back(behaviour);
    }
    // Enabled last to first, they still run in the order of the components.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        static_cast<MonoBehaviour*>(*it)->SetEnabled(true);
    // The camera's filter list must match the component order, not the enable order.
    EXPECT_EQ(camera->GetImageFilters().GetFilters(), components);
    // Disabling the middle filter drops just that one and keeps the rest in order.
    static_cast<MonoBehaviour*>(components[1])->SetEnabled(false);
    EXPECT_EQ(camera->GetImageFilters().GetFilters(), (std::vector<ImageFilter*>{components[0], components[2]}));
}
TEST_F(ScriptRenderHooksTest, ThreeScriptFiltersRunInComponentOrderThroughTheTemporaryTextures)
{
    // A device that makes render targets, so that the chain runs.
    TargetMakingDevice device;
    // Graphics caps are set up before the device is installed. They are reset at the end by
    // calling InitGLES again.
    gGraphicsCaps.InitGLES();
    gGraphicsCaps.maxRenderTextureSize = 1024;
    SetGfxDevice(&device);
    renderManager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    Tavik::GameObject* cameraObject = Own(CreateGameObject("Camera", {"Camera"}));
    Camera* camera = cameraObject->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    camera->SetClearFlags(kCameraClearNothing);
    std::vector<MonoBehaviour*> filters;
    for (const char* name : {"FirstFilter", "SecondFilter", "ThirdFilter"})
    {
        auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
        behaviour->Reset();
        behaviour->SetEnabled(false);
        cameraObject->AddComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(&BoundScript(name)), nullptr);
        filters.push_back(behaviour);
    }
    // The filters are enabled last to first again, and the records must still follow component
    // order.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it)
        (*it)->SetEnabled(true);
    // Drains the records left by binding and enabling.
    Received();
    camera->RenderCamera(2, nullptr, std::string());
    // Every filter but the last reads a texture and writes a texture. The last writes to null,
    // recorded as "texture,null".
    EXPECT_EQ(Received(), "first:texture,texture second:texture,texture third:texture,null");
    // Restores the globals this test changed, so later tests start from them.
    renderManager->SetCurrentCamera(nullptr);
    SetGfxDevice(nullptr);
    gGraphicsCaps.InitGLES();
}
} // namespace
