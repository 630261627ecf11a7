#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Viewport.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

class Cubemap;
class Shader;
struct CameraRenderOldState;
struct SceneSlot;
namespace Tavik
{
class Material;
}

// Background modes of m_ClearFlags.
enum CameraClearMode
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepthOnly = 3,
    kCameraClearNothing = 4,
};

// The component that looks at the scene: view parameters, cached matrices, viewport rectangles and
// the conversions between world, viewport and screen space. It files itself with the render manager.
class Camera : public TransferRedirects<Camera, Behaviour>
{
public:
    using Super = Behaviour;

    explicit Camera(ObjectCreationMode mode);
    ~Camera() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Finds the renderers in view with the camera's culler (a disabled camera only when forced).
    void DoCull(bool force, const Vector3f& viewerPosition, bool useVisibility);
    // Render flags: 1 draws the post and last layers even when disabled, 2 sets the render target and
    // viewport, 4 (set-up only) prepares the image filters.
    virtual void RenderCamera(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    void DoSetup(int renderFlags);
    // Publishes the camera's matrices, time, projection and depth-buffer values to shaders.
    void SetCameraShaderProps();
    void DoRenderPreLayers(Shader* replacementShader, const std::string& replacementTag);
    void DoRenderPostLayers(Shader* replacementShader, const std::string& replacementTag);
    void DoRenderLastLayers(Shader* replacementShader, const std::string& replacementTag);
    void DoRender(bool explicitReplacement, Shader* replacementShader, const std::string& replacementTag);
    void DoClear(bool clearColor, bool clearDepth);
    // By the background mode.
    void DoClear();
    // Script-driven rendering. Setup makes the camera current and sets it up for drawing; a render
    // now culls (even when disabled) and draws, and with restore choice 0 puts the previous render
    // state back; the cube renders draw the faces of the mask (bit i: face i) into a cube map.
    void StandaloneSetup();
    void StandaloneRender(int restoreChoice, Shader* replacementShader, const std::string& replacementTag);
    bool StandaloneRenderToCubemap(Cubemap* cubemap, int faceMask);
    bool StandaloneRenderToCubemap(RenderTexture* texture, int faceMask);
    // Resets an implicit aspect from the new pixel rectangle.
    virtual void WindowSizeHasChanged();
    // The rectangle the normalized viewport is relative to: the render manager's window.
    virtual Rectf GetParentViewSize() const;

    // View parameters.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farClip);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    float GetDepth() const { return m_Depth; }
    // Re-files an active, enabled camera so the render manager re-sorts it.
    void SetDepth(float depth);

    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    // Clamped to the unit square.
    void SetNormalizedViewportRect(const Rectf& rect);
    // A pixel rectangle of the parent view (the target texture, else the window).
    void SetScreenViewportRect(const Rectf& pixels);

    // The render texture the target reference resolves to, null for the screen.
    RenderTexture* GetTargetTexture() const { return m_TargetTexture; }
    // Moves a filed camera between the screen and the off-screen cameras.
    void SetTargetTexture(RenderTexture* texture);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }

    PPtr<Shader> GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    void ResetReplacementShader();

    // Matrices, rebuilt on read while dirty and implicit.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    void GetImplicitProjectionMatrix(Matrix4x4f& matrix) const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    // The transform moved: the view matrices follow on their next read.
    void TransformChanged();

    Vector3f GetPosition() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // Per layer: 0 when the layer uses the far plane, else its cull distance minus the far plane.
    void GetRelativeCullDistances(float distances[32]) const;
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]) { std::copy(distances, distances + 32, m_LayerCullDistances); }

    // Pixel rectangles: the normalized viewport on the parent, clamped to it.
    Rectf GetScreenViewportRect() const;
    // An image-filter source texture's full size while rendering into one, else the screen viewport.
    Rectf GetRenderRectangle() const;

    // Conversions between world, viewport (0..1) and screen (pixels) space.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* succeeded = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    struct Ray
    {
        Vector3f origin;
        Vector3f direction;
    };
    Ray ScreenPointToRay(float x, float y) const;
    Ray ViewportPointToRay(float x, float y) const;
    float CalculateFarPlaneWorldSpaceLength() const;

    // The render layers of the game object (duplicates allowed; not owned).
    void AddRenderable(CameraRenderable* renderable) { m_Renderables.push_back(renderable); }
    // Erases the first equal entry.
    void RemoveRenderable(CameraRenderable* renderable);
    const std::vector<CameraRenderable*>& GetRenderables() const { return m_Renderables; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    // The enabled Skybox component's material, else the render settings' sky; may be null.
    Tavik::Material* GetSkyboxMaterial() const;
    // The slots of the renderers the last cull found visible.
    const std::vector<SceneSlot*>& GetVisibleSlots() const { return m_VisibleSlots; }
    Tavik::Culler& GetCuller() { return m_Culler; }
    // One-frame renderers only this camera draws; the camera owns them and empties the list after
    // each render.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    // Copies the view of another camera (transform, layer, parameters, matrices), not its lists.
    void CopyFrom(const Camera& other);
    // Replaces an old bit-mask clear mode with a background mode.
    void HandleClearFlagsBackwardsCompatibility();

    static int GetClassIDStatic() { return 20; }
    static const char* GetTypeString() { return "Camera"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // A camera with an empty viewport or an impossible clip range neither culls nor renders.
    bool IsSkipped() const;
    void MarkProjectionDirty();
    template <class TransferFunction>
    void TransferOldFormat(TransferFunction& transfer);
    void SetFromViewport(const Viewport& viewport);
    // The cube renders' common steps: current, the target, a 90-degree square projection and the
    // translation to the camera; then implicit matrices, the old target and the saved state again.
    void BeginCubemapRender(RenderTexture* target, Matrix4x4f& translation);
    void EndCubemapRender(const PPtr<RenderTexture>& savedTarget, CameraRenderOldState& state);
    // At the origin, sized as the target texture, else as the parent view.
    Rectf GetParentRect() const;
    // The viewport of the conversions: the screen rectangle rounded to whole pixels.
    void GetConversionViewport(int viewport[4]) const;

    ImageFilters m_ImageFilters;
    RetainedRenderQueue* m_RenderQueue = nullptr;
    std::vector<SceneSlot*> m_VisibleSlots;
    IntermediateRenderers m_IntermediateRenderers;
    // Declared after the list it fills, so that it is destroyed (and flushes) first.
    Tavik::Culler m_Culler;
    uint32_t m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    std::vector<CameraRenderable*> m_Renderables;
    BitField m_CullingMask{0xFFFFFFFFu};
    float m_Depth = 0.0F;
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_LastPosition{0, 0, 0};
    float m_OrthographicSize = 100.0F;
    float m_FieldOfView = 60.0F;
    float m_NearClip = 0.3F;
    float m_FarClip = 1000.0F;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0F;
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    PPtr<RenderTexture> m_TargetTexture;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    int m_CurrentCubemapFace = -1;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
};

// The render state an on-demand render saves and restores.
struct CameraRenderOldState
{
    PPtr<Tavik::Material> material;
    PPtr<Shader> shader;
    int subShaderIndex = 0;
    int passIndex = 0;
    int viewport[4] = {};
    PPtr<Camera> camera;
    PPtr<RenderTexture> renderTexture;
};

void StoreRenderState(CameraRenderOldState& state);
void RestoreRenderState(CameraRenderOldState& state);

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsCurrentVersion())
        {
            TransferOldFormat(transfer);
            return;
        }
    }
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    // A byte of its own, so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t orthographic = m_Orthographic ? 1 : 0;
    transfer.TransferWithTypeString(orthographic, "orthographic", "bool");
    if (transfer.IsReading())
        m_Orthographic = orthographic != 0;
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
}

// Stored versions before 2 keep the projection in a viewport record.
template <class TransferFunction>
void Camera::TransferOldFormat(TransferFunction& transfer)
{
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    Viewport viewport;
    transfer.Transfer(viewport, "m_Viewport");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    SetFromViewport(viewport);
}

// What a background mode clears: solid colour both, depth only the depth, any other mode nothing.
void CalcClearFlagsFromBackgroundMode(uint32_t mode, bool& clearColor, bool& clearDepth);

// "OnPreCull", sent to the camera's game object before each cull.
extern MessageIdentifier kPreCull;
// "OnPreRender" and "OnPostRender", around the drawing of the camera's scene.
extern MessageIdentifier kPreRender;
extern MessageIdentifier kPostRender;

void ForceInclude_Camera();
