/*
 * Renders a camera on demand from script, outside the render manager's loop, and into cube maps.
 * StoreRenderState records the material pass, viewport, active render texture and current camera,
 * and pushes the MVP matrices. RestoreRenderState pops those matrices, so each store must be
 * paired with one restore. The cube renders save that state, aim the camera at the target, and for
 * each face in the mask set a view matrix, cull and render with flag 1. The Cubemap variant reads
 * each face back from a temporary render texture.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kCameraSource = "Runtime/Camera/Camera";

// The view of each cube face (+X, -X, +Y, -Y, +Z, -Z) as the three axes of its inverse basis.
const Vector3f kCubemapOrthoBases[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

void ReportCameraError(const char* message, int line)
{
    DebugStringToFile(message, 0, kCameraSource, line, kLogModeError);
}

// With no render manager, nothing is made current.
void MakeCurrent(Camera* camera)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
}

// The face basis multiplies after the translation, so a point is first moved relative to the
// camera position and then turned into the face's view.
Matrix4x4f FaceWorldToCamera(int face, const Matrix4x4f& translation)
{
    Matrix4x4f basis;
    basis.SetOrthoNormalBasisInverse(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1],
                                     kCubemapOrthoBases[face][2]);
    return basis * translation;
}

void SetUserBackfaceMode(bool flip)
{
    if (GfxDevice* device = GetGfxDevice())
        device->SetUserBackfaceMode(flip);
}
} // namespace

void StoreRenderState(CameraRenderOldState& state)
{
    Tavik::Material* material = nullptr;
    Shader* shader = nullptr;
    // The material and shader come back as raw pointers and are stored as references in the state.
    Tavik::Material::GetCurrentState(material, shader, state.subShaderIndex, state.passIndex);
    state.material = material;
    state.shader = shader;
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        device->GetViewport(state.viewport);
    state.renderTexture = RenderTexture::GetActive();
    const RenderManager* manager = GetRenderManagerPtr();
    state.camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (device != nullptr)
        device->PushMVPMatrices();
}

void RestoreRenderState(CameraRenderOldState& state)
{
    Camera* camera = state.camera;
    MakeCurrent(camera);
    // Flag 4 re-prepares the saved camera's filters and reloads its matrices and shader properties
    // but, without flag 2, sets no target or viewport; those come from the saved values below.
    if (camera != nullptr)
        camera->DoSetup(4);
    Tavik::Material* material = state.material;
    Shader* shader = state.shader;
    // A pass is re-applied only if both the material and the shader reference still resolve.
    if (material != nullptr && shader != nullptr)
        material->SetPassWithShader(state.passIndex, shader, state.subShaderIndex);
    RenderTexture::SetActive(state.renderTexture, -1);
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
        device->PopMVPMatrices();
    }
}

void Camera::StandaloneSetup()
{
    MakeCurrent(this);
    // Flags 3: post and last layers even when disabled, plus the render target and viewport.
    DoSetup(3);
}

void Camera::StandaloneRender(int restoreChoice, Shader* replacementShader, const std::string& replacementTag)
{
    Renderer::UpdateAllRenderers();
    CameraRenderOldState state;
    // Only restore choice 0 saves and restores the previous state; any other value leaves this
    // camera's setup in place.
    if (restoreChoice == 0)
        StoreRenderState(state);
    MakeCurrent(this);
    // Recomputes an implicit aspect in case the target or window size changed.
    WindowSizeHasChanged();
    // A forced cull, so a disabled camera still renders; it culls from its own position.
    DoCull(true, GetPosition(), true);
    // RenderCamera adds filter preparation (flag 4) itself, as no explicit replacement shader is
    // passed.
    RenderCamera(3, replacementShader, replacementTag);
    if (restoreChoice == 0)
        RestoreRenderState(state);
}

void Camera::BeginCubemapRender(RenderTexture* target, Matrix4x4f& translation)
{
    MakeCurrent(this);
    // The reference is assigned directly, not through SetTargetTexture, so the render manager's
    // filing is unchanged; EndCubemapRender puts the saved reference back.
    m_TargetTexture = target;
    Matrix4x4f projection;
    // A 90-degree field with aspect 1 makes each face cover exactly one side of the cube.
    projection.SetPerspective(90.0F, 1.0F, m_NearClip, m_FarClip);
    SetProjectionMatrix(projection);
    // One translation by the negated camera position serves every face.
    translation.SetTranslate(GetPosition() * -1.0F);
}

void Camera::EndCubemapRender(const PPtr<RenderTexture>& savedTarget, CameraRenderOldState& state)
{
    // The matrices go back to implicit before RestoreRenderState sets up the saved camera.
    ResetWorldToCameraMatrix();
    ResetProjectionMatrix();
    m_TargetTexture = savedTarget;
    RestoreRenderState(state);
    SetUserBackfaceMode(false);
}

bool Camera::StandaloneRenderToCubemap(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        ReportCameraError("Cubemap is null", 795);
        return false;
    }
    const TextureFormat format = cubemap->GetTextureFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
    {
        ReportCameraError("Unsupported cubemap format - needs to be ARGB32 or RGB24", 800);
        return false;
    }
    // No render-to-texture support: fails without an error message.
    if (!gGraphicsCaps.hasRenderToTexture)
        return false;
    const int size = cubemap->GetDataWidth();
    // A square temporary as wide as the cube map, with a 16-bit depth buffer.
    RenderTexture* temporary =
        RenderBufferManager::GetTempBuffer(size, size, kDepthFormat16, kRTFormatDefault, false, true);
    if (temporary == nullptr)
    {
        ReportCameraError("Error while rendering to cubemap - failed to get temporary render texture", 814);
        return false;
    }
    CameraRenderOldState state;
    StoreRenderState(state);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    Matrix4x4f translation;
    BeginCubemapRender(temporary, translation);
    // Set active once; every face renders into it and is read back before the next.
    RenderTexture::SetActive(temporary, -1);
    SetUserBackfaceMode(true);
    for (int face = 0; face < 6; ++face)
    {
        // Bit i selects face i in the order of kCubemapOrthoBases; e.g. mask 0x3 renders only +X
        // and -X.
        if ((faceMask & (1 << face)) == 0)
            continue;
        SetWorldToCameraMatrix(FaceWorldToCamera(face, translation));
        DoCull(true, GetPosition(), true);
        RenderCamera(1, nullptr, std::string());
        const GfxDevice* device = GetGfxDevice();
        const bool flip = device != nullptr && device->GetInvertProjectionMatrix();
        // Reads the rendered square into this face, passing the flip flag when the device inverts
        // the projection.
        cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, flip, false);
    }
    EndCubemapRender(savedTarget, state);
    RenderBufferManager::ReleaseTempBuffer(temporary);
    cubemap->UpdateImageData();
    return true;
}

bool Camera::StandaloneRenderToCubemap(RenderTexture* texture, int faceMask)
{
    // A null texture fails without an error message, unlike a null Cubemap.
    if (texture == nullptr)
        return false;
    if (!texture->GetIsCubemap())
    {
        ReportCameraError("Render texture must be a cubemap", 738);
        return false;
    }
    // No cube render support: fails silently.
    if (!gGraphicsCaps.hasRenderToCubemap)
        return false;
    CameraRenderOldState state;
    StoreRenderState(state);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    Matrix4x4f translation;
    BeginCubemapRender(texture, translation);
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        // DoSetup, inside RenderCamera, reads this to make the same face active again when it sets
        // the target.
        m_CurrentCubemapFace = face;
        RenderTexture::SetActive(texture, face);
        SetUserBackfaceMode(true);
        SetWorldToCameraMatrix(FaceWorldToCamera(face, translation));
        DoCull(true, GetPosition(), true);
        RenderCamera(1, nullptr, std::string());
    }
    EndCubemapRender(savedTarget, state);
    return true;
}
