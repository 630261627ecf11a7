/*
 * Checks the engine-service table in two ways. After start-up, every slot listed in BuiltSlots
 * must point at the implementation its subsystem's accessor returns. After a test has written
 * doubles into some slots, ResetEngineServicesToStartUp must put those implementations back.
 * BuiltSlots pairs each slot's held pointer with the accessor's address, and ExpectStartUpTable
 * compares the pairs by address. The start-up test also checks that, once the message handlers are
 * rebuilt, the script component class has a callback for the level-loaded message.
 */
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/LightEffects.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderingServices.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Runtime/Filters/Particles/ParticleSlot.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceServices.h"
#include "Runtime/Graphics/RenderTextureServices.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/TextureServices.h"
#include "Runtime/Audio/AudioSlot.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptHost.h"
#include "Runtime/Shaders/ShaderAssetServices.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One checked slot: name labels a failing expectation, held is what the table holds, and real is
// the accessor's result. Both pointers are const void*, so slots of different service types fit in
// one list.
struct BuiltSlot
{
    const char* name;
    const void* held;
    const void* real;
};

// Every slot whose subsystem is built, with the implementation that subsystem serves it with.
std::vector<BuiltSlot> BuiltSlots(const EngineServices& services)
{
    // A slot that is not in this list is never compared by either test.
    return {
        {"graphics", services.graphics, &GetGfxDeviceServices()},
        {"rendering", services.rendering, &GetRenderingServices()},
        {"scriptHost", services.scriptHost, &GetScriptHostServices()},
        {"touchInput", services.touchInput, &GetTouchInputServices()},
        {"inputManager", services.inputManager, &GetInputManagerServices()},
        {"screen", services.screen, &GetScreenManagerServices()},
        {"time", services.time, &GetTimeManagerServices()},
        {"delayedCalls", services.delayedCalls, &GetDelayedCallManagerServices()},
        {"behaviours", services.behaviours, &GetBehaviourManagerServices()},
        {"levelLoad", services.levelLoad, &GetLevelLoadingServices()},
        {"shaders", services.shaders, &GetShaderAssetServices()},
        {"scriptComponents", services.scriptComponents, &GetScriptComponentServices()},
        {"textures", services.textures, &GetTextureServices()},
        {"renderTextures", services.renderTextures, &GetRenderTextureServices()},
        {"meshRenderers", services.meshRenderers, &GetMeshRendererServices()},
        {"gui", services.gui, &GetGUIServices()},
        {"audio", services.audio, &GetAudioSlotServices()},
        {"physics", services.physics, &GetPhysicsManagerServices()},
        {"particles", services.particles, &GetParticleServices()},
        {"lightEffects", services.lightEffects, &GetLightEffectServices()},
        {"physicsCooking", services.physicsCooking, &GetKitCookingServices()},
        {"animation", services.animation, &GetAnimationServices()},
    };
}

void ExpectStartUpTable(const EngineServices& services)
{
    for (const BuiltSlot& slot : BuiltSlots(services))
        EXPECT_EQ(slot.held, slot.real) << slot.name;
}

TEST(EngineServicesTest, AfterStartUpEveryBuiltSubsystemServesItsSlot)
{
    // Module initializers run first, then the engine is brought up without graphics and then with
    // graphics; the ASSERTs stop the test if either step reports failure.
    RunModuleInitializers();
    ASSERT_TRUE(InitializeEngineNoGraphics());
    ASSERT_TRUE(InitializeEngineGraphics(true));
    ExpectStartUpTable(GetEngineServices());

    // Script components receive the engine messages that are sent to scripts. Start-up ran once in
    // this process, maybe before other tests built the tables from handlers of their own.
    RebuildEngineMessageHandlers();
    const MessageHandler& messages = Tavik::GameObject::GetMessageHandler();
    // MessageNameToID gives -1 for a name it does not know, so the ASSERT stops the test before a
    // callback lookup with that ID.
    const int levelWasLoaded = messages.MessageNameToID("OnLevelWasLoaded");
    ASSERT_NE(levelWasLoaded, -1);
    EXPECT_TRUE(messages.HasMessageCallback(MonoBehaviour::GetClassIDStatic(), levelWasLoaded));
}

TEST(EngineServicesTest, ResettingPutsBackTheBuiltSubsystems)
{
    // Counts Update calls so the test can see that the swap took effect; its other methods do
    // nothing, and StepFixedTime reports no fixed step.
    struct RecordingTime final : TimeServices
    {
        void Update() override { ++updates; }
        bool StepFixedTime() override { return false; }
        void ResetTime() override {}
        int updates = 0;
    } recordingTime;
    struct QuietAudio final : AudioServices
    {
        void FixedUpdate() override {}
        void Update() override {}
    } recordingAudio;

    ScopedEngineServices saved;
    GetEngineServices().time = &recordingTime;
    GetEngineServices().audio = &recordingAudio;
    // Calling through the table reaches the local double, so the slot really changed before the
    // reset.
    GetEngineServices().time->Update();
    EXPECT_EQ(recordingTime.updates, 1) << "a test may swap in a recording double";

    // The reset must replace both swapped slots, time and audio, with the built implementations;
    // ExpectStartUpTable checks them along with every other listed slot.
    ResetEngineServicesToStartUp();
    ExpectStartUpTable(GetEngineServices());
}

} // namespace
