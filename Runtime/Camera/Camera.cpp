/*
 * Implements the camera component. It holds the view parameters and caches the world-to-camera,
 * projection and world-to-clip matrices behind dirty flags: setters raise the flags, and the const
 * getters rebuild on demand unless a matrix was set explicitly. While active the camera is filed
 * with the render manager, and changes to depth or target texture re-file it by removing and
 * adding it again. DoCull fills m_VisibleSlots through the culler, and the point conversions
 * between world, screen and viewport space all go through the screen viewport rect and the cached
 * matrices.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <algorithm>

// Routes every serialization kind of a Camera to Camera's Transfer template.
template class TransferRedirects<Camera, Behaviour>;

// Filled by DeclareMessage during module initialization. kPreCull is sent from DoCull.
MessageIdentifier kPreCull;
MessageIdentifier kPreRender;
MessageIdentifier kPostRender;

namespace
{
// Registered for kTransformChanged in InitializeClass. It only raises the matrix dirty flags, so
// the rebuild is deferred to the next getter.
void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

// A disabled skybox is treated as absent.
const Skybox* FindEnabledSkybox(const Camera& camera)
{
    const Skybox* skybox = camera.QueryComponent<Skybox>();
    return skybox != nullptr && skybox->GetEnabled() ? skybox : nullptr;
}

Tavik::Material* GetRenderSettingsSkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}
} // namespace

Camera::Camera(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // Reserving space up front keeps the first culls from reallocating the slot list.
    m_VisibleSlots.reserve(200);
    // Paired with DeleteRetainedQueue in the destructor.
    m_RenderQueue = CreateRetainedQueue();
}

Camera::~Camera()
{
    // Destroyed without being deactivated first: leave no reference behind in the render manager.
    if (IsAddedToManager())
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveCamera(this);
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
    DeleteRetainedQueue(m_RenderQueue);
}

int Camera::GetClassID() const
{
    return GetClassIDStatic();
}

void Camera::Reset()
{
    Super::Reset();
    SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    // The alpha is kept along with the colour.
    m_BackGroundColor = ColorRGBAf(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F);
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_Orthographic = false;
    m_OrthographicSize = 100.0F;
    m_FieldOfView = 60.0F;
    m_Depth = 0.0F;
    m_Aspect = 1.0F;
    m_ClearFlags = kCameraClearSkybox;
    // All three caches are marked stale so the next getter rebuilds them from the defaults.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A loaded depth or target texture takes effect through re-filing.
    if ((mode & kDidLoadFromDisk) == 0 && IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
    // Loaded fields can change any of the three matrices.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    WindowSizeHasChanged();
    // Runs after the dirty flags are set, because it may read the skybox and orthographic state to
    // replace an out-of-range clear mode.
    HandleClearFlagsBackwardsCompatibility();
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    WindowSizeHasChanged();
    // Recorded when the camera is filed, so velocity starts from zero at its current position.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0F, 0.0F, 0.0F);
}

void Camera::RemoveFromManager()
{
    // Flushed before the manager lets go of the camera.
    m_Culler.Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

bool Camera::IsSkipped() const
{
    // Example: near 0.3 and far 0.3 skip the camera, as does a viewport narrower than 1e-5. A near
    // of 0 is allowed only for orthographic cameras.
    return m_NormalizedViewPortRect.width <= 1e-5F || m_NormalizedViewPortRect.height <= 1e-5F ||
           m_FarClip <= m_NearClip || (!m_Orthographic && m_NearClip <= 0.0F);
}

void Camera::DoCull(bool force, const Vector3f& viewerPosition, bool useVisibility)
{
    if (IsSkipped())
        return;
    // Stays locked across the pre-cull calls and the cull. Every return after this point unlocks
    // it.
    Tavik::Culler::SetLocked(true);
    if (RenderManager* manager = GetRenderManagerPtr())
        for (const auto& [queue, renderable] : manager->GetCameraRenderables())
            renderable->PreCull();
    MessageData none;
    // The ID is taken before the message because the camera object itself may be gone afterwards.
    const int32_t cameraID = GetInstanceID();
    SendMessageAny(kPreCull, none);
    // A pre-cull script may have destroyed this camera.
    if (!IsInstanceAlive(cameraID))
    {
        Tavik::Culler::SetLocked(false);
        return;
    }
    m_VisibleSlots.clear();
    // With force set, an inactive or disabled camera still culls.
    if ((IsActive() && GetEnabled()) || force)
    {
        float distances[32];
        // Per-layer distances are passed relative to the far clip.
        GetRelativeCullDistances(distances);
        m_Culler.Cull(viewerPosition, GetWorldToClipMatrix(), m_CullingMask.m_Bits, distances,
                      &m_IntermediateRenderers, &m_VisibleSlots, useVisibility);
    }
    Tavik::Culler::SetLocked(false);
}

void Camera::WindowSizeHasChanged()
{
    // An aspect set through SetAspect survives window size changes.
    if (m_ImplicitAspect)
        ResetAspect();
}

Rectf Camera::GetParentViewSize() const
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetWindowRect() : Rectf();
}

// World-to-clip depends on the projection, so both flags go up together.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionDirty();
}

void Camera::SetNear(float nearClip)
{
    m_NearClip = nearClip;
    MarkProjectionDirty();
}

void Camera::SetFar(float farClip)
{
    m_FarClip = farClip;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    // Makes the aspect explicit until ResetAspect is called.
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    // Example: a 1920x1080 viewport gives about 1.778.
    m_Aspect = rect.width / rect.height;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // Re-filing lets the manager see the new depth. An inactive camera just stores it.
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // The clamp keeps the rect inside the unit square before the implicit aspect is recomputed.
    m_NormalizedViewPortRect.Clamp(Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    WindowSizeHasChanged();
}

void Camera::SetScreenViewportRect(const Rectf& pixels)
{
    const Rectf parent = GetParentRect();
    const float width = parent.width;
    const float height = parent.height;
    // Example: a 800x600 parent with pixels (0,0,400,300) gives (0,0,0.5,0.5).
    SetNormalizedViewportRect(Rectf(pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height));
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    const PPtr<RenderTexture> target(texture);
    // An unchanged target returns before the object is marked dirty or re-filed.
    if (target == m_TargetTexture)
        return;
    m_TargetTexture = target;
    SetDirty();
    if (IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = PPtr<Shader>();
    m_ReplacementTag.clear();
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // A matrix set through SetWorldToCameraMatrix is never overwritten here, whatever the dirty
    // flag says.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        // The camera looks along the negative z axis of camera space.
        m_WorldToCameraMatrix.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        if (const Transform* transform = QueryComponent<Transform>())
            m_WorldToCameraMatrix *= transform->GetWorldToLocalMatrixNoScale();
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        GetImplicitProjectionMatrix(m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        // Calling both getters refreshes their caches first, so this product is never built from
        // stale parts.
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    // Rebuilt on every call, not cached.
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(GetWorldToCameraMatrix().GetPtr(), inverse.GetPtr());
    return inverse;
}

void Camera::GetImplicitProjectionMatrix(Matrix4x4f& matrix) const
{
    if (!m_Orthographic)
    {
        matrix.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        return;
    }
    const float halfHeight = m_OrthographicSize;
    // Example: size 5 and aspect 2 give x in -10..10 and y in -5..5.
    const float halfWidth = m_OrthographicSize * m_Aspect;
    matrix.SetOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, m_NearClip, m_FarClip);
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    // GetProjectionMatrix then ignores the dirty flag until ResetProjectionMatrix.
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    MarkProjectionDirty();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // Only world-to-clip is rebuilt from the explicit matrix; world-to-camera stays as given.
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

Vector3f Camera::GetPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
}

void Camera::GetRelativeCullDistances(float distances[32]) const
{
    for (int layer = 0; layer < 32; ++layer)
        distances[layer] = m_LayerCullDistances[layer] == 0.0F ? 0.0F : m_LayerCullDistances[layer] - m_FarClip;
}

Rectf Camera::GetParentRect() const
{
    // A target texture's size wins over the window rect. The origin is always (0,0).
    if (const RenderTexture* target = GetTargetTexture())
        return Rectf(0.0F, 0.0F, static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()));
    const Rectf parentView = GetParentViewSize();
    return Rectf(0.0F, 0.0F, parentView.width, parentView.height);
}

Rectf Camera::GetScreenViewportRect() const
{
    const Rectf parent = GetParentRect();
    // Example: a 800x600 parent and normalized (0.5,0,0.5,1) give (400,0,400,600), which is then
    // clamped to the parent.
    Rectf rect(parent.width * m_NormalizedViewPortRect.x, parent.height * m_NormalizedViewPortRect.y,
               parent.width * m_NormalizedViewPortRect.width, parent.height * m_NormalizedViewPortRect.height);
    rect.Clamp(parent);
    return rect;
}

Rectf Camera::GetRenderRectangle() const
{
    // While rendering into an image filter's source texture the whole texture is the picture.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0F, 0.0F, static_cast<float>(m_CurrentTargetTexture->GetWidth()),
                     static_cast<float>(m_CurrentTargetTexture->GetHeight()));
    return GetScreenViewportRect();
}

void Camera::GetConversionViewport(int viewport[4]) const
{
    RectfToViewport(GetScreenViewportRect(), viewport);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* succeeded) const
{
    int viewport[4];
    GetConversionViewport(viewport);
    Vector3f screen;
    const bool projected = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, screen);
    // succeeded is optional; pass null to ignore the projection result.
    if (succeeded != nullptr)
        *succeeded = projected;
    return screen;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

namespace
{
// False when the clip matrix has no inverse or the point cannot be unprojected.
bool UnProjectThrough(const Camera& camera, const Vector3f& point, Vector3f& world)
{
    // The clip matrix is inverted on every call.
    int viewport[4];
    RectfToViewport(camera.GetScreenViewportRect(), viewport);
    Matrix4x4f clipToWorld;
    if (!InvertMatrix4x4_Full(camera.GetWorldToClipMatrix().GetPtr(), clipToWorld.GetPtr()))
    {
        world = Vector3f(0.0F, 0.0F, 0.0F);
        return false;
    }
    return CameraUnProject(point, camera.GetCameraToWorldMatrix(), clipToWorld, viewport, world);
}
} // namespace

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Vector3f world;
    // A failed unprojection is not reported here; the result is whatever UnProjectThrough left in
    // world, which is the zero vector when the inversion failed.
    UnProjectThrough(*this, point, world);
    return world;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf rect = GetScreenViewportRect();
    return Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetScreenViewportRect();
    // Divides by the viewport size, so this is the inverse of ViewportToScreenPoint for the same
    // rect.
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

Camera::Ray Camera::ScreenPointToRay(float x, float y) const
{
    Vector3f nearPoint;
    Vector3f farPoint;
    // Both points lie on the same pixel, one unit apart in depth, so their difference gives the
    // direction.
    if (!UnProjectThrough(*this, Vector3f(x, y, m_NearClip), nearPoint) ||
        !UnProjectThrough(*this, Vector3f(x, y, m_NearClip + 1.0F), farPoint))
        return Ray{GetPosition(), Vector3f(0.0F, 0.0F, 1.0F)};
    return Ray{nearPoint, Normalize(farPoint - nearPoint)};
}

Camera::Ray Camera::ViewportPointToRay(float x, float y) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(x, y, 0.0F));
    return ScreenPointToRay(screen.x, screen.y);
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf rect = GetScreenViewportRect();
    // Both points lie on the bottom edge of the viewport at far-clip depth, so the distance is the
    // far plane's width in world units.
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip));
    return Magnitude(right - left);
}

void Camera::RemoveRenderable(CameraRenderable* renderable)
{
    // Only the first matching entry is removed.
    const auto found = std::find(m_Renderables.begin(), m_Renderables.end(), renderable);
    if (found != m_Renderables.end())
        m_Renderables.erase(found);
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = QueryComponent<Transform>();
    const Transform* otherTransform = other.QueryComponent<Transform>();
    if (transform != nullptr && otherTransform != nullptr)
    {
        // Transform and layer are copied only when both cameras have them.
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(otherTransform->GetRotation());
    }
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObject().SetLayer(other.GetGameObject().GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    // The dirty flags are copied along with the cached matrices, so a copied cache is reused only
    // when it was valid on the other camera.
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    SetDirty();
}

Tavik::Material* Camera::GetSkyboxMaterial() const
{
    // The camera's own enabled skybox with a material comes first; otherwise the render settings'
    // material is used, which may be null.
    if (const Skybox* skybox = FindEnabledSkybox(*this))
        if (Tavik::Material* material = skybox->GetMaterial())
            return material;
    return GetRenderSettingsSkyboxMaterial();
}

void Camera::HandleClearFlagsBackwardsCompatibility()
{
    // Values from kCameraClearSkybox to kCameraClearNothing are current modes and are kept as they
    // are.
    if (m_ClearFlags >= kCameraClearSkybox && m_ClearFlags <= kCameraClearNothing)
        return;
    // A perspective camera with an enabled skybox and a skybox material in the render settings
    // becomes a skybox camera.
    if (FindEnabledSkybox(*this) != nullptr && GetRenderSettingsSkyboxMaterial() != nullptr && !m_Orthographic)
    {
        m_ClearFlags = kCameraClearSkybox;
        return;
    }
    // Old bit masks of what was cleared.
    struct OldClearFlags
    {
        uint32_t mask;
        uint32_t mode;
    };
    static const OldClearFlags kOldClearFlags[] = {
        {0x100, kCameraClearDepthOnly},
        {0x4000, kCameraClearSolidColor},
        {0x4100, kCameraClearSolidColor},
        {0, kCameraClearNothing},
    };
    // Only exact matches convert; any other value falls through to skybox.
    for (const OldClearFlags& entry : kOldClearFlags)
    {
        if (entry.mask == m_ClearFlags)
        {
            m_ClearFlags = entry.mode;
            return;
        }
    }
    m_ClearFlags = kCameraClearSkybox;
}

void Camera::SetFromViewport(const Viewport& viewport)
{
    m_FarClip = viewport.farClip;
    m_NearClip = viewport.nearClip;
    m_FieldOfView = viewport.fieldOfView;
    m_OrthographicSize = viewport.orthographicSize;
    m_Orthographic = viewport.orthographic;
}

// Solid colour clears both colour and depth, depth-only clears depth, and every other mode clears
// neither.
void CalcClearFlagsFromBackgroundMode(uint32_t mode, bool& clearColor, bool& clearDepth)
{
    clearColor = mode == kCameraClearSolidColor;
    clearDepth = mode == kCameraClearSolidColor || mode == kCameraClearDepthOnly;
}

void Camera::RegisterClass()
{
    RegisterClassWithBase<Camera>("Camera", false);
}

void Camera::InitializeClass()
{
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
    // Lets SafeBinaryRead read the stored field "is ortho graphic" into "orthographic".
    SafeBinaryRead::RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
}

void Camera::CleanupClass()
{
}

Object* Camera::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Camera>(mode);
}

void ForceInclude_Camera()
{
}

namespace
{
void InitializeCameraModule()
{
    // Registers the class, its message handler and its name conversion, then declares the script
    // messages sent from this file.
    RegisterInitializeClassCallback(Camera::GetClassIDStatic(), &Camera::RegisterClass, &Camera::InitializeClass,
                                    &Camera::CleanupClass);
    DeclareMessage(kPreCull, "OnPreCull", MessageIdentifier::kSendToScripts);
    DeclareMessage(kPostRender, "OnPostRender", MessageIdentifier::kSendToScripts);
    DeclareMessage(kPreRender, "OnPreRender", MessageIdentifier::kSendToScripts);
}

const ModuleInitializerRegistration gCameraModule("Camera", &InitializeCameraModule);
} // namespace
