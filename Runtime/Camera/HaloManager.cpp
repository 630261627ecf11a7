/*
 * Collects every halo of a level as entries under integer handles and draws them all as one
 * triangle strip in each camera's pass. Halo components call AddHalo, UpdateHalo and DeleteHalo.
 * The constructor registers the manager with the render manager, and RenderRenderable then moves
 * each entry into camera space, culls it by distance and layer, fades near ones and writes 21
 * vertices per halo into one dynamic-buffer chunk. The material is built once from embedded shader
 * text and shared by later managers.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHideAndDontSave = 13;

const char* const kHaloShaderText =
    "Shader \"__Builtin/Halo\" { \tSubShader {\t\tTags {\"RenderType\"=\"Overlay\"}\t\tZWrite off Cull off\t\t"
    "Fog { Color (0,0,0,0) } \t\tBlend OneMinusDstColor One\t\tAlphaTest Greater 0\t\tColorMask RGB\t\tPass {\t\t\t"
    "BindChannels {\n\t\t\t\tBind \"Vertex\", vertex\n\t\t\t\tBind \"Color\", color\n\t\t\t\tBind \"TexCoord\", "
    "texcoord0\n\t\t\t}\t\t\tSetTexture [_HaloFalloff] { combine primary * texture alpha, texture alpha }\t\t}\t}}";

// Made by the first manager and kept for the rest of the run: it outlives levels.
Tavik::Material* s_HaloMaterial = nullptr;

// A halo between one and two sizes in front of the camera fades in; further away it keeps its colour.
ColorRGBA32 FadedColor(ColorRGBA32 color, float z, float size)
{
    // Worked: with size 2, z = -5 lies beyond twice the size and keeps full colour; z = -3 gives f
    // = round(382.5 - 255) = 128, so a channel of 200 becomes (200 * 128) >> 8 = 100. Callers pass
    // only z <= -size, so f runs from 0 at z = -size towards 255 near z = -2 * size.
    if (z <= -2.0F * size)
        return color;
    const int f = static_cast<int>(std::lround(z * -255.0F / size - 255.0F));
    const auto scale = [f](uint8_t c) { return static_cast<uint8_t>((c * f) >> 8); };
    return ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
}

void WriteHalo(EffectVertex* out, const Vector3f& p, float r, ColorRGBA32 color)
{
    // The centre sits a third of the radius nearer the camera (larger z) than the ring. The ring's
    // texture coordinates run over the texture's edges and corners.
    const EffectVertex centre{Vector3f(p.x, p.y, p.z + 0.333F * r), color, Vector2f(0.5F, 0.5F)};
    const EffectVertex ring[8] = {
        {Vector3f(p.x - r, p.y, p.z), color, Vector2f(0, 0.5F)},
        {Vector3f(p.x - r, p.y - r, p.z), color, Vector2f(0, 0)},
        {Vector3f(p.x, p.y - r, p.z), color, Vector2f(0.5F, 0)},
        {Vector3f(p.x + r, p.y - r, p.z), color, Vector2f(1, 0)},
        {Vector3f(p.x + r, p.y, p.z), color, Vector2f(1, 0.5F)},
        {Vector3f(p.x + r, p.y + r, p.z), color, Vector2f(1, 1)},
        {Vector3f(p.x, p.y + r, p.z), color, Vector2f(0.5F, 1)},
        {Vector3f(p.x - r, p.y + r, p.z), color, Vector2f(0, 1)},
    };
    // C, C, then each ring point followed by the centre, closing on L, and a last C: eight fanned triangles with
    // degenerate ones at both ends, so consecutive halos in the strip stay apart.
    *out++ = centre;
    *out++ = centre;
    // Nine passes, with i = 8 wrapping to ring[0], give 2 + 18 + 1 = 21 vertices, which matches
    // kHaloVerticesPerHalo.
    for (int i = 0; i <= 8; ++i)
    {
        *out++ = ring[i % 8];
        *out++ = centre;
    }
    *out = centre;
}
} // namespace

int WriteHaloStrip(DynamicVBO& buffer, const std::vector<HaloEntry>& halos, const Matrix4x4f& worldToCamera,
                   uint32_t cullingMask)
{
    // The cap keeps the chunk at most 3120 * 21 = 65520 vertices.
    const int count = std::min(static_cast<int>(halos.size()), kMaxHalosPerCamera);
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kEffectChannelMask, static_cast<uint32_t>(kHaloVerticesPerHalo * count), 0,
                         DynamicVBO::kDrawTriangleStrip, &vertices, &indices))
        return -1;
    EffectVertex* out = static_cast<EffectVertex*>(vertices);
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& halo = halos[static_cast<size_t>(i)];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        const float r = halo.size;
        // This skips halos behind the camera or nearer than their radius, and halos whose layer
        // bit is not in the camera's mask. The next halo is placed by written, not by i, so
        // skipped halos leave no gap.
        if (p.z > -r || (cullingMask & halo.layers) == 0)
            continue;
        WriteHalo(out + kHaloVerticesPerHalo * written, p, r, FadedColor(halo.color, p.z, r));
        ++written;
    }
    // The chunk was sized for every halo but is released with only the vertices written, which can
    // be zero.
    buffer.ReleaseChunk(static_cast<uint32_t>(kHaloVerticesPerHalo * written), 0);
    return written;
}

HaloManager::HaloManager(ObjectCreationMode mode) : LevelGameManager(mode)
{
    // Only the first manager builds the material; later levels reuse it.
    if (s_HaloMaterial == nullptr)
        s_HaloMaterial = Tavik::Material::CreateMaterial(kHaloShaderText, kHideAndDontSave);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCameraRenderable(this, kHaloRenderQueue);
}

HaloManager::~HaloManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

int HaloManager::GetClassID() const
{
    return GetClassIDStatic();
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // Handles ascend because entries are appended and erase keeps their order, so the last entry
    // holds the largest handle. Handle 0 is never issued, and Halo uses 0 to mean no entry.
    // Deleting the last entry lets its handle be issued again: with 1, 2, 3, deleting 3 and then
    // adding gives 3.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, Vector3f position, const ColorRGBA32& color, float size, uint32_t layers)
{
    // A linear search; a handle that is not found is ignored.
    for (HaloEntry& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.position = position;
            halo.color = color;
            halo.size = size;
            halo.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    const auto found =
        std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloEntry& halo) { return halo.handle == handle; });
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

void HaloManager::RenderRenderable(int, Shader* replacementShader, const std::string& replacementTag)
{
    // Returns before touching the buffer when there is no material or no halo.
    if (s_HaloMaterial == nullptr || m_Halos.empty())
        return;
    int subShaderIndex = 0;
    Shader* shader =
        HandleShaderReplacementAndLOD(s_HaloMaterial->GetShader(), replacementShader, replacementTag, subShaderIndex);
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevice();
    // Shader replacement may leave no shader for this material, and then nothing is drawn.
    if (shader == nullptr || camera == nullptr || device == nullptr)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    // -1 means the buffer gave no chunk; the matrix stack is then left untouched.
    if (WriteHaloStrip(buffer, m_Halos, camera->GetWorldToCameraMatrix(), camera->GetCullingMask()) < 0)
        return;
    // The vertices are in camera space.
    device->PushMatrix();
    device->SetIdentityMatrix();
    // When the pass cannot be set the chunk is not drawn, but the matrix is still popped.
    if (s_HaloMaterial->SetPassWithShader(0, shader, subShaderIndex))
        buffer.DrawChunk(shader->GetChannels());
    device->PopMatrix();
}

HaloManager* GetHaloManager()
{
    return static_cast<HaloManager*>(GetManagerFromContext(ManagerContext::kHaloManager));
}

void HaloManager::RegisterClass()
{
    RegisterClassWithBase<HaloManager>("HaloManager", false);
}

Object* HaloManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<HaloManager>(mode);
}

void ForceInclude_HaloManager()
{
}

namespace
{
void InitializeHaloManagerModule()
{
    RegisterInitializeClassCallback(HaloManager::GetClassIDStatic(), &HaloManager::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gHaloManagerModule("HaloManager", &InitializeHaloManagerModule);
} // namespace
