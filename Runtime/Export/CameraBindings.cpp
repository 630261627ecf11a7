// The internal calls of TavikEngine.Camera: projection, clearing, viewport, matrices, point
// conversions, rays and on-demand rendering of a camera.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kLayerCount = 32;

// A cube map render without a target says so and renders nothing.
template <class Target>
bool RenderToCubemap(Reference<Camera> self, Target* target, int32_t faceMask)
{
    // The camera is resolved before the target is checked, so a null or destroyed camera raises
    // even when the target is also null.
    Camera* camera = self.GetReference();
    if (target == nullptr)
    {
        DebugStringToFile("Cubemap must not be null", 0, kGraphicsBindingsFile, 0, kLogModeError);
        return false;
    }
    // Both the render texture and the cube map overloads use this template, so the camera's call
    // is chosen by the static type of the target.
    return camera->StandaloneRenderToCubemap(target, faceMask);
}

// Converts the camera's own ray record into the Ray value the managed side receives, building it
// from the record's origin and direction.
Ray ToRay(const Camera::Ray& ray)
{
    return Ray(ray.origin, ray.direction);
}
} // namespace

float Camera_GetFov(Reference<Camera> self)
{
    return self.GetReference()->GetFov();
}

void Camera_SetFov(Reference<Camera> self, float value)
{
    self.GetReference()->SetFov(value);
}

float Camera_GetNear(Reference<Camera> self)
{
    return self.GetReference()->GetNear();
}

void Camera_SetNear(Reference<Camera> self, float value)
{
    self.GetReference()->SetNear(value);
}

float Camera_GetFar(Reference<Camera> self)
{
    return self.GetReference()->GetFar();
}

void Camera_SetFar(Reference<Camera> self, float value)
{
    self.GetReference()->SetFar(value);
}

float Camera_GetOrthographicSize(Reference<Camera> self)
{
    return self.GetReference()->GetOrthographicSize();
}

void Camera_SetOrthographicSize(Reference<Camera> self, float value)
{
    self.GetReference()->SetOrthographicSize(value);
}

MonoBoolean Camera_GetOrthographic(Reference<Camera> self)
{
    return self.GetReference()->GetOrthographic() ? 1 : 0;
}

void Camera_SetOrthographic(Reference<Camera> self, MonoBoolean value)
{
    // Any non-zero byte counts as true, so a managed bool passed as 2 still switches orthographic
    // on.
    self.GetReference()->SetOrthographic(value != 0);
}

float Camera_GetDepth(Reference<Camera> self)
{
    return self.GetReference()->GetDepth();
}

void Camera_SetDepth(Reference<Camera> self, float value)
{
    self.GetReference()->SetDepth(value);
}

float Camera_GetAspect(Reference<Camera> self)
{
    return self.GetReference()->GetAspect();
}

void Camera_SetAspect(Reference<Camera> self, float value)
{
    self.GetReference()->SetAspect(value);
}

int32_t Camera_GetCullingMask(Reference<Camera> self)
{
    // The mask is kept unsigned natively, and the cast keeps the bits. A mask with layer 31 set,
    // 0x80000000, reads as -2147483648, and a script's -1 (every layer) becomes 0xFFFFFFFF in the
    // setter.
    return static_cast<int32_t>(self.GetReference()->GetCullingMask());
}

void Camera_SetCullingMask(Reference<Camera> self, int32_t value)
{
    self.GetReference()->SetCullingMask(static_cast<uint32_t>(value));
}

ColorRGBAf Camera_GetBackgroundColor(Reference<Camera> self)
{
    return self.GetReference()->GetBackgroundColor();
}

void Camera_SetBackgroundColor(Reference<Camera> self, ColorRGBAf value)
{
    self.GetReference()->SetBackgroundColor(value);
}

Rectf Camera_GetNormalizedViewportRect(Reference<Camera> self)
{
    return self.GetReference()->GetNormalizedViewportRect();
}

void Camera_SetNormalizedViewportRect(Reference<Camera> self, Rectf value)
{
    self.GetReference()->SetNormalizedViewportRect(value);
}

Rectf Camera_GetScreenViewportRect(Reference<Camera> self)
{
    return self.GetReference()->GetScreenViewportRect();
}

void Camera_SetScreenViewportRect(Reference<Camera> self, Rectf value)
{
    self.GetReference()->SetScreenViewportRect(value);
}

MonoObject* Camera_GetTargetTexture(Reference<Camera> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetTargetTexture());
}

// Null, or a destroyed render texture, renders to the screen again.
void Camera_SetTargetTexture(Reference<Camera> self, Reference<RenderTexture> value)
{
    Camera* camera = self.GetReference();
    // The texture is resolved optionally, so a destroyed one is treated like null rather than
    // raising. The camera is resolved first, so a null camera raises even with a valid texture.
    camera->SetTargetTexture(value.GetOptionalReference());
}

float Camera_Get_Custom_PropPixelWidth(Reference<Camera> self)
{
    // The width comes from the screen viewport rect, so it follows whatever that rect's setter
    // stored; a rect 640 wide gives 640.
    return self.GetReference()->GetScreenViewportRect().width;
}

float Camera_Get_Custom_PropPixelHeight(Reference<Camera> self)
{
    return self.GetReference()->GetScreenViewportRect().height;
}

Matrix4x4f Camera_GetCameraToWorldMatrix(Reference<Camera> self)
{
    return self.GetReference()->GetCameraToWorldMatrix();
}

Matrix4x4f Camera_GetWorldToCameraMatrix(Reference<Camera> self)
{
    return self.GetReference()->GetWorldToCameraMatrix();
}

void Camera_SetWorldToCameraMatrix(Reference<Camera> self, Matrix4x4f value)
{
    self.GetReference()->SetWorldToCameraMatrix(value);
}

void Camera_ResetWorldToCameraMatrix(Reference<Camera> self)
{
    self.GetReference()->ResetWorldToCameraMatrix();
}

Matrix4x4f Camera_GetProjectionMatrix(Reference<Camera> self)
{
    return self.GetReference()->GetProjectionMatrix();
}

void Camera_SetProjectionMatrix(Reference<Camera> self, Matrix4x4f value)
{
    self.GetReference()->SetProjectionMatrix(value);
}

void Camera_ResetProjectionMatrix(Reference<Camera> self)
{
    self.GetReference()->ResetProjectionMatrix();
}

void Camera_ResetAspect(Reference<Camera> self)
{
    self.GetReference()->ResetAspect();
}

Vector3f Camera_GetVelocity(Reference<Camera> self)
{
    return self.GetReference()->GetVelocity();
}

int32_t Camera_GetClearFlags(Reference<Camera> self)
{
    // Clear flags cross as a signed int and are cast bit for bit, the same way as the culling
    // mask.
    return static_cast<int32_t>(self.GetReference()->GetClearFlags());
}

void Camera_SetClearFlags(Reference<Camera> self, int32_t value)
{
    self.GetReference()->SetClearFlags(static_cast<uint32_t>(value));
}

Vector3f Camera_WorldToScreenPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->WorldToScreenPoint(position);
}

Vector3f Camera_WorldToViewportPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->WorldToViewportPoint(position);
}

Vector3f Camera_ViewportToWorldPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->ViewportToWorldPoint(position);
}

Vector3f Camera_ScreenToWorldPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->ScreenToWorldPoint(position);
}

Vector3f Camera_ScreenToViewportPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->ScreenToViewportPoint(position);
}

Vector3f Camera_ViewportToScreenPoint(Reference<Camera> self, const Vector3f& position)
{
    return self.GetReference()->ViewportToScreenPoint(position);
}

// Only x and y make the ray; z is not used.
Ray Camera_CUSTOM_ViewportPointToRay(Reference<Camera> self, const Vector3f& position)
{
    return ToRay(self.GetReference()->ViewportPointToRay(position.x, position.y));
}

Ray Camera_CUSTOM_ScreenPointToRay(Reference<Camera> self, const Vector3f& position)
{
    // As with the viewport ray, only the screen x and y reach the camera.
    return ToRay(self.GetReference()->ScreenPointToRay(position.x, position.y));
}

MonoObject* Camera_Get_Custom_PropCurrent()
{
    // While no render manager exists, the current camera reads as null instead of raising.
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? ObjectToMonoObjectImpl(manager->GetCurrentCamera()) : nullptr;
}

MonoArray* Camera_Get_Custom_PropAllCameras()
{
    const RenderManager* manager = GetRenderManagerPtr();
    // Without a manager, the empty container stands in, so scripts get an empty array rather than
    // null.
    const RenderManager::CameraContainer none;
    // The array's element type is taken from the camera class ID, so each entry is a managed
    // Camera.
    return ContainerToMonoObjectArray(manager != nullptr ? manager->GetOnscreenCameras() : none,
                                      Camera::GetClassIDStatic());
}

// The screen's size, whatever the camera: a null or destroyed one answers too.
float Camera_CUSTOM_GetScreenWidth(MonoObject*)
{
    // The camera argument is never read, which is why a null or destroyed camera needs no check.
    return static_cast<float>(GetScreenManager().GetWidth());
}

float Camera_CUSTOM_GetScreenHeight(MonoObject*)
{
    return static_cast<float>(GetScreenManager().GetHeight());
}

void Camera_DoClear(Reference<Camera> self)
{
    self.GetReference()->DoClear();
}

void Camera_CUSTOM_Render(Reference<Camera> self)
{
    // Renders with no replacement shader and an empty tag. The first argument, 0 here and 1 in
    // RenderDontRestore, is the only difference between the two calls.
    self.GetReference()->StandaloneRender(0, nullptr, std::string());
}

// Once, with every object drawn by the shader (or by its subshader of the object's tag value).
void Camera_CUSTOM_RenderWithShader(Reference<Camera> self, Reference<Shader> shader, MonoString* replacementTag)
{
    Camera* camera = self.GetReference();
    // A null or destroyed shader is passed as null rather than raising.
    camera->StandaloneRender(0, shader.GetOptionalReference(), MonoStringToCpp(replacementTag));
}

// Kept for every later rendering of the camera, until reset.
void Camera_CUSTOM_SetReplacementShader(Reference<Camera> self, Reference<Shader> shader, MonoString* replacementTag)
{
    Camera* camera = self.GetReference();
    // As in RenderWithShader, the shader is resolved optionally, so a destroyed shader is stored
    // as null.
    camera->SetReplacementShader(shader.GetOptionalReference(), MonoStringToCpp(replacementTag));
}

void Camera_ResetReplacementShader(Reference<Camera> self)
{
    self.GetReference()->ResetReplacementShader();
}

void Camera_CUSTOM_RenderDontRestore(Reference<Camera> self)
{
    self.GetReference()->StandaloneRender(1, nullptr, std::string());
}

// No live camera: nothing is current and the screen becomes the render target.
void Camera_CUSTOM_SetupCurrent(Reference<Camera> camera)
{
    // A destroyed camera takes the same path as null: it falls through to the screen setup below.
    if (Camera* live = camera.GetOptionalReference())
    {
        live->StandaloneSetup();
        return;
    }
    // The manager may not exist yet, so the current camera is only cleared when there is one, but
    // the active render texture is reset either way.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, -1);
}

MonoBoolean Camera_CUSTOM_Internal_RenderToCubemapRT(Reference<Camera> self, Reference<RenderTexture> cubemap,
                                                     int32_t faceMask)
{
    // The helper's bool becomes 0 or 1, and it is false both for a missing target and for a failed
    // render.
    return RenderToCubemap(self, cubemap.GetOptionalReference(), faceMask) ? 1 : 0;
}

MonoBoolean Camera_CUSTOM_Internal_RenderToCubemapTexture(Reference<Camera> self, Reference<Cubemap> cubemap,
                                                          int32_t faceMask)
{
    return RenderToCubemap(self, cubemap.GetOptionalReference(), faceMask) ? 1 : 0;
}

MonoArray* Camera_Get_Custom_PropLayerCullDistances(Reference<Camera> self)
{
    const Camera* camera = self.GetReference();
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // Exactly kLayerCount floats are copied into an array typed System.Single, which the getter
    // takes from the common class cache.
    return CreateStructArray(camera->GetLayerCullDistances(), kLayerCount,
                             common != nullptr ? common->systemSingle : nullptr);
}

void Camera_Set_Custom_PropLayerCullDistances(Reference<Camera> self, MonoArray* value)
{
    // The camera is resolved before the array is checked, so a null camera raises first.
    Camera* camera = self.GetReference();
    if (value == nullptr)
        RaiseNullException("");
    // The length must be exactly 32: an array of 31 or 33 floats raises. This guarantees the 32
    // reads that follow from the first element.
    if (mono_array_length_safe(value) != kLayerCount)
        RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    // A pointer to element 0 is handed over, so the camera reads all 32 floats straight from the
    // managed array's storage.
    camera->SetLayerCullDistances(&mono_array_get(value, float, 0));
}

// A null or destroyed other camera raises: there is nothing to copy from.
void Camera_CUSTOM_CopyFrom(Reference<Camera> self, Reference<Camera> other)
{
    Camera* camera = self.GetReference();
    // The receiving camera is resolved first, so a null self raises before the other camera is
    // looked at.
    camera->CopyFrom(*other.GetReference());
}
