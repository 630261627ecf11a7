/*
 * Checks the order in which the player loop calls the engine's services. Each Recording struct
 * implements one service interface by appending a step name to a shared log, and returns fixed
 * values where the loop asks for something. The fixture installs these fakes into the global
 * EngineServices table before each test. The test runs one loop frame per case and compares the
 * log with an expected sequence built from the named fragments below.
 */
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// Its BeginFrame result can be set per case, so a test can see which steps the loop skips when a
// frame cannot begin.
struct RecordingGraphics final : GraphicsServices
{
    Log& log;
    // Defaults to true so that frames render unless a case turns this off.
    bool beginFrameResult = true;
    explicit RecordingGraphics(Log& l) : log(l) {}
    void InitGLESCaps() override { log.push_back("InitGLESCaps"); }
    bool CreateDevice() override { return true; }
    bool BeginFrame() override
    {
        log.push_back("BeginFrame");
        return beginFrameResult;
    }
    void EndFrame() override { log.push_back("EndFrame"); }
    void PresentFrame() override { log.push_back("PresentFrame"); }
    void ResetFrameStats() override { log.push_back("ResetFrame"); }
    // Always 0, so no frame-time value depends on the clock.
    long long GetFrameDrawTime() override { return 0; }
    void InvalidateState() override {}
};

struct RecordingRenderTextures final : RenderTextureServices
{
    Log& log;
    explicit RecordingRenderTextures(Log& l) : log(l) {}
    void GarbageCollectRenderBuffers() override { log.push_back("RenderBufferGC"); }
    void ReleaseAllRenderTextures() override {}
};

struct RecordingRendering final : RenderingServices
{
    Log& log;
    explicit RecordingRendering(Log& l) : log(l) {}
    void RenderCameras() override { log.push_back("RenderCameras"); }
    void UpdateAllRenderers() override { log.push_back("UpdateAllRenderers"); }
    void UpdateAllSkinnedMeshes() override { log.push_back("UpdateAllSkinnedMeshes"); }
    void ClearIntermediateRenderers() override { log.push_back("ClearIntermediateRenderers"); }
    void UpdateCaptureScreenshot() override { log.push_back("UpdateCaptureScreenshot"); }
    void FlushCullers() override {}
    void SetRender2TextureRequired(bool) override {}
};

struct RecordingInput final : InputManagerServices
{
    Log& log;
    explicit RecordingInput(Log& l) : log(l) {}
    void ProcessInput() override { log.push_back("ProcessInput"); }
    void InputEndFrame() override { log.push_back("InputEndFrame"); }
    void SetKeyState(int, bool) override {}
    // Fixed at (10, 20) on a 320 by 480 screen; with these values the expected logs contain
    // "MouseInWindow".
    float GetMouseX() override { return 10.0f; }
    float GetMouseY() override { return 20.0f; }
};

struct RecordingScreen final : ScreenServices
{
    Log& log;
    explicit RecordingScreen(Log& l) : log(l) {}
    int GetScreenWidth() override { return 320; }
    int GetScreenHeight() override { return 480; }
    bool GetShowCursor() override { return true; }
    void SetShowCursor(bool) override { log.push_back("SetShowCursor"); }
    void SetCursorInWindow(bool inside) override { log.push_back(inside ? "MouseInWindow" : "MouseOutside"); }
};

struct RecordingPhysics final : PhysicsServices
{
    Log& log;
    explicit RecordingPhysics(Log& l) : log(l) {}
    bool IsLoaded() override { return true; }
    void ResetInterpolatedTransformPosition() override { log.push_back("ResetInterpolation"); }
    void FixedUpdate() override { log.push_back("PhysicsFixedUpdate"); }
    void DynamicUpdate() override { log.push_back("PhysicsDynamicUpdate"); }
    void UpdateCharacterControllers() override { log.push_back("UpdateControllers"); }
    void AwakeFromLevelLoad() override {}
    void RecreateScene() override {}
};

struct RecordingGUI final : GUIServices
{
    Log& log;
    explicit RecordingGUI(Log& l) : log(l) {}
    void SendQueuedEvents() override { log.push_back("SendQueuedEvents"); }
    void Repaint() override { log.push_back("GUIRepaint"); }
    void GarbageCollectTextLayouts() override { log.push_back("TextLayoutGC"); }
    void FlushTextLayouts() override {}
    void QueueEvent(const InputEvent&) override {}
    void AddGUIScript(int32_t) override {}
    void RemoveGUIScript(int32_t) override {}
};

struct RecordingParticles final : ParticleServices
{
    Log& log;
    explicit RecordingParticles(Log& l) : log(l) {}
    void UpdateAllParticleSystems() override { log.push_back("Particles"); }
    void SetEmitterMesh(Tavik::Component&, int32_t) override {}
    int32_t GetEmitterMesh(Tavik::Component&) override { return 0; }
};

struct RecordingAnimation final : AnimationServices
{
    Log& log;
    explicit RecordingAnimation(Log& l) : log(l) {}
    void Update() override { log.push_back("Animation"); }
    void SetUseVisibilityCulling(const PPtr<Animation>&) override {}
    void SetVisible(const PPtr<Animation>&, bool) override {}
};

struct RecordingAudio final : AudioServices
{
    Log& log;
    explicit RecordingAudio(Log& l) : log(l) {}
    void FixedUpdate() override { log.push_back("AudioFixedUpdate"); }
    void Update() override { log.push_back("AudioUpdate"); }
};

struct RecordingTime final : TimeServices
{
    Log& log;
    // Counts how many more times StepFixedTime answers true. For example, with 2 it returns true,
    // true and then false, so the loop runs two fixed steps. It only counts down, so a test must
    // set it again for each frame that should take steps.
    int fixedStepsDue = 0;
    explicit RecordingTime(Log& l) : log(l) {}
    void Update() override { log.push_back("TimeUpdate"); }
    // Logs nothing, so the expected sequences show only the work done inside each fixed step and
    // never the step queries.
    bool StepFixedTime() override
    {
        if (fixedStepsDue == 0)
            return false;
        --fixedStepsDue;
        return true;
    }
    void ResetTime() override { log.push_back("ResetTime"); }
};

struct RecordingDelayedCalls final : DelayedCallServices
{
    Log& log;
    explicit RecordingDelayedCalls(Log& l) : log(l) {}
    // The mask is part of the entry, so calls with different masks (4, 1, 2, 32) can be told apart
    // in the expected logs.
    void Update(int mask) override { log.push_back("DelayedCalls" + std::to_string(mask)); }
};

struct RecordingBehaviours final : BehaviourServices
{
    Log& log;
    explicit RecordingBehaviours(Log& l) : log(l) {}
    void FixedUpdateBehaviours() override { log.push_back("FixedUpdate"); }
    void UpdateBehaviours() override { log.push_back("Update"); }
    void LateUpdateBehaviours() override { log.push_back("LateUpdate"); }
    void UpdateUpdateManager() override { log.push_back("UpdateManager"); }
};

struct RecordingLevelLoad final : LevelLoadServices
{
    Log& log;
    explicit RecordingLevelLoad(Log& l) : log(l) {}
    void ResetLevelLoadRequest() override { log.push_back("ResetLevelLoadRequest"); }
    void LoadLevelIfWanted() override { log.push_back("LoadLevelIfWanted"); }
};

// Every fake shares the single log member, so one vector holds the calls of all services in the
// order they happened.
class PlayerLoopTest : public testing::Test
{
protected:
    ScopedEngineServices savedServices;
    Log log;
    RecordingGraphics graphics{log};
    RecordingRenderTextures renderTextures{log};
    RecordingRendering rendering{log};
    RecordingInput input{log};
    RecordingScreen screen{log};
    RecordingPhysics physics{log};
    RecordingGUI gui{log};
    RecordingParticles particles{log};
    RecordingAnimation animation{log};
    RecordingAudio audio{log};
    RecordingTime time{log};
    RecordingDelayedCalls delayedCalls{log};
    RecordingBehaviours behaviours{log};
    RecordingLevelLoad levelLoad{log};

    // Installs the fakes into the global table before the loop state is reset, so no frame can
    // reach the services that were there before.
    void SetUp() override
    {
        EngineServices& services = GetEngineServices();
        services.graphics = &graphics;
        services.renderTextures = &renderTextures;
        services.rendering = &rendering;
        services.inputManager = &input;
        services.screen = &screen;
        services.physics = &physics;
        services.gui = &gui;
        services.particles = &particles;
        services.animation = &animation;
        services.audio = &audio;
        services.time = &time;
        services.delayedCalls = &delayedCalls;
        services.behaviours = &behaviours;
        services.levelLoad = &levelLoad;
        ResetPlayerLoopState();
    }

    // Clears the loop state so that later tests start again from a first frame.
    void TearDown() override
    {
        ResetPlayerLoopState();
    }
};

// The steps of every frame, in order, from BeginFrame through the processing of input and the
// delayed calls with mask 4.
const Log kFrameStart = {"BeginFrame", "TimeUpdate", "LoadLevelIfWanted", "RenderBufferGC", "TextLayoutGC",
                         "ProcessInput", "DelayedCalls4"};
// One fixed step. A case that takes n steps lists this fragment n times, after a single
// "ResetInterpolation".
const Log kFixedStep = {"AudioFixedUpdate", "FixedUpdate", "Animation", "PhysicsFixedUpdate", "DelayedCalls1"};
// Runs after any fixed steps. "Animation" and "DelayedCalls2" each appear twice here: once after
// Update and once after LateUpdate.
const Log kAfterFixedSteps = {"PhysicsDynamicUpdate", "SendQueuedEvents", "Update", "DelayedCalls2", "Animation",
                              "UpdateControllers", "LateUpdate", "DelayedCalls2", "AudioUpdate", "Particles",
                              "UpdateAllRenderers", "UpdateAllSkinnedMeshes", "UpdateManager"};
// Present only when the frame renders and BeginFrame succeeded.
const Log kRender = {"RenderCameras", "GUIRepaint", "DelayedCalls32", "ClearIntermediateRenderers"};
const Log kFrameEnd = {"UpdateCaptureScreenshot", "EndFrame", "InputEndFrame"};
// Logged before everything else, and only in frames that render.
const Log kMouse = {"MouseInWindow", "SetShowCursor"};
// The previous frame's presentation. It is missing from first frames. A frame that does not render
// still logs "ResetFrame" but not "PresentFrame".
const Log kPresent = {"PresentFrame", "ResetFrame"};

// Concatenates the parts in order and keeps duplicates, so a fragment can be repeated to stand for
// repeated steps.
Log Join(std::initializer_list<Log> parts)
{
    Log joined;
    for (const Log& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// One frame scenario: whether it is the loop's first frame, the fixed steps due, the noRender
// argument, the BeginFrame result, and the full log expected.
struct LoopCase
{
    const char* name;
    bool firstFrame;
    int fixedSteps;
    bool noRender;
    bool beginFrameResult;
    Log expected;
};

TEST_F(PlayerLoopTest, RunsEveryStepInOrder)
{
    // A failed BeginFrame drops only the render fragment: the frame-end steps, EndFrame included,
    // still run.
    const LoopCase cases[] = {
        {"first frame presents nothing", true, 0, false, true,
         Join({kMouse, kFrameStart, kAfterFixedSteps, kRender, kFrameEnd})},
        {"later frame presents the previous one", false, 0, false, true,
         Join({kMouse, kPresent, kFrameStart, kAfterFixedSteps, kRender, kFrameEnd})},
        {"one fixed step", false, 1, false, true,
         Join({kMouse, kPresent, kFrameStart, {"ResetInterpolation"}, kFixedStep, kAfterFixedSteps, kRender,
               kFrameEnd})},
        {"two fixed steps reset interpolation once", false, 2, false, true,
         Join({kMouse, kPresent, kFrameStart, {"ResetInterpolation"}, kFixedStep, kFixedStep, kAfterFixedSteps,
               kRender, kFrameEnd})},
        {"no render skips mouse, present and rendering", false, 1, true, true,
         Join({{"ResetFrame"}, kFrameStart, {"ResetInterpolation"}, kFixedStep, kAfterFixedSteps, kFrameEnd})},
        {"first frame without rendering", true, 0, true, true, Join({kFrameStart, kAfterFixedSteps, kFrameEnd})},
        {"a frame that cannot begin skips rendering", false, 0, false, false,
         Join({kMouse, kPresent, kFrameStart, kAfterFixedSteps, kFrameEnd})},
    };
    for (const LoopCase& c : cases)
    {
        // Each case starts from a fresh loop, so whether it counts as a first frame depends only
        // on firstFrame.
        ResetPlayerLoopState();
        // A priming frame, run without rendering, moves the loop past its first frame. Its log
        // entries are cleared below.
        if (!c.firstFrame)
            PlayerLoop(true);
        log.clear();
        // Set after the priming frame so that frame cannot use up the case's steps. Both values
        // are set on every case, so values from an earlier case never carry over.
        time.fixedStepsDue = c.fixedSteps;
        graphics.beginFrameResult = c.beginFrameResult;
        // Each frame here is expected to return true, whatever the case; the case name is printed
        // with any mismatch in the log.
        EXPECT_TRUE(PlayerLoop(c.noRender));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

} // namespace
