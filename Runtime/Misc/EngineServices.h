#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Animation;
class Object;
template <class T>
class PPtr;
struct MessageIdentifier;
struct ColorRGBA32;
struct ColorRGBAf;
struct Vector3f;
namespace Tavik
{
class Component;
}
namespace Brisol
{
class IntShader;
}
// Managed classes of the script runtime (its own type name).
typedef struct _MonoClass MonoClass;


// Operations that the player loop and start-up reach in subsystems that plug themselves in here.
// Every subsystem serves its slot from process start.

// The graphics device: made after the window surface, frames begun, ended and presented, statistics.
struct GraphicsServices
{
    virtual ~GraphicsServices() = default;
    virtual void InitGLESCaps() = 0;
    // Creates the device object after the window surface exists.
    virtual bool CreateDevice() = 0;
    virtual bool BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Presents the finished frame through PresentContextGLES.
    virtual void PresentFrame() = 0;
    virtual void ResetFrameStats() = 0;
    virtual long long GetFrameDrawTime() = 0;
    // After a level load: cached render state forgotten.
    virtual void InvalidateState() = 0;
};

// Global texture limits of the quality settings.
struct TextureServices
{
    virtual ~TextureServices() = default;
    virtual void SetAnisoLimit(int limit) = 0;
    virtual void SetMasterTextureLimit(int limit) = 0;
};

// Render textures and their buffers.
struct RenderTextureServices
{
    virtual ~RenderTextureServices() = default;
    virtual void GarbageCollectRenderBuffers() = 0;
    // After a level load.
    virtual void ReleaseAllRenderTextures() = 0;
};

// Shader assets and their lookup by name.
struct ShaderServices
{
    virtual ~ShaderServices() = default;
    // Creates the built-in default shader before any level loads.
    virtual void CreateDefaultShader() = 0;
    // The linked shader of that name, parsed on demand; null when there is none.
    virtual Brisol::IntShader* FindBrisolShader(const std::string& name) = 0;
};

// Cameras, renderers and screenshots.
struct RenderingServices
{
    virtual ~RenderingServices() = default;
    virtual void RenderCameras() = 0;
    virtual void UpdateAllRenderers() = 0;
    virtual void UpdateAllSkinnedMeshes() = 0;
    virtual void ClearIntermediateRenderers() = 0;
    virtual void UpdateCaptureScreenshot() = 0;
    // Before the world is destroyed.
    virtual void FlushCullers() = 0;
    // Level loading clears it before a scene loads.
    virtual void SetRender2TextureRequired(bool required) = 0;
};

// Mesh renderers (class 23).
struct MeshRendererServices
{
    virtual ~MeshRendererServices() = default;
    // The mesh of a mesh renderer, by instance ID (0 = none).
    virtual void SetRendererSharedMesh(Tavik::Component& meshRenderer, int32_t meshInstanceID) = 0;
    virtual int32_t GetRendererSharedMesh(Tavik::Component& meshRenderer) = 0;
};

// A shape that a character controller ran into, as the controller's scripts hear of it.
struct ControllerColliderHitRecord
{
    Object* controller = nullptr;
    // Null for a shape that belongs to no collider.
    Object* collider = nullptr;
    float point[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float moveDirection[3] = {0, 0, 0};
    float moveLength = 0;
};

// Script runtime.
struct ScriptHostServices
{
    virtual ~ScriptHostServices() = default;
    virtual bool InitializeMonoFromMain(const std::string& runtimeFolder, const std::string& dataFolder, int argc,
                                        const char** argv) = 0;
    virtual long long GetGCUsedSize() = 0;
    virtual long long GetGCHeapSize() = 0;
    // A full collection of the script runtime's garbage.
    virtual void CollectGarbage() = 0;
    // A new built-in script asset for the class (not yet bound to it).
    virtual Object* CreateBuiltinScript(const std::string& className, const std::string& assemblyName,
                                        bool isEditorScript) = 0;
    // The script runtime runs but the script manager has no engine assembly: no script can run.
    virtual bool IsEngineAssemblyMissing() = 0;
    // Carries out on the main thread the releases that managed finalizers queued since the last call.
    virtual void ReleaseFinalizedObjects() = 0;
    // Sends the message with a new managed hit record to the controller's game object; true when a
    // handler set the record's push flag. Without the runtime or the record's class nothing is sent.
    virtual bool SendControllerColliderHit(Tavik::Component& controller, const MessageIdentifier& message,
                                           const ControllerColliderHitRecord& hit) = 0;
};

// Script assets (class 115), script components (class 114) and managed classes, as adding and
// removing components uses them.
struct ScriptComponentServices
{
    virtual ~ScriptComponentServices() = default;
    // Script asset: -1 not compiled yet, 0 an attachable script class, 4 class not found, other
    // values not attachable.
    virtual int GetScriptType(Object& script) = 0;
    virtual bool IsEditorScript(Object& script) = 0;
    // The managed class the script asset is bound to, null when none.
    virtual MonoClass* GetScriptAssetClass(Object& script) = 0;
    // The script host's flag that scripts had compile errors.
    virtual bool HasCompileErrors() = 0;
    // The script asset whose class has that name, or is bound to that class; null when none.
    virtual Object* FindRuntimeScript(const std::string& className) = 0;
    virtual Object* FindRuntimeScript(MonoClass* klass) = 0;

    // Script component: assigns the script asset (null for none) and creates the managed instance.
    virtual void SetScript(Tavik::Component& behaviour, Object* script) = 0;
    // Runs the script's Awake once when its game object is active.
    virtual void SetupAwake(Tavik::Component& behaviour) = 0;
    virtual Object* GetScript(Tavik::Component& behaviour) = 0;
    // The script class, null when none.
    virtual MonoClass* GetScriptClass(Tavik::Component& behaviour) = 0;
    // The class of the managed instance, null when there is no instance.
    virtual MonoClass* GetInstanceClass(Tavik::Component& behaviour) = 0;

    // The managed class bound to a native class, null when none.
    virtual MonoClass* ClassIDToMonoClass(int classID) = 0;
    // The component types a script class declares as required; entries may be null.
    virtual std::vector<MonoClass*> GetRequiredComponents(MonoClass* scriptClass) = 0;
    virtual std::string GetClassName(MonoClass* klass) = 0;
    virtual std::string GetClassNamespace(MonoClass* klass) = 0;
    virtual bool IsAbstract(MonoClass* klass) = 0;
    // True when klass is parent or derives from it (interfaces count).
    virtual bool IsSubclassOf(MonoClass* klass, MonoClass* parent) = 0;
};

struct TouchRecord;

// Touches and the accelerometer.
struct TouchInputServices
{
    virtual ~TouchInputServices() = default;
    virtual void InputInit() = 0;
    virtual void InputProcess() = 0;
    virtual void OnProcessTouchEvents(const TouchRecord* touches, int touchCount, const TouchRecord* allTouches,
                                      int allTouchCount) = 0;
    virtual void OnDidAccelerate(float x, float y, float z, double timestamp) = 0;
    // Resets the input state after a level load.
    virtual void ResetInput() = 0;
};

// The input manager: named axes, key state and the mouse.
struct InputManagerServices
{
    virtual ~InputManagerServices() = default;
    virtual void ProcessInput() = 0;
    virtual void InputEndFrame() = 0;
    virtual void SetKeyState(int key, bool down) = 0;
    virtual float GetMouseX() = 0;
    virtual float GetMouseY() = 0;
};

// The screen and the cursor.
struct ScreenServices
{
    virtual ~ScreenServices() = default;
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;
    virtual bool GetShowCursor() = 0;
    virtual void SetShowCursor(bool show) = 0;
    virtual void SetCursorInWindow(bool inside) = 0;
};

struct PhysicsServices
{
    virtual ~PhysicsServices() = default;
    // The physics kit and its active scene exist; start-up cannot go on without them.
    virtual bool IsLoaded() = 0;
    virtual void ResetInterpolatedTransformPosition() = 0;
    virtual void FixedUpdate() = 0;
    virtual void DynamicUpdate() = 0;
    virtual void UpdateCharacterControllers() = 0;
    // The physics manager's AwakeFromLoad at the end of a level load that replaces the world.
    virtual void AwakeFromLevelLoad() = 0;
    // An empty scene after the world is destroyed, keeping the physics materials.
    virtual void RecreateScene() = 0;
};

class NxTriangleMesh;
class NxConvexMesh;

// A mesh's collision triangles as the physics kit cooks them.
struct CollisionMeshDescription
{
    uint32_t pointCount = 0;
    uint32_t triangleCount = 0;
    uint32_t pointStrideBytes = 0;
    uint32_t triangleStrideBytes = 0;
    // pointCount positions (three floats) and triangleCount triangles (three 32-bit indices).
    const void* points = nullptr;
    const void* triangles = nullptr;
    // 1 flips the normals; 4 (convex meshes) computes the convex hull.
    uint32_t flags = 0;
    // Triangle meshes only: no material indices, not a height field (axis 0xFF), and the edge
    // threshold below which edges count as convex.
    uint32_t materialIndexStride = 0;
    const void* materialIndices = nullptr;
    uint32_t heightFieldVerticalAxis = 0xFF;
    float heightFieldVerticalExtent = 0;
    float convexEdgeThreshold = 0.001F;
};

// Cooking of collision meshes and the physics SDK's mesh objects made from cooked data.
struct PhysicsCookingServices
{
    virtual ~PhysicsCookingServices() = default;
    // Appends the cooked data to the stream; false when nothing could be cooked.
    virtual bool CookConvexMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& stream) = 0;
    virtual bool CookTriangleMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& stream) = 0;
    // Null when the SDK refuses the data.
    virtual NxConvexMesh* CreateConvexMesh(const std::vector<uint8_t>& stream) = 0;
    virtual NxTriangleMesh* CreateTriangleMesh(const std::vector<uint8_t>& stream) = 0;
    virtual void ReleaseConvexMesh(NxConvexMesh& mesh) = 0;
    virtual void ReleaseTriangleMesh(NxTriangleMesh& mesh) = 0;
};

struct InputEvent;

struct GUIServices
{
    virtual ~GUIServices() = default;
    virtual void SendQueuedEvents() = 0;
    virtual void Repaint() = 0;
    // An event of the emulated mouse for the GUI's next dispatch.
    virtual void QueueEvent(const InputEvent& event) = 0;
    // Scripts with OnGUI join and leave the GUI (by instance ID), from its next dispatch on.
    virtual void AddGUIScript(int32_t scriptInstanceID) = 0;
    virtual void RemoveGUIScript(int32_t scriptInstanceID) = 0;
    virtual void GarbageCollectTextLayouts() = 0;
    // Drops every cached text layout (after a level load).
    virtual void FlushTextLayouts() = 0;
};

struct ParticleServices
{
    virtual ~ParticleServices() = default;
    virtual void UpdateAllParticleSystems() = 0;
    // The mesh of a mesh particle emitter (class 87), by instance ID (0 = none); setting marks the
    // emitter dirty.
    virtual void SetEmitterMesh(Tavik::Component& emitter, int32_t meshInstanceID) = 0;
    virtual int32_t GetEmitterMesh(Tavik::Component& emitter) = 0;
};

// The halo and lens-flare entries that lights keep (handles; 0 is no entry).
struct LightEffectServices
{
    virtual ~LightEffectServices() = default;
    // A new halo handle, 0 when no entry could be made.
    virtual int AddHalo() = 0;
    virtual void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                            uint32_t layerMask) = 0;
    virtual void DeleteHalo(int handle) = 0;
    virtual int AddFlare() = 0;
    // The flare asset, a world position or (directional) a world direction, brightness and colour.
    virtual void UpdateFlare(int handle, Object* flare, const Vector3f& positionOrDirection, bool directional,
                             float brightness, uint32_t layerMask, const ColorRGBAf& color) = 0;
    virtual void DeleteFlare(int handle) = 0;
};

struct AnimationServices
{
    virtual ~AnimationServices() = default;
    virtual void Update() = 0;
    // A referenced animation component, when it resolves: visibility culling switched on with no
    // visible renderer counted (nothing when already on), and the renderers that show it counting up
    // or down.
    virtual void SetUseVisibilityCulling(const PPtr<Animation>& animation) = 0;
    virtual void SetVisible(const PPtr<Animation>& animation, bool visible) = 0;
};

// The audio manager's updates: the listener and the sources follow their transforms.
struct AudioServices
{
    virtual ~AudioServices() = default;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
};

// Time manager.
struct TimeServices
{
    virtual ~TimeServices() = default;
    virtual void Update() = 0;
    // True while another fixed step is due; advances fixed time by one step.
    virtual bool StepFixedTime() = 0;
    virtual void ResetTime() = 0;
};

// The delayed-call queue.
struct DelayedCallServices
{
    virtual ~DelayedCallServices() = default;
    virtual void Update(int modeMask) = 0;
};

// The update lists of the behaviour managers.
struct BehaviourServices
{
    virtual ~BehaviourServices() = default;
    virtual void FixedUpdateBehaviours() = 0;
    virtual void UpdateBehaviours() = 0;
    virtual void LateUpdateBehaviours() = 0;
    virtual void UpdateUpdateManager() = 0;
};

// Level-load requests made by scripts, performed at the start of the next frame.
struct LevelLoadServices
{
    virtual ~LevelLoadServices() = default;
    virtual void ResetLevelLoadRequest() = 0;
    virtual void LoadLevelIfWanted() = 0;
};

struct EngineServices
{
    GraphicsServices* graphics;
    RenderingServices* rendering;
    ScriptHostServices* scriptHost;
    TouchInputServices* touchInput;
    InputManagerServices* inputManager;
    ScreenServices* screen;
    PhysicsServices* physics;
    GUIServices* gui;
    ParticleServices* particles;
    AnimationServices* animation;
    AudioServices* audio;
    TimeServices* time;
    DelayedCallServices* delayedCalls;
    BehaviourServices* behaviours;
    LevelLoadServices* levelLoad;
    ShaderServices* shaders;
    ScriptComponentServices* scriptComponents;
    TextureServices* textures;
    RenderTextureServices* renderTextures;
    MeshRendererServices* meshRenderers;
    PhysicsCookingServices* physicsCooking;
    LightEffectServices* lightEffects;
};

EngineServices& GetEngineServices();
// Puts every slot back as start-up fills it: each subsystem's own implementation.
void ResetEngineServicesToStartUp();
