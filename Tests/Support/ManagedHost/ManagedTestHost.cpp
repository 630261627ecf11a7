// Runs the tests of a managed test assembly inside the embedded script runtime, started as the
// player starts it, and prints "N passed, N failed". The assembly's script classes (MonoBehaviour and
// ScriptableObject classes of the global namespace) are the script manager's scripts, so tests add them
// as components and create them by name.
//
//   tavik_managed_test_host ASSEMBLY [FILTER]
//   tavik_managed_test_host ASSEMBLY --list-classes
//
// FILTER runs the tests whose "Namespace.Class.Method" name contains it, or, ending with a dot, the class
// of that full name; --list-classes prints the full names of the classes that hold tests, one a line, so
// that each class can also run alone.
//
// TAVIK_MONO_OPTIMIZATIONS, when set, changes the JIT's optimisations for the test code (for example
// "-float32" to run float arithmetic in double, as a check that results do not depend on it).
//
// Exit status 0 when every test passed, 1 when one failed or none ran, 2 for a bad command line or an
// assembly that does not load.

#include "External/brisol/Library/GlobalShaderState.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/MonoAssemblyLoading.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RefCounted.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ManagedHost/NativeAudio.h"
#include "Tests/Support/ManagedHost/NativeDevice.h"
#include "Tests/Support/ManagedHost/NativePhysics.h"
#include "Tests/Support/ManagedHost/GameInputHost.h"
#include "Tests/Support/ManagedHost/TextureHost.h"
#include "Tests/Support/ManagedHost/GraphicsHost.h"
#include "Tests/Support/ManagedHost/Terrain/InternalCalls.h"
#include "Runtime/Export/InternalCallVerifier.h"
#include "Tests/Support/ManagedHost/GUIHost.h"
#include "Tests/Support/ManagedHost/NativeShaders.h"
#include "Tests/Support/ManagedHost/WebHost.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Tests/Support/RunDataFolder.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Exported by the runtime without a public declaration.
extern "C" void mono_set_defaults(int verboseLevel, uint32_t optimizations);
extern "C" uint32_t mono_parse_default_optimizations(const char* options);

namespace
{
const char* const kTestsIdentifier = "Tests";

MonoImage* Load(const std::string& path)
{
    MonoAssembly* assembly = LoadAssemblyWrapper(nullptr, 0, path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}

// TavikTests.NativeScene: game objects for tests that run before scripts can make their own.
MonoObject* NativeScene_CreateTransform(MonoString* name)
{
    Tavik::GameObject* gameObject = CreateGameObject(MonoStringToCpp(name), {"Transform"});
    return ObjectToMonoObjectImpl(gameObject->QueryComponent<Transform>());
}

void NativeScene_DestroyGameObjectOf(MonoObject* transform)
{
    Object* object = transform != nullptr ? GetManagedObjectFields(transform).nativeObject : nullptr;
    if (object == nullptr)
        return;
    DestroyObject(static_cast<Transform*>(object)->GetGameObjectPtr());
}

uint8_t NativeScene_FlagByte(MonoObject* target)
{
    Object* object = target != nullptr ? GetManagedObjectFields(target).nativeObject : nullptr;
    return object != nullptr ? object->GetFlagByte() : 0;
}

void NativeScene_ClearLoadState(MonoObject* target)
{
    if (Object* object = target != nullptr ? GetManagedObjectFields(target).nativeObject : nullptr)
        object->ClearLoadStateFlags();
}

void NativeScene_UpdateAnimation(MonoObject* target, double now)
{
    if (Object* object = target != nullptr ? GetManagedObjectFields(target).nativeObject : nullptr)
        static_cast<Animation*>(object)->UpdateAnimation(now);
}

// The line's points, x, y and z each; empty for anything but a live line renderer.
MonoArray* NativeScene_LinePositions(MonoObject* target)
{
    Object* object = target != nullptr ? GetManagedObjectFields(target).nativeObject : nullptr;
    const auto* line = dynamic_cast<const LineRenderer*>(object);
    const size_t count = line != nullptr ? line->GetPositions().size() : 0;
    MonoArray* coordinates = mono_array_new(mono_domain_get(), mono_get_single_class(), count * 3);
    for (size_t i = 0; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis)
            mono_array_set(coordinates, float, i * 3 + axis, line->GetPositions()[i][axis]);
    return coordinates;
}

// TavikTests.NativeRecords: reference-counted native records and their script handles. A record's
// engine reference is the test's; it counts the handles made and released on it.
struct CountedRecord final : RefCounted
{
    void Cleanup() override {}
};

MonoClass* RefCountedClass()
{
    return mono_class_from_name(GetMonoManager().GetEngineImage(), "TavikEngine", "RefCounted");
}

RefCounted* RecordOf(MonoObject* handle)
{
    RefCounted* record = nullptr;
    if (handle != nullptr)
        std::memcpy(&record, GetManagedFieldArea(handle), sizeof(record));
    return record;
}

MonoObject* NativeRecords_NewHandle()
{
    return RefCountedToMonoObjectImpl(new CountedRecord(), RefCountedClass());
}

MonoObject* NativeRecords_AnotherHandle(MonoObject* handle)
{
    return RefCountedToMonoObjectImpl(RecordOf(handle), RefCountedClass());
}

int32_t NativeRecords_ScriptReferences(MonoObject* handle)
{
    RefCounted* record = RecordOf(handle);
    return record != nullptr ? record->GetScriptRefCount() : -1;
}

void NativeRecords_RunQueuedReleases()
{
    RunQueuedMainThreadReleases();
}

// TavikTests.NativeLog: the reports logged since the tests last took them; they are printed as well.
struct LoggedReport
{
    std::string message;
    std::string file;
    int mode;
    std::string contextName;
};
std::vector<LoggedReport> gLoggedReports;
void RecordReport(std::string& message, int, std::string& file, int&, int mode, const Object* object)
{
    gLoggedReports.push_back({message, file, mode, object != nullptr ? object->GetName() : ""});
}

MonoString* NativeLog_TakeReports()
{
    std::string reports;
    for (const LoggedReport& report : gLoggedReports)
        reports += report.message + '\n';
    gLoggedReports.clear();
    return MonoStringNew(reports);
}

// Each report as the console takes it: "<log|error> <mode> <file>: <message>[ (context <name>)]".
MonoString* NativeLog_TakeConsoleReports()
{
    std::string reports;
    for (const LoggedReport& report : gLoggedReports)
    {
        char mode[16];
        std::snprintf(mode, sizeof(mode), "0x%x", static_cast<unsigned>(report.mode));
        reports += ConsoleForMode(report.mode) == ConsoleKind::Log ? "log " : "error ";
        reports += std::string(mode) + ' ' + report.file + ": " + report.message;
        if (!report.contextName.empty())
            reports += " (context " + report.contextName + ')';
        reports += '\n';
    }
    gLoggedReports.clear();
    return MonoStringNew(reports);
}

// TavikTests.NativeClock: the time manager runs on a clock the tests move by hand, in nanoseconds.
int64_t gClockNow = 1000000000;
int64_t ManualClock()
{
    return gClockNow;
}

void NativeClock_AdvanceRealTime(double seconds)
{
    gClockNow += static_cast<int64_t>(seconds * 1e9);
}

void NativeClock_NextFrame()
{
    GetTimeManager().Update();
}

MonoBoolean NativeClock_StepFixedTime()
{
    return GetTimeManager().StepFixedTime();
}

void NativeClock_ResetTime()
{
    GetTimeManager().ResetTime();
}

void NativeClock_FinishLoadingLevel()
{
    GetTimeManager().DidFinishLoadingLevel();
}

// The delayed calls the player loop runs after Update (delayed destruction among them).
void NativeClock_RunDelayedCalls()
{
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
}

// The player loop's Update pass over the scripts (each one's Start first, if it has not run).
void NativeClock_UpdateBehaviours()
{
    if (BehaviourManager* behaviours = GetBehaviourManagerPtr())
        behaviours->Update();
}

// TavikTests.NativeData: a data folder opened as the player opens it (its files by path, the
// built-in resource file beside them), with its resources list in the context slot.
MonoBoolean NativeData_Open(MonoString* folder)
{
    const std::string dataFolder = MonoStringToCpp(folder);
    if (!IsFileCreated(AppendPathName(dataFolder, "mainData")))
        return false;
    CreatePathNamePersistentManager(0, 2);
    File::SetCurrentDirectory(dataFolder);
    GetPersistentManager().SetPathRemap("library/tavik default resources",
                                        AppendPathName(dataFolder, "tavik default resources"));
    static const bool builtinResourcesRegistered = [] {
        GetBuiltinResourceManager().InitializeResources();
        return true;
    }();
    (void)builtinResourcesRegistered;
    const int32_t resourcesID =
        GetPersistentManager().GetInstanceIDFromPathAndFileID("mainData", ManagerContext::kResourceManager + 1);
    auto* resources = dynamic_instanceID_cast<ResourceManager*>(resourcesID);
    GetManagerContext().m_Managers[ManagerContext::kResourceManager] = resources;
    return resources != nullptr;
}

// The player's time manager, delayed calls and behaviour lists in their context slots, as the loaded
// global managers and the level would hold them.
void InstallManagers()
{
    SetClockSource(ManualClock);
    TimeManager* time = new TimeManager(kCreateObjectDefault);
    time->AwakeFromLoad(kDefaultAwakeFromLoad);
    time->ResetTime();
    ManagerContext& context = GetManagerContext();
    context.m_Managers[ManagerContext::kTimeManager] = time;
    context.m_Managers[ManagerContext::kDelayedCallManager] = new DelayedCallManager(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kBehaviourManager] = new BehaviourManager(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kFixedBehaviourManager] = new FixedBehaviourManager(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kLateBehaviourManager] = new LateBehaviourManager(kCreateObjectDefault);
}

// TavikTests.NativeApplication: what Application's calls leave in the engine.
MonoString* NativeApplication_TakePendingScreenshot()
{
    const std::string path = GetPendingScreenshotPath();
    QueueScreenshot("");
    return MonoStringNew(path);
}

MonoBoolean NativeApplication_QuitRequested()
{
    return GetInputManager().m_ShouldQuit;
}

MonoBoolean NativeApplication_IsKeptOnLoad(MonoObject* target)
{
    const int32_t instanceID = target != nullptr ? GetManagedObjectFields(target).instanceID : 0;
    return GetLevelLoading().GetKeepOnLoad().count(PPtr<Object>::FromInstanceID(instanceID)) != 0;
}

void NativeApplication_SetPlaying(MonoBoolean playing)
{
    SetWorldPlaying(playing != 0);
}

// TavikTests.NativeInput: the input manager fed by hand, as the player feeds it from its devices.
void NativeInput_SetKey(int32_t key, MonoBoolean down)
{
    GetInputManager().SetKeyState(key, down != 0);
}

void NativeInput_ProcessInput()
{
    GetInputManager().ProcessInput();
}

void NativeInput_EndFrame()
{
    GetInputManager().InputEndFrame();
}

void NativeInput_SetMouse(float x, float y, MonoString* typed)
{
    InputManager& input = GetInputManager();
    input.m_MousePosition[0] = x;
    input.m_MousePosition[1] = y;
    input.m_InputString = MonoStringToCpp(typed);
}

// Mouse movement of a frame (x, y and the scroll wheel), as the mouse emulation measures it.
void NativeInput_SetMouseDelta(float x, float y, float wheel)
{
    InputManager& input = GetInputManager();
    input.m_MouseDelta[0] = x;
    input.m_MouseDelta[1] = y;
    input.m_MouseDelta[2] = wheel;
}

// One accelerometer sample delivered in the current event frame.
void NativeInput_SetAcceleration(float x, float y, float z)
{
    iphone::OnDidAccelerate(Vector3f(x, y, z), 0.0);
}

void NativeInput_Reset()
{
    InputManager& input = GetInputManager();
    input.ResetInputAxes();
    input.InputEndFrame();
    input.m_MousePosition[0] = input.m_MousePosition[1] = 0.0f;
}

// The player, input and build settings as mainData would hold them, with a build of three levels
// whose files do not exist in the host.
void InstallPlayerAndBuildSettings()
{
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = new InputManager(kCreateObjectDefault);
    auto* player = new PlayerSettings(kCreateObjectDefault);
    player->AwakeFromLoad(kDefaultAwakeFromLoad);
    GetManagerContext().m_Managers[ManagerContext::kPlayerSettings] = player;
    auto* build = new BuildSettings(kCreateObjectDefault);
    build->levels = {"Assets/Scenes/Opening.level", "Assets/Scenes/Arena.level", "Assets/Scenes/Finale.level"};
    build->m_Version = "2.1.0f1";
    build->AwakeFromLoad(kDefaultAwakeFromLoad);
    GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = build;
}

void RegisterNativeScene()
{
    mono_add_internal_call("TavikTests.NativeClock::AdvanceRealTime",
                           reinterpret_cast<const void*>(&NativeClock_AdvanceRealTime));
    mono_add_internal_call("TavikTests.NativeClock::NextFrame", reinterpret_cast<const void*>(&NativeClock_NextFrame));
    mono_add_internal_call("TavikTests.NativeClock::StepFixedTime",
                           reinterpret_cast<const void*>(&NativeClock_StepFixedTime));
    mono_add_internal_call("TavikTests.NativeClock::ResetTime", reinterpret_cast<const void*>(&NativeClock_ResetTime));
    mono_add_internal_call("TavikTests.NativeClock::FinishLoadingLevel",
                           reinterpret_cast<const void*>(&NativeClock_FinishLoadingLevel));
    mono_add_internal_call("TavikTests.NativeClock::RunDelayedCalls",
                           reinterpret_cast<const void*>(&NativeClock_RunDelayedCalls));
    mono_add_internal_call("TavikTests.NativeClock::UpdateBehaviours",
                           reinterpret_cast<const void*>(&NativeClock_UpdateBehaviours));
    mono_add_internal_call("TavikTests.NativeLog::TakeReports", reinterpret_cast<const void*>(&NativeLog_TakeReports));
    mono_add_internal_call("TavikTests.NativeLog::TakeConsoleReports",
                           reinterpret_cast<const void*>(&NativeLog_TakeConsoleReports));
    RegisterLogPreprocessor(&RecordReport);
    mono_add_internal_call("TavikTests.NativeData::Open", reinterpret_cast<const void*>(&NativeData_Open));
    mono_add_internal_call("TavikTests.NativeApplication::TakePendingScreenshot",
                           reinterpret_cast<const void*>(&NativeApplication_TakePendingScreenshot));
    mono_add_internal_call("TavikTests.NativeApplication::QuitRequested",
                           reinterpret_cast<const void*>(&NativeApplication_QuitRequested));
    mono_add_internal_call("TavikTests.NativeApplication::SetPlaying",
                           reinterpret_cast<const void*>(&NativeApplication_SetPlaying));
    mono_add_internal_call("TavikTests.NativeApplication::IsKeptOnLoad",
                           reinterpret_cast<const void*>(&NativeApplication_IsKeptOnLoad));
    mono_add_internal_call("TavikTests.NativeInput::SetKey", reinterpret_cast<const void*>(&NativeInput_SetKey));
    mono_add_internal_call("TavikTests.NativeInput::ProcessInput",
                           reinterpret_cast<const void*>(&NativeInput_ProcessInput));
    mono_add_internal_call("TavikTests.NativeInput::EndFrame", reinterpret_cast<const void*>(&NativeInput_EndFrame));
    mono_add_internal_call("TavikTests.NativeInput::SetMouse", reinterpret_cast<const void*>(&NativeInput_SetMouse));
    mono_add_internal_call("TavikTests.NativeInput::Reset", reinterpret_cast<const void*>(&NativeInput_Reset));
    mono_add_internal_call("TavikTests.NativeInput::SetMouseDelta",
                           reinterpret_cast<const void*>(&NativeInput_SetMouseDelta));
    mono_add_internal_call("TavikTests.NativeInput::SetAcceleration",
                           reinterpret_cast<const void*>(&NativeInput_SetAcceleration));
    mono_add_internal_call("TavikTests.NativeScene::UpdateAnimation",
                           reinterpret_cast<const void*>(&NativeScene_UpdateAnimation));
    mono_add_internal_call("TavikTests.NativeScene::CreateTransform",
                           reinterpret_cast<const void*>(&NativeScene_CreateTransform));
    mono_add_internal_call("TavikTests.NativeScene::DestroyGameObjectOf",
                           reinterpret_cast<const void*>(&NativeScene_DestroyGameObjectOf));
    mono_add_internal_call("TavikTests.NativeScene::FlagByte", reinterpret_cast<const void*>(&NativeScene_FlagByte));
    mono_add_internal_call("TavikTests.NativeScene::LinePositions",
                           reinterpret_cast<const void*>(&NativeScene_LinePositions));
    mono_add_internal_call("TavikTests.NativeScene::ClearLoadState",
                           reinterpret_cast<const void*>(&NativeScene_ClearLoadState));
    mono_add_internal_call("TavikTests.NativeRecords::NewHandle",
                           reinterpret_cast<const void*>(&NativeRecords_NewHandle));
    mono_add_internal_call("TavikTests.NativeRecords::AnotherHandle",
                           reinterpret_cast<const void*>(&NativeRecords_AnotherHandle));
    mono_add_internal_call("TavikTests.NativeRecords::ScriptReferences",
                           reinterpret_cast<const void*>(&NativeRecords_ScriptReferences));
    mono_add_internal_call("TavikTests.NativeRecords::RunQueuedReleases",
                           reinterpret_cast<const void*>(&NativeRecords_RunQueuedReleases));
}

// Given in place of a filter: print the test classes, one a line, and run nothing.
constexpr const char* kListClasses = "--list-classes";
// The lines around the list: the start-up may print lines of its own before and after it.
constexpr const char* kClassListStart = "-- test classes --";
constexpr const char* kClassListEnd = "-- end of test classes --";

// The exception's type, message and trace as the runtime writes them; its type alone when that fails.
std::string ExceptionText(MonoObject* exception)
{
    MonoObject* failure = nullptr;
    MonoString* text = mono_object_to_string(exception, &failure);
    if (text != nullptr && failure == nullptr)
    {
        char* utf8 = mono_string_to_utf8(text);
        const std::string whole = utf8;
        mono_free(utf8);
        return whole;
    }
    MonoClass* klass = mono_object_get_class(exception);
    return std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass) +
           " (its text could not be read)";
}

int PrintClassList(MonoMethod* listClasses)
{
    MonoObject* exception = nullptr;
    MonoObject* names = mono_runtime_invoke(listClasses, nullptr, nullptr, &exception);
    if (exception != nullptr || names == nullptr)
    {
        std::fprintf(stderr, "TavikTests.TestRunner.ListClasses %s\n",
                     exception != nullptr ? ("threw " + ExceptionText(exception)).c_str() : "returned null");
        return 1;
    }
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(names));
    std::fflush(stdout);
    std::printf("%s\n%s\n%s\n", kClassListStart, text, kClassListEnd);
    mono_free(text);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: tavik_managed_test_host ASSEMBLY [FILTER | %s]\n", kListClasses);
        return 2;
    }
    const std::string assemblyPath = argv[1];
    const std::string filter = argc == 3 ? argv[2] : "";
    // What the code under test keeps (preferences, the device identifier) goes to a data folder of this run's.
    static const RunDataFolder dataFolder;
    setenv("XDG_DATA_HOME", dataFolder.path.c_str(), 1);

    EnsureClassesRegistered();
    if (!InstallAudio())
    {
        std::fprintf(stderr, "no loopback audio device could be opened\n");
        return 2;
    }
    // Closed on every way out of main, before the audio library's own exit.
    struct AudioCloser
    {
        ~AudioCloser() { UninstallAudio(); }
    } const closesAudio;
    Tavik::GameObject::InitializeMessageIdentifiers();
    // As graphics start-up does: the capability record, the shader globals (the GUI clip texture and
    // matrix live there), then the classes register their message handlers
    // again now that the messages are numbered (the first registration, before numbering, was ignored).
    gGraphicsCaps.InitGLES();
    Brisol::InitBrisol();
    Object::CallInitializeClass();
    MonoBehaviour::InitializeClass();
    InitializePhysicsClasses();
    Tavik::GameObject::InitializeMessageHandlers();
    RegisterDefaultTagsAndLayerMasks();
    InstallManagers();
    InstallPhysics();
    InstallPlayerAndBuildSettings();

    const std::string managed = TAVIK_MANAGED_DIR;
    if (!InitializeMonoFromMain(managed, managed, 0, nullptr))
    {
        std::fprintf(stderr, "the script runtime did not start\n");
        return 2;
    }
    // Set after start-up: the start-up sets the defaults, and the code under test is compiled later.
    if (const char* optimizations = std::getenv("TAVIK_MONO_OPTIMIZATIONS"))
        mono_set_defaults(0, mono_parse_default_optimizations(optimizations));
    File::SetCurrentDirectory(TAVIK_SOURCE_DIR);
    RegisterNativeScene();
    RegisterNativeShaders();
    RegisterNativeDevice();
    RegisterNativeAudio();
    RegisterNativePhysics();
    RegisterGameInputHost();
    RegisterNativeTextures();
    RegisterNativeGUI();
    RegisterNativeWeb();
    ExportTerrainService();
    InstallGraphicsManagers();
    // The player makes its surface and device before anything loads: textures made by the code under
    // test (the GUI's clip texture among them) reach the device as they would there.
    if (!OpenTestDevice())
    {
        std::fprintf(stderr, "no offscreen surface could be made\n");
        return 2;
    }
    MonoImage* engine = Load(gTavikEngineDLL);
    MonoImage* tests = Load(assemblyPath);
    if (engine == nullptr || tests == nullptr)
    {
        std::fprintf(stderr, "cannot load %s\n", engine == nullptr ? gTavikEngineDLL.c_str() : assemblyPath.c_str());
        return 2;
    }
    // The terrain service answers calls the engine assembly declares: their signatures must agree.
    for (const std::string& problem : VerifyInternalCalls(engine, GetTavikTerrainServiceInternalCallRegistry()))
    {
        if (problem.rfind("TavikEngine.", 0) == 0 && problem.find("that is not registered") == std::string::npos)
        {
            std::fprintf(stderr, "terrain service: %s\n", problem.c_str());
            return 2;
        }
    }
    // The test assembly's script classes are the level's scripts: tests add them as components.
    MonoManager& scripts = LoadScriptManager(assemblyPath, kTestsIdentifier);
    AddRuntimeScripts(scripts, kTestsIdentifier);
    // The engine's built-in skin script, which the player makes at start-up, so that skins can be made.
    scripts.AddRuntimeScript(
        PPtr<MonoScript>(NewBoundScript(scripts, "GUISkin", "Tavik Engine Special", "TavikEngine")));
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = &scripts;
    // The load's reports (managed classes this assembly does not define yet) are no test's.
    gLoggedReports.clear();

    MonoClass* runner = mono_class_from_name(tests, "TavikTests", "TestRunner");
    MonoMethod* runAll = runner != nullptr ? mono_class_get_method_from_name(runner, "RunAll", 1) : nullptr;
    MonoMethod* listClasses = runner != nullptr ? mono_class_get_method_from_name(runner, "ListClasses", 0) : nullptr;
    if (runAll == nullptr || listClasses == nullptr)
    {
        std::fprintf(stderr, "%s holds no TavikTests.TestRunner\n", assemblyPath.c_str());
        return 2;
    }
    if (filter == kListClasses)
        return PrintClassList(listClasses);
    void* arguments[] = {MonoStringNew(filter)};
    MonoObject* exception = nullptr;
    MonoObject* counts = mono_runtime_invoke(runAll, nullptr, arguments, &exception);
    if (exception != nullptr || counts == nullptr)
    {
        if (exception != nullptr)
            LogException(reinterpret_cast<MonoException*>(exception), nullptr, "The test runner failed: ");
        return 1;
    }
    MonoArray* array = reinterpret_cast<MonoArray*>(counts);
    const int passed = mono_array_get(array, int32_t, 0);
    const int failed = mono_array_get(array, int32_t, 1);
    std::fflush(stdout);
    std::printf("%d passed, %d failed\n", passed, failed);
    // The cached text layouts destroy their meshes through the instance-ID table, which static destruction
    // may already have taken down: they go while it stands.
    GetEngineServices().gui->FlushTextLayouts();
    return failed == 0 && passed > 0 ? 0 : 1;
}
