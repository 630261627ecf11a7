/*
 * Holds the one process-wide table of subsystem service pointers that the player loop and start-up
 * reach through GetEngineServices. StartUpServices fills each slot from its subsystem's own
 * accessor. The global table is built from it when this file's globals are initialized, and
 * ResetEngineServicesToStartUp rebuilds it the same way, overwriting any slot a test replaced.
 * Every caller gets a reference to the same table, so a slot assigned through it stays in effect
 * for all later callers until the next reset.
 */
#include "Runtime/Misc/EngineServices.h"

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioSlot.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/LightEffects.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderingServices.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Runtime/Filters/Particles/ParticleSlot.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceServices.h"
#include "Runtime/Graphics/RenderTextureServices.h"
#include "Runtime/Graphics/TextureServices.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoScriptHost.h"
#include "Runtime/Shaders/ShaderAssetServices.h"

namespace
{
// Every slot is served by its own subsystem from start-up; tests swap single slots for doubles.
EngineServices StartUpServices()
{
    // EngineServices has no member initializers, so every pointer field has to be assigned below;
    // a slot left out here would stay indeterminate.
    EngineServices services;
    services.graphics = &GetGfxDeviceServices();
    services.rendering = &GetRenderingServices();
    services.scriptHost = &GetScriptHostServices();
    services.touchInput = &GetTouchInputServices();
    services.inputManager = &GetInputManagerServices();
    services.screen = &GetScreenManagerServices();
    services.physics = &GetPhysicsManagerServices();
    services.gui = &GetGUIServices();
    services.particles = &GetParticleServices();
    services.animation = &GetAnimationServices();
    services.audio = &GetAudioSlotServices();
    services.time = &GetTimeManagerServices();
    services.delayedCalls = &GetDelayedCallManagerServices();
    services.behaviours = &GetBehaviourManagerServices();
    services.levelLoad = &GetLevelLoadingServices();
    services.shaders = &GetShaderAssetServices();
    services.scriptComponents = &GetScriptComponentServices();
    services.textures = &GetTextureServices();
    services.renderTextures = &GetRenderTextureServices();
    services.meshRenderers = &GetMeshRendererServices();
    services.physicsCooking = &GetKitCookingServices();
    services.lightEffects = &GetLightEffectServices();
    return services;
}

// Built during dynamic initialization of this file's globals, so every Get...Services accessor
// above runs before main.
EngineServices gEngineServices = StartUpServices();
} // namespace

// A reference rather than a copy, so slots swapped by callers stay swapped for everyone else.
EngineServices& GetEngineServices()
{
    return gEngineServices;
}

void ResetEngineServicesToStartUp()
{
    // Whole-struct assignment replaces all slots at once; the replaced objects are only no longer
    // pointed to, not deleted here.
    gEngineServices = StartUpServices();
}
