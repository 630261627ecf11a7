/*
 * Drives one camera's frame. RenderCamera locks the culler, updates the velocity from the position
 * change and makes the camera current, then runs DoSetup, the pre-layers, DoRender (pre-render
 * message, clear or sky, retained queue, post-render message), the post-layers with the image
 * filters, and finally the GUI layer. DoSetup picks the current target (an image-filter source
 * texture while filters run), sets the viewport and matrices, and publishes shader globals through
 * SetCameraShaderProps. Scripts can destroy the camera mid-render, so each stage checks that its
 * instance ID is still alive and stops early. The intermediate renderer list is emptied only when
 * the render reaches its end.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
// Built once, as a function-local static in SetCameraShaderProps, rather than on every frame.
struct CameraShaderPropertyNames
{
    Brisol::FastPropertyName worldToCamera{"_WorldToCamera"};
    Brisol::FastPropertyName cameraToWorld{"_CameraToWorld"};
    Brisol::FastPropertyName reflection{"_Reflection"};
    Brisol::FastPropertyName time{"_Time"};
    Brisol::FastPropertyName sinTime{"_SinTime"};
    Brisol::FastPropertyName cosTime{"_CosTime"};
    Brisol::FastPropertyName piTime{"_PiTime"};
    Brisol::FastPropertyName projectionParams{"_ProjectionParams"};
    Brisol::FastPropertyName zBufferParams{"_ZBufferParams"};
};

// Clears by the background mode, or draws the sky. A device that clears before the sky keeps the
// sky from writing depth; otherwise the sky's own depth writes reset the depth buffer.
void ClearOrDrawSky(Camera& camera, Shader* replacementShader, const std::string& replacementTag)
{
    // A skybox mode with no sky material falls back to solid colour, so the frame is still
    // cleared.
    uint32_t mode = camera.GetClearFlags();
    Tavik::Material* sky = mode == kCameraClearSkybox ? camera.GetSkyboxMaterial() : nullptr;
    if (mode == kCameraClearSkybox && sky == nullptr)
        mode = kCameraClearSolidColor;
    if (mode == kCameraClearSkybox)
    {
        // When the device needs a clear under the sky, depth is always cleared and colour only if
        // the device asks for it; RenderSkybox then gets false as its second argument.
        const bool clearFirst = gGraphicsCaps.needsToClearBeforeSkybox || gGraphicsCaps.needsClearColorUnderSkybox;
        if (clearFirst)
            camera.DoClear(gGraphicsCaps.needsClearColorUnderSkybox, true);
        Skybox::RenderSkybox(sky, !clearFirst, replacementShader, replacementTag);
        return;
    }
    bool clearColor = false;
    bool clearDepth = false;
    // Depth-only clears depth alone; nothing, or an unknown mode, leaves both flags false, so
    // DoClear returns at once.
    CalcClearFlagsFromBackgroundMode(mode, clearColor, clearDepth);
    camera.DoClear(clearColor, clearDepth);
}

// Zeroes storage elements 12, 13 and 14 of a copy; the argument is taken by value, so the caller's
// matrix is untouched.
Matrix4x4f WithoutTranslation(Matrix4x4f matrix)
{
    matrix.GetPtr()[12] = 0.0F;
    matrix.GetPtr()[13] = 0.0F;
    matrix.GetPtr()[14] = 0.0F;
    return matrix;
}
} // namespace

void Camera::RenderCamera(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    // Returns before the culler is locked, so velocity and last position keep their old values.
    if (IsSkipped())
        return;
    // An explicit replacement shader also suppresses filter preparation, the render messages and
    // the image filters; without one, the camera's own replacement shader is used, which may be
    // null.
    const bool explicitReplacement = replacementShader != nullptr;
    if (!explicitReplacement)
        replacementShader = m_ReplacementShader;
    Tavik::Culler::SetLocked(true);

    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Velocity is the displacement since the last render times the inverse delta, or the raw
    // displacement with no time manager; e.g. a move of 0.5 units at a delta of 1/50 gives 25
    // units per second.
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0F;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;

    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    // Scripts run at every step below (render hooks, messages, image filters) and may destroy this
    // camera: then the render stops where it is.
    const int32_t self = GetInstanceID();
    // On a dead camera it unlocks the culler before reporting true, so an early return does not
    // leave the culler locked.
    const auto gone = [self] {
        if (IsInstanceAlive(self))
            return false;
        Tavik::Culler::SetLocked(false);
        return true;
    };
    // Flag 4 is added unless the replacement is explicit; e.g. flags 3 become 7.
    DoSetup(explicitReplacement ? renderFlags : renderFlags | 4);
    DoRenderPreLayers(replacementShader, replacementTag);
    if (gone())
        return;
    DoRender(explicitReplacement, replacementShader, replacementTag);
    if (gone())
        return;
    RenderTexture* const target = GetTargetTexture();
    if ((renderFlags & 1) || GetEnabled())
    {
        DoRenderPostLayers(replacementShader, replacementTag);
        if (gone())
            return;
        // The filters read from the source texture DoSetup chose and write to the real target.
        if (!explicitReplacement)
            m_ImageFilters.DoRender(target);
        if (gone())
            return;
    }
    // Cleanup runs even when the post stage was skipped; resetting the current target afterwards
    // lets the GUI layer draw into the real target rather than a filter texture.
    m_ImageFilters.Cleanup();
    m_CurrentTargetTexture = target;
    if ((renderFlags & 1) || GetEnabled())
        DoRenderLastLayers(explicitReplacement ? replacementShader : nullptr, replacementTag);
    Tavik::Culler::SetLocked(false);
    // Reached only when the camera survived the whole render.
    ClearIntermediateRendererList(m_IntermediateRenderers, 0);
}

void Camera::DoSetup(int renderFlags)
{
    RenderTexture* const target = GetTargetTexture();
    // Preparing first lets CalcSourceTexture return the filters' first source texture instead of
    // the target.
    if (renderFlags & 4)
        m_ImageFilters.Prepare(target);
    m_CurrentTargetTexture = m_ImageFilters.CalcSourceTexture(0, target);
    RenderManager* manager = GetRenderManagerPtr();
    int viewport[4];
    // The render manager gets the screen viewport even when flag 2 is off or no device exists.
    RectfToViewport(GetScreenViewportRect(), viewport);
    if (manager != nullptr)
        manager->SetCurrentViewport(viewport);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (renderFlags & 2)
    {
        // A null current target selects the screen, with face -1.
        if (m_CurrentTargetTexture == nullptr)
            RenderTexture::SetActive(nullptr, -1);
        else
        {
            // A cube-map target uses m_CurrentCubemapFace, which the cube render loop sets; any
            // other texture uses face -1.
            const CubemapFace face = m_CurrentTargetTexture->GetIsCubemap() ? m_CurrentCubemapFace : -1;
            RenderTexture::SetActive(m_CurrentTargetTexture, face);
            // A filter texture that got no target leaves the scene on the screen: keep its viewport.
            if (m_CurrentTargetTexture != target && RenderTexture::GetActive() != m_CurrentTargetTexture)
                m_CurrentTargetTexture = target;
            // Off-screen, the viewport is the render rectangle, which is the full texture while
            // drawing into a filter source texture.
            RectfToViewport(GetRenderRectangle(), viewport);
        }
        FlipScreenRectIfNeeded(*device, viewport);
        device->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    // The matrices are loaded even without flag 2, so a caller that set its own target still gets
    // this camera's view.
    device->SetProjectionMatrix(GetProjectionMatrix().GetPtr(), true);
    device->SetMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

void Camera::SetCameraShaderProps()
{
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    // Without the global sheet, no shader property is set.
    if (globals == nullptr)
        return;
    static const CameraShaderPropertyNames names;
    const Transform* transform = QueryComponent<Transform>();
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    worldToCamera.SetIdentity();
    cameraToWorld.SetIdentity();
    // Both matrices exclude scale and translation, so shaders get rotation only; with no transform
    // they stay identity.
    if (transform != nullptr)
    {
        worldToCamera = WithoutTranslation(transform->GetWorldToLocalMatrixNoScale());
        cameraToWorld = WithoutTranslation(transform->GetLocalToWorldMatrixNoScale());
    }
    globals->SetMatrix(names.worldToCamera, worldToCamera);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1, -1, 1));
    // The Y axis is negated, and the same flipped matrix is published as _Reflection.
    cameraToWorld = cameraToWorld * flipY;
    globals->SetMatrix(names.cameraToWorld, cameraToWorld);
    globals->SetMatrix(names.reflection, cameraToWorld);

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0F;
    const float pi = 3.1415927F;
    // _Time holds t/20, t, 2t and 3t; sine and cosine use t/8, t/4, t/2 and t; _PiTime wraps t,
    // 2t, 3t and 4t into [0, pi) for non-negative t. E.g. t = 10 gives _Time (0.5, 10, 20, 30).
    globals->SetVector(names.time, t * 0.05F, t, t * 2.0F, t * 3.0F);
    globals->SetVector(names.sinTime, std::sin(t / 8.0F), std::sin(t / 4.0F), std::sin(t / 2.0F), std::sin(t));
    globals->SetVector(names.cosTime, std::cos(t / 8.0F), std::cos(t / 4.0F), std::cos(t / 2.0F), std::cos(t));
    globals->SetVector(names.piTime, std::fmod(t, pi), std::fmod(2.0F * t, pi), std::fmod(3.0F * t, pi),
                       std::fmod(4.0F * t, pi));
    const GfxDevice* device = GetGfxDevice();
    const bool inverted = device != nullptr && device->GetInvertProjectionMatrix();
    // The x component is -1 when the device inverts the projection, else 1; then come near, far
    // and 1/far.
    globals->SetVector(names.projectionParams, inverted ? -1.0F : 1.0F, m_NearClip, m_FarClip, 1.0F / m_FarClip);
    // With a = far/near, the vector is (1-a, a, (1-a)/far, a/far); e.g. near 0.3 and far 1000 give
    // a ≈ 3333.3, so about (-3332.3, 3333.3, -3.33, 3.33). The ratio is computed in float before
    // widening.
    const double a = static_cast<double>(m_FarClip / m_NearClip);
    const double far = m_FarClip;
    globals->SetVector(names.zBufferParams, static_cast<float>(1.0 - a), static_cast<float>(a),
                       static_cast<float>((1.0 - a) / far), static_cast<float>(a / far));
}

void Camera::DoRenderPreLayers(Shader* replacementShader, const std::string& replacementTag)
{
    const int32_t self = GetInstanceID();
    // Back to front, rechecking both liveness and the index bound each step, since a PreRender
    // call may remove renderables or destroy the camera.
    for (size_t i = m_Renderables.size(); i-- > 0 && IsInstanceAlive(self);)
        if (i < m_Renderables.size())
            m_Renderables[i]->PreRender(replacementShader, replacementTag);
}

void Camera::DoRenderPostLayers(Shader* replacementShader, const std::string& replacementTag)
{
    const int32_t self = GetInstanceID();
    // Front to back, reading the size on every step, so removals during PostRender shorten the
    // walk; stops if the camera dies.
    for (size_t i = 0; i < m_Renderables.size() && IsInstanceAlive(self); ++i)
        m_Renderables[i]->PostRender(replacementShader, replacementTag);
}

// The GUI layer is not in the renderable list: it draws after the image filters.
void Camera::DoRenderLastLayers(Shader* replacementShader, const std::string& replacementTag)
{
    GUILayer* layer = QueryComponent<GUILayer>();
    if (layer != nullptr && layer->GetEnabled())
        layer->PostRender(replacementShader, replacementTag);
}

void Camera::DoRender(bool explicitReplacement, Shader* replacementShader, const std::string& replacementTag)
{
    MessageData none;
    const int32_t self = GetInstanceID();
    // The pre- and post-render messages go out only for the camera's own rendering, never for an
    // explicit replacement pass.
    if (!explicitReplacement)
        SendMessageAny(kPreRender, none);
    if (!IsInstanceAlive(self))
        return;
    ClearOrDrawSky(*this, replacementShader, replacementTag);
    // Draws the slots the last DoCull found visible; m_RenderQueue is dereferenced, so it must be
    // set before any render.
    RenderRetained(*m_RenderQueue, m_VisibleSlots, replacementShader, replacementTag);
    if (!IsInstanceAlive(self))
        return;
    // The application back-face mode is set to false after the scene, before the post-render
    // message.
    if (GfxDevice* device = GetGfxDevice())
        device->SetAppBackfaceMode(false);
    if (!explicitReplacement)
        SendMessageAny(kPostRender, none);
}

void Camera::DoClear(bool clearColor, bool clearDepth)
{
    GfxDevice* device = GetGfxDevice();
    // With nothing to clear or no device, it returns without touching the scissor state.
    if ((!clearColor && !clearDepth) || device == nullptr)
        return;
    int rect[4];
    RectfToViewport(GetRenderRectangle(), rect);
    FlipScreenRectIfNeeded(*device, rect);
    // The scissor confines the clear to the render rectangle, leaving the rest of a shared target
    // intact, and is switched off again afterwards.
    device->SetScissor(true);
    device->SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
    Brisol::ClearBuffers(clearColor, clearDepth, m_BackGroundColor, 1.0F);
    device->SetScissor(false);
}

void Camera::DoClear()
{
    // Passes no replacement shader, so a sky draws with its own shaders.
    ClearOrDrawSky(*this, nullptr, std::string());
}
