#include "Runtime/Misc/EngineServices.h"

#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderingServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceServices.h"
#include "Runtime/Graphics/RenderTextureServices.h"
#include "Runtime/Graphics/TextureServices.h"
#include "Runtime/Mono/MonoScriptHost.h"
#include "Runtime/Shaders/ShaderAssetServices.h"

namespace
{
struct TouchInputServicesNotBuilt final : TouchInputServices
{
    void InputInit() override {}
    void InputProcess() override {}
    void OnProcessTouchEvents(const TouchRecord*, int, const TouchRecord*, int) override {}
    void OnDidAccelerate(float, float, float, double) override {}
    void ResetInput() override {}
};

struct InputManagerServicesNotBuilt final : InputManagerServices
{
    void ProcessInput() override {}
    void InputEndFrame() override {}
    void SetKeyState(int, bool) override {}
    float GetMouseX() override { return 0.0f; }
    float GetMouseY() override { return 0.0f; }
};

struct ScreenServicesNotBuilt final : ScreenServices
{
    int GetScreenWidth() override { return 0; }
    int GetScreenHeight() override { return 0; }
    bool GetShowCursor() override { return true; }
    void SetShowCursor(bool) override {}
    void SetCursorInWindow(bool) override {}
};

struct PhysicsServicesNotBuilt final : PhysicsServices
{
    void ResetInterpolatedTransformPosition() override {}
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    void UpdateCharacterControllers() override {}
    void AwakeFromLevelLoad() override {}
    void RecreateScene() override {}
};

// Without the physics kit nothing is cooked and no physics mesh is made.
struct PhysicsCookingServicesNotBuilt final : PhysicsCookingServices
{
    bool CookConvexMesh(const CollisionMeshDescription&, std::vector<uint8_t>&) override { return false; }
    bool CookTriangleMesh(const CollisionMeshDescription&, std::vector<uint8_t>&) override { return false; }
    NxConvexMesh* CreateConvexMesh(const std::vector<uint8_t>&) override { return nullptr; }
    NxTriangleMesh* CreateTriangleMesh(const std::vector<uint8_t>&) override { return nullptr; }
    void ReleaseConvexMesh(NxConvexMesh&) override {}
    void ReleaseTriangleMesh(NxTriangleMesh&) override {}
};

struct GUIServicesNotBuilt final : GUIServices
{
    void SendQueuedEvents() override {}
    void Repaint() override {}
    void GarbageCollectTextLayouts() override {}
    void FlushTextLayouts() override {}
};

struct ParticleServicesNotBuilt final : ParticleServices
{
    void UpdateAllParticleSystems() override {}
    void SetEmitterMesh(Tavik::Component&, int32_t) override {}
    int32_t GetEmitterMesh(Tavik::Component&) override { return 0; }
};

// Without the halo and flare managers no entry is made, so lights keep handle 0.
struct LightEffectServicesNotBuilt final : LightEffectServices
{
    int AddHalo() override { return 0; }
    void UpdateHalo(int, const Vector3f&, const ColorRGBA32&, float, uint32_t) override {}
    void DeleteHalo(int) override {}
    int AddFlare() override { return 0; }
    void UpdateFlare(int, Object*, const Vector3f&, bool, float, uint32_t, const ColorRGBAf&) override {}
    void DeleteFlare(int) override {}
};

struct AnimationServicesNotBuilt final : AnimationServices
{
    void Update() override {}
    void SetUseVisibilityCulling(Tavik::Component&) override {}
    void SetVisible(Tavik::Component&, bool) override {}
};

struct AudioServicesNotBuilt final : AudioServices
{
    void FixedUpdate() override {}
    void Update() override {}
};

// Without a time manager no fixed step ever becomes due.
struct TimeServicesNotBuilt final : TimeServices
{
    void Update() override {}
    bool StepFixedTime() override { return false; }
    void ResetTime() override {}
};

struct DelayedCallServicesNotBuilt final : DelayedCallServices
{
    void Update(int) override {}
};

struct BehaviourServicesNotBuilt final : BehaviourServices
{
    void FixedUpdateBehaviours() override {}
    void UpdateBehaviours() override {}
    void LateUpdateBehaviours() override {}
    void UpdateUpdateManager() override {}
};

struct LevelLoadServicesNotBuilt final : LevelLoadServices
{
    void ResetLevelLoadRequest() override {}
    void LoadLevelIfWanted() override {}
};

TouchInputServicesNotBuilt gTouchInputNotBuilt;
InputManagerServicesNotBuilt gInputManagerNotBuilt;
ScreenServicesNotBuilt gScreenNotBuilt;
PhysicsServicesNotBuilt gPhysicsNotBuilt;
GUIServicesNotBuilt gGUINotBuilt;
ParticleServicesNotBuilt gParticlesNotBuilt;
AnimationServicesNotBuilt gAnimationNotBuilt;
AudioServicesNotBuilt gAudioNotBuilt;
TimeServicesNotBuilt gTimeNotBuilt;
DelayedCallServicesNotBuilt gDelayedCallsNotBuilt;
BehaviourServicesNotBuilt gBehavioursNotBuilt;
LevelLoadServicesNotBuilt gLevelLoadNotBuilt;
PhysicsCookingServicesNotBuilt gPhysicsCookingNotBuilt;
LightEffectServicesNotBuilt gLightEffectsNotBuilt;

EngineServices NotBuiltServices()
{
    EngineServices services;
    services.graphics = &GetGfxDeviceServices();
    services.rendering = &GetRenderingServices();
    services.scriptHost = &GetScriptHostServices();
    services.touchInput = &gTouchInputNotBuilt;
    services.inputManager = &gInputManagerNotBuilt;
    services.screen = &gScreenNotBuilt;
    services.physics = &gPhysicsNotBuilt;
    services.gui = &gGUINotBuilt;
    services.particles = &gParticlesNotBuilt;
    services.animation = &gAnimationNotBuilt;
    services.audio = &gAudioNotBuilt;
    services.time = &gTimeNotBuilt;
    services.delayedCalls = &gDelayedCallsNotBuilt;
    services.behaviours = &gBehavioursNotBuilt;
    services.levelLoad = &gLevelLoadNotBuilt;
    services.shaders = &GetShaderAssetServices();
    services.scriptComponents = &GetScriptComponentServices();
    services.textures = &GetTextureServices();
    services.renderTextures = &GetRenderTextureServices();
    services.meshRenderers = &GetMeshRendererServices();
    services.physicsCooking = &gPhysicsCookingNotBuilt;
    services.lightEffects = &gLightEffectsNotBuilt;
    return services;
}

EngineServices gEngineServices = NotBuiltServices();
} // namespace

EngineServices& GetEngineServices()
{
    return gEngineServices;
}

void ResetEngineServicesToNotBuilt()
{
    gEngineServices = NotBuiltServices();
}
