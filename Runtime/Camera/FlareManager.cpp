/*
 * Keeps every lens flare of the run and draws them per camera. Owners take a handle from AddFlare,
 * refresh its data with UpdateFlare and drop it with DeleteFlare. Each camera registered with
 * AddCamera has a fade list kept index-parallel to the entries. For the camera being rendered,
 * RenderFlares resolves the built-in flare shader through replacement. It then steps each fade
 * towards the flare's visibility: inside the viewport, nearer than the far plane, and with no
 * collider in between. Finally it draws every faded-in flare in camera space, setting the pass
 * once and rebinding textures only on a change.
 */
#include "Runtime/Camera/FlareManager.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHideAndDontSave = 13;
constexpr float kFadeInSpeed = 3.0F;
// Every layer bit but bit 1. It is the raycast mask, and also the test for owners that sit on
// layer 1 alone.
constexpr uint32_t kIgnoreRaycastLayers = ~2u;
// Bounds the occlusion ray of a directional flare, which has no distance of its own.
constexpr float kDirectionalRayLength = 10000.0F;

// Built-in overlay: no depth write or test, no culling, additive One One blend into RGB only, and
// the flare texture times the vertex colour.
const char* const kFlareShaderText =
    "Shader \"__Builtin/Flare\" { SubShader {   Tags {\"RenderType\"=\"Overlay\"}\tZWrite Off ZTest Always\tFog "
    "{Mode Off}\tCull Off\tBlend One One\tColorMask RGB\tBindChannels { Bind \"vertex\", vertex Bind \"color\", "
    "color Bind \"texcoord\", texcoord0 }\tPass { SetTexture [_FlareTexture] { combine previous * texture } }}}";

// Made with the manager and kept for the run.
Tavik::Material* s_FlareMaterial = nullptr;

Vector3f CameraPosition(const Camera& camera)
{
    const Transform* transform = camera.QueryComponent<Transform>();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// Whether a collider in any layer but 1 lies on the ray; nothing hides a flare without physics.
bool Occluded(const Vector3f& eye, const Vector3f& direction, float distance)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    return physics != nullptr &&
           physics->RaycastTest(Ray(eye, direction), distance, static_cast<int>(kIgnoreRaycastLayers));
}

bool IsVisible(const Camera& camera, const FlareManager::FlareEntry& entry)
{
    const Vector3f eye = CameraPosition(camera);
    const Vector3f viewport = camera.WorldToViewportPoint(entry.directional ? eye + entry.position : entry.position);
    // Only point flares are dropped at or beyond the far plane; the negated test also rejects a
    // NaN depth.
    if (!entry.directional && !(viewport.z < camera.GetFar()))
        return false;
    // The point must lie strictly inside the viewport, so the edge counts as outside.
    if (!(viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1))
        return false;
    if (entry.directional)
        return !Occluded(eye, -entry.position, kDirectionalRayLength);
    const Vector3f offset = entry.position - eye;
    const float distance = Magnitude(offset);
    // A camera sitting exactly on the flare counts as visible, which avoids dividing by zero.
    if (distance <= 0.0F)
        return true;
    return !Occluded(eye, offset / distance, distance);
}
} // namespace

FlareManager& FlareManager::Get()
{
    // Function-local static. The material is made on the first Get and kept for the run.
    static FlareManager manager;
    if (s_FlareMaterial == nullptr)
        s_FlareMaterial = Tavik::Material::CreateMaterial(kFlareShaderText, kHideAndDontSave);
    return manager;
}

int FlareManager::AddFlare()
{
    FlareEntry entry;
    // The new handle is one past the last entry's handle, so handles rise in order. Deleting the
    // last entry lets its handle be given out again.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    // Each camera list gets a 0 fade, so a new flare starts hidden and fades in.
    for (auto& [camera, fades] : m_CameraFades)
        fades.push_back(0.0F);
    return entry.handle;
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
                               uint32_t layers, const ColorRGBAf& color)
{
    // An unknown handle is ignored.
    for (FlareEntry& entry : m_Entries)
        if (entry.handle == handle)
        {
            entry.flare = PPtr<Flare>(flare);
            entry.position = position;
            entry.directional = directional;
            entry.brightness = brightness;
            entry.layers = layers;
            entry.color = color;
            return;
        }
}

void FlareManager::DeleteFlare(int handle)
{
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [handle](const FlareEntry& entry) { return entry.handle == handle; });
    if (found == m_Entries.end())
        return;
    // The index is taken before erase so the same slot can be removed from every camera's list.
    const auto index = found - m_Entries.begin();
    m_Entries.erase(found);
    // The fade lists stay parallel to the entries.
    for (auto& [camera, fades] : m_CameraFades)
        if (index < static_cast<std::ptrdiff_t>(fades.size()))
            fades.erase(fades.begin() + index);
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Registering a camera again resets all its fades to 0.
    m_CameraFades[camera.GetInstanceID()].assign(m_Entries.size(), 0.0F);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_CameraFades.erase(camera.GetInstanceID());
}

const std::vector<float>* FlareManager::GetFades(const Camera& camera) const
{
    const auto found = m_CameraFades.find(camera.GetInstanceID());
    return found != m_CameraFades.end() ? &found->second : nullptr;
}

void FlareManager::Update(const Camera& camera, float deltaTime)
{
    const auto found = m_CameraFades.find(camera.GetInstanceID());
    if (found == m_CameraFades.end())
        return;
    std::vector<float>& fades = found->second;
    // Fades in at 3 per second and out at half that. With deltaTime 0.1, a fade rises 0.3 or falls
    // 0.15 per step, clamped to 0..1.
    const float rise = deltaTime * kFadeInSpeed;
    const float fall = rise * 0.5F;
    // Guards against a fade list and the entries differing in length.
    const size_t count = std::min(fades.size(), m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        // An owner on the ignore-raycast layer alone is never updated.
        if ((entry.layers & kIgnoreRaycastLayers) == 0)
            continue;
        const float target = IsVisible(camera, entry) ? 1.0F : 0.0F;
        float& fade = fades[i];
        if (target > fade)
            fade = std::min(fade + rise, 1.0F);
        else if (target < fade)
            fade = std::max(fade - fall, 0.0F);
    }
}

void FlareManager::RenderFlares(Shader* replacementShader, const std::string& replacementTag)
{
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevice();
    if (s_FlareMaterial == nullptr || camera == nullptr || device == nullptr)
        return;
    int subShaderIndex = 0;
    Shader* shader =
        HandleShaderReplacementAndLOD(s_FlareMaterial->GetShader(), replacementShader, replacementTag, subShaderIndex);
    if (shader == nullptr)
        return;
    // Twice the near-plane distance, used to place directional flares.
    const float d = 2.0F * camera->GetNear();
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0, and the fades stay as they are.
    Update(*camera, time != nullptr ? time->GetDeltaTime() : 0.0F);
    const auto found = m_CameraFades.find(camera->GetInstanceID());
    if (found == m_CameraFades.end())
        return;
    const std::vector<float>& fades = found->second;

    static const Brisol::FastPropertyName kFlareTexture("_FlareTexture");
    device->PushMatrix();
    // Identity, because flare positions are transformed into camera space by hand below.
    device->SetIdentityMatrix();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    bool passSet = false;
    const Texture* bound = nullptr;
    const size_t count = std::min(fades.size(), m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float fade = fades[i];
        // Fully hidden flares are skipped before any work.
        if (fade == 0.0F)
            continue;
        const FlareEntry& entry = m_Entries[i];
        Flare* flare = entry.flare;
        if (flare == nullptr)
            continue;
        // A directional flare sits at twice the near distance, towards where its source lies.
        const Vector3f p = entry.directional ? worldToCamera.MultiplyVector3(-entry.position * d)
                                             : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        // The material pass is set once, with the first drawn flare's texture; later flares only
        // rebind the device texture.
        if (!passSet)
        {
            s_FlareMaterial->GetOrBuildProperties();
            s_FlareMaterial->SetTexture(kFlareTexture, texture);
            s_FlareMaterial->SetPassWithShader(0, shader, subShaderIndex);
            passSet = true;
        }
        // Rebinds only when the texture differs from the last one drawn.
        if (texture != bound && texture != nullptr)
            device->SetTexture(0, static_cast<unsigned>(texture->GetInstanceID()), texture->GetDimension(), false);
        bound = texture;
        // The fade scales the owner's brightness, so a flare dims in and out.
        flare->Render(p, fade * entry.brightness, entry.color);
    }
    // Restores the matrix pushed above.
    device->PopMatrix();
}
