// Which lights touch a renderer, and as what: pixel lights, device vertex lights or ambient.
#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"

#include <algorithm>

namespace
{
// Sort rank by render mode: always per-pixel, automatic, always per-vertex.
constexpr int32_t kRenderModeTable[] = {1, 0, 2};
// Values of a SortableLight's kind. Pixel entries lead each classified list and vertex entries
// follow them.
constexpr int32_t kPixelLight = 0;
constexpr int32_t kVertexLight = 1;
// Ranks that RankOf gives to lights forced per-pixel and forced per-vertex. Automatic lights rank
// 1, between the two.
constexpr int32_t kRankPixel = 0;
constexpr int32_t kRankVertex = 2;

// The device's fixed-function light count, clamped so that a negative cap gives 0 and no more than
// kMaxSupportedVertexLights slots are ever used.
int MaxVertexLights()
{
    return std::clamp(gGraphicsCaps.maxLights, 0, kMaxSupportedVertexLights);
}

// A render mode outside 0..2 ranks as automatic (1).
int32_t RankOf(const Light& light)
{
    const int mode = light.GetRenderMode();
    return mode >= 0 && mode < 3 ? kRenderModeTable[mode] : kRenderModeTable[kLightRenderAuto];
}

// Rank first, then the larger key; lights equal in both by instance ID, so that frames repeat.
bool SortsBefore(const SortableLight& a, const SortableLight& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.key != b.key)
        return a.key > b.key;
    return a.light->GetInstanceID() < b.light->GetInstanceID();
}

// A weighted sum of red, green and blue that ignores alpha. Pure red of 1 gives 0.30.
float Luminance(const ColorRGBAf& c)
{
    return 0.30F * c.r + 0.59F * c.g + 0.11F * c.b;
}

// True when the spot's cone overlaps the renderer's local bounds. The cone is built as a
// perspective frustum with the spot angle, aspect 1 and its far plane at the range.
bool SpotTouches(const Light& light, const LightTarget& target)
{
    const Transform* transform = light.QueryComponent<Transform>();
    const Matrix4x4f worldToLight = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
    Matrix4x4f projection;
    projection.SetPerspective(light.GetSpotAngle(), 1.0F, 0.0001F, light.GetRange());
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1, 1, -1));
    Plane planes[6];
    // The product takes the renderer's object space into the spot's clip space. The extracted
    // planes therefore lie in object space, and the local bounds are tested without being
    // transformed. A light with no Transform uses a default-constructed world-to-light matrix.
    ExtractProjectionPlanes(projection * flipZ * worldToLight * target.objectToWorld, planes);
    unsigned int outMask = 0;
    // Mask 0x3F tests all six planes.
    return IntersectAABBFrustum(target.localBounds, planes, 0x3F, &outMask);
}

template <class T>
T& Append(DumbMemoryBlock& block, const T& value)
{
    // Copies the value into new space taken from the block. Callers read successive appends back
    // as one array, using At and an offset.
    return *new (block.Allocate(sizeof(T))) T(value);
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0F, 1.0F);
}
} // namespace

void SortableLights::AddObjectLight(SortableLights& header, const SortableLight& entry, const Vector3f& point)
{
    // Adds the light's colour at the point, scaled by the entry's weight, to all four channels of
    // the folded colour. SetupAmbient later adds a quarter of that colour to the ambient.
    const ColorRGBAf color = entry.light->CalculateColor(point);
    header.foldedColor.r += entry.weight * color.r;
    header.foldedColor.g += entry.weight * color.g;
    header.foldedColor.b += entry.weight * color.b;
    header.foldedColor.a += entry.weight * color.a;
}

bool RenderSettings::LightsIgnorePosition() const
{
    // An empty list also gives true.
    for (const auto& [light, lightBounds] : m_Lights)
        if (light->GetType() != kLightDirectional)
            return false;
    return true;
}

int RenderSettings::CullLights(const LightTarget& target, DumbMemoryBlock& block) const
{
    // Entries are appended from this offset on, so the count and the sort cover only this call's
    // lights, even when the block already holds others.
    const size_t start = block.GetUsed();
    const Vector3f center = target.worldBounds.m_Center;
    for (const auto& [light, lightBounds] : m_Lights)
    {
        // A light whose culling mask shares no bit with the renderer's layers is skipped.
        if ((target.layerMask & light->GetCullingMask()) == 0)
            continue;
        const int type = light->GetType();
        // A point or spot light of range 0 reaches nothing.
        if (type != kLightDirectional && light->GetRange() <= 0.0F)
            continue;
        float luminance = 0.0F;
        switch (type)
        {
        case kLightDirectional:
            luminance = Luminance(light->CalculateColor(center));
            break;
        case kLightPoint:
        {
            // A cheap world-box test comes first, then the exact one. The light's world position
            // is brought into object space, and a sphere of the light's range is tested against
            // the local bounds.
            if (!IntersectAABBAABB(target.worldBounds, lightBounds))
                continue;
            const Transform* transform = light->QueryComponent<Transform>();
            const Vector3f worldPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
            const Vector3f objectPosition = target.objectToWorld.InverseMultiplyPoint3Affine(worldPosition);
            if (!IntersectAABBSphere(target.localBounds, Sphere(objectPosition, light->GetRange())))
                continue;
            const ColorRGBAf c = light->CalculateColor(center);
            // Point lights use the plain average of the channels instead of Luminance, so (1, 0,
            // 0) gives about 0.333 rather than 0.30.
            luminance = (c.r + c.g + c.b) * 0.33333334F;
            break;
        }
        case kLightSpot:
            if (!IntersectAABBAABB(target.worldBounds, lightBounds) || !SpotTouches(*light, target))
                continue;
            luminance = Luminance(light->CalculateColor(center));
            break;
        default:
            // Any other light type never lights a renderer.
            continue;
        }
        // The sort key is the luminance times the light's importance. The kind starts as pixel;
        // ClassifyLights decides the final kind.
        Append(block, SortableLight{light, RankOf(*light), kPixelLight, luminance * light->GetImportance(), luminance,
                                     light->GetInstanceID()});
    }
    const int count = static_cast<int>((block.GetUsed() - start) / sizeof(SortableLight));
    SortableLight* first = &block.At<SortableLight>(start);
    // After sorting, lights forced per-pixel come first, then automatic ones, then forced
    // per-vertex ones. Within each group the largest key comes first.
    std::sort(first, first + count, &SortsBefore);
    return count;
}

// Writes to output a SortableLights header, followed by the chosen pixel lights and then the
// vertex lights. Light that gets no device slot is folded into the header's colour. Scratch holds
// the culled list and the vertex candidates, and is returned to its starting size at the end.
void RenderSettings::ClassifyLights(const LightTarget& target, int pixelLightBudget, bool hasPixelPasses,
                                    DumbMemoryBlock& output, DumbMemoryBlock& scratch) const
{
    // Without pixel passes, no light takes a pixel slot through the budget.
    const int budget = hasPixelPasses ? pixelLightBudget : 0;
    const int maxVertexLights = MaxVertexLights();
    const size_t headerOffset = output.GetUsed();
    Append(output, SortableLights{ColorRGBAf(0, 0, 0, 0), 0, 0});
    // Each use looks the header up again by its offset, rather than holding one reference across
    // the appends to output.
    auto header = [&]() -> SortableLights& { return output.At<SortableLights>(headerOffset); };
    const size_t scratchStart = scratch.GetUsed();

    const int count = CullLights(target, scratch);
    const Vector3f point = target.worldBounds.m_Center;
    auto culled = [&](int i) { return scratch.At<SortableLight>(scratchStart + i * sizeof(SortableLight)); };
    // These counts are provisional; both are recounted from the entries at the end.
    header().pixelLightCount = std::min(count, budget);
    header().vertexLightCount = maxVertexLights;

    // Vertex candidates are appended to scratch after the culled entries, starting at this offset.
    const size_t candidatesStart = scratch.GetUsed();
    // Everything fits, so each light is a whole pixel light unless it is forced per-vertex. For
    // example, a budget of 4 and ranks 1, 1, 2 give two pixel entries and one vertex entry. Forced
    // per-vertex lights sort last, so output stays pixel entries first, then vertex ones.
    if (count <= budget)
    {
        int vertexLights = 0;
        for (int i = 0; i < count; ++i)
        {
            SortableLight entry = culled(i);
            entry.weight = 1.0F;
            if (entry.rank == kRankVertex)
            {
                entry.kind = kVertexLight;
                // Beyond the device's lights a vertex light goes into the ambient rather than nowhere.
                if (vertexLights++ >= maxVertexLights)
                {
                    SortableLights::AddObjectLight(header(), entry, point);
                    continue;
                }
            }
            else
                entry.kind = kPixelLight;
            Append(output, entry);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            SortableLight entry = culled(i);
            if (entry.rank == kRankVertex)
            {
                entry.kind = kVertexLight;
                entry.weight = 1.0F;
                Append(scratch, entry);
            }
            else if (entry.rank == kRankPixel || i < budget - 1)
            {
                // Forced per-pixel lights stay pixel lights even past the budget. Automatic lights
                // fill every slot before the last one.
                entry.kind = kPixelLight;
                entry.weight = 1.0F;
                Append(output, entry);
            }
            else if (i == budget - 1)
            {
                // Because count > budget, the light after the last slot always exists.
                const SortableLight next = culled(i + 1);
                if (next.rank == kRankVertex)
                {
                    entry.kind = kPixelLight;
                    entry.weight = 1.0F;
                    Append(output, entry);
                    continue;
                }
                // The last pixel slot is handed over smoothly to the vertex lights.
                const float key = entry.key;
                const float nextKey = next.key;
                float sum = key + nextKey;
                // When the light before is automatic, sum is pulled toward that light's key by how
                // small the next key is compared with the gap above. Keys 2, 1, 0.5 give t about
                // 0.50, sum about 1.75 and a pixel weight about 0.40.
                if (i > 0 && culled(i - 1).rank != kRankPixel)
                {
                    const float previousKey = culled(i - 1).key;
                    const float t = nextKey < previousKey - key ? nextKey / (previousKey - key + 0.001F) : 1.0F;
                    sum = sum * (1.0F - t) + t * previousKey;
                }
                // Without the previous-light term, weight is about (key - next) / key. Keys 1 and
                // 0.5 give about 0.50 pixel and 0.50 vertex. Equal keys give 0, and a next key of
                // 0 gives about 1. The 0.001 keeps the division finite.
                const float weight = Clamp01((key - nextKey) / (sum - nextKey + 0.001F));
                entry.kind = kPixelLight;
                entry.weight = weight;
                Append(output, entry);
                entry.kind = kVertexLight;
                entry.weight = 1.0F - weight;
                // The rest of the same light becomes a vertex candidate carrying the remaining
                // weight.
                Append(scratch, entry);
            }
            else
            {
                entry.kind = kVertexLight;
                entry.weight = 1.0F;
                Append(scratch, entry);
            }
        }

        const int candidateCount = static_cast<int>((scratch.GetUsed() - candidatesStart) / sizeof(SortableLight));
        auto candidate = [&](int j) { return scratch.At<SortableLight>(candidatesStart + j * sizeof(SortableLight)); };
        // The first maxVertexLights - 1 candidates take device slots, keeping the weights they
        // carry. The next candidate is split between the last slot and the ambient, and any beyond
        // it go wholly to the ambient. With no device lights, every candidate goes to the ambient.
        for (int j = 0; j < candidateCount; ++j)
        {
            SortableLight entry = candidate(j);
            if (j < maxVertexLights - 1)
                Append(output, entry);
            else if (j == maxVertexLights - 1)
            {
                const float previousKey = j > 0 ? candidate(j - 1).key : entry.key;
                const float nextKey = j + 1 < candidateCount ? candidate(j + 1).key : 0.0F;
                // Keys 0.8, 0.6, 0.2 around the split light give about 0.67 on the device and 0.33
                // in the ambient. With one device light, the previous key is the light's own,
                // which gives close to 1 unless the keys are equal.
                const float weight = Clamp01((entry.key - nextKey) / (previousKey - nextKey + 0.001F));
                entry.weight = weight;
                Append(output, entry);
                entry.weight = 1.0F - weight;
                SortableLights::AddObjectLight(header(), entry, point);
            }
            else
                SortableLights::AddObjectLight(header(), entry, point);
        }
    }

    // Recount: the leading pixel lights, then the vertex lights after them.
    SortableLights& result = header();
    const int appended = static_cast<int>((output.GetUsed() - headerOffset - sizeof(SortableLights)) /
                                          sizeof(SortableLight));
    SortableLight* entries = result.GetLights();
    int pixelLights = 0;
    // The pixel count is only the leading run of pixel entries; vertex entries are counted after
    // that run.
    while (pixelLights < appended && entries[pixelLights].kind == kPixelLight)
        ++pixelLights;
    int vertexLights = 0;
    for (int i = pixelLights; i < appended; ++i)
        if (entries[i].kind == kVertexLight)
            ++vertexLights;
    result.pixelLightCount = pixelLights;
    result.vertexLightCount = vertexLights;

    // Forced per-pixel lights still became pixel entries even with a zero budget. Here they are
    // turned into vertex lights, and the vertex count is capped at the device's slots.
    if (!hasPixelPasses)
    {
        for (int i = 0; i < pixelLights; ++i)
            entries[i].kind = kVertexLight;
        result.vertexLightCount = std::min(vertexLights + pixelLights, maxVertexLights);
        result.pixelLightCount = 0;
    }
    // Drops the culled list and the candidates, leaving scratch as the caller passed it.
    scratch.SetUsed(scratchStart);
}

void RenderSettings::ClassifyLights(const RendererNode& node, int pixelLightBudget, bool hasPixelPasses,
                                    DumbMemoryBlock& output, DumbMemoryBlock& scratch) const
{
    // Builds the target from the node's world box, its scene slot's local box and matrix, and its
    // renderer's layer mask.
    LightTarget target;
    target.worldBounds = node.m_WorldAABB;
    target.localBounds = node.m_SceneSlot->m_LocalAABB;
    target.objectToWorld = node.m_SceneSlot->m_Matrix;
    target.layerMask = node.m_Renderer->GetLayerMask();
    ClassifyLights(target, pixelLightBudget, hasPixelPasses, output, scratch);
}

void RenderSettings::SetupAmbient(const SortableLights& lights, const ColorRGBAf& modelColor) const
{
    const ColorRGBAf& folded = lights.foldedColor;
    // A quarter of the folded colour is added to the scene ambient. An ambient of 0.2 and a folded
    // colour of 0.4 give 0.3 per channel.
    const ColorRGBAf ambient(m_AmbientLight.r + 0.25F * folded.r, m_AmbientLight.g + 0.25F * folded.g,
                             m_AmbientLight.b + 0.25F * folded.b, m_AmbientLight.a + 0.25F * folded.a);
    const ColorRGBAf modelAmbient(ambient.r * modelColor.r, ambient.g * modelColor.g, ambient.b * modelColor.b,
                                  ambient.a * modelColor.a);
    // Each target is set only when it exists.
    if (Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet))
    {
        globals->SetCommonColor(Brisol::kSceneAmbient, ambient.r, ambient.g, ambient.b, ambient.a);
        globals->SetCommonColor(Brisol::kMultiModelAmbient, modelAmbient.r, modelAmbient.g, modelAmbient.b,
                                modelAmbient.a);
        // These two slots get half of the model-tinted ambient, with the model colour's alpha.
        for (const Brisol::CommonColorProperty slot : {Brisol::kPPLAmbient, Brisol::kModelAmbient})
            globals->SetCommonColor(slot, 0.5F * modelAmbient.r, 0.5F * modelAmbient.g, 0.5F * modelAmbient.b,
                                    modelColor.a);
    }
    if (GfxDevice* device = GetGfxDevice())
    {
        // The device gets half of the untinted ambient, which is 0.15 in the example above.
        const float deviceAmbient[4] = {0.5F * ambient.r, 0.5F * ambient.g, 0.5F * ambient.b, 0.5F * ambient.a};
        device->SetAmbient(deviceAmbient);
    }
}

void RenderSettings::SetupVertexLights(const SortableLights& lights) const
{
    const int maxVertexLights = MaxVertexLights();
    // Vertex entries start after the pixel entries. Each goes to device light i, with its weight
    // as the intensity scale.
    const int count = std::min(lights.vertexLightCount, maxVertexLights);
    const SortableLight* vertexLights = lights.GetLights() + lights.pixelLightCount;
    for (int i = 0; i < count; ++i)
        vertexLights[i].light->SetupVertexLight(i, vertexLights[i].weight);
    // Slots past the count are cleared, so a light set for an earlier renderer does not stay on.
    for (int i = count; i < maxVertexLights; ++i)
        Light::ClearVertexLight(i);
}

void RenderSettings::ClearLights()
{
    for (int i = 0; i < MaxVertexLights(); ++i)
        Light::ClearVertexLight(i);
}

int RenderSettings::GetPixelLightCount()
{
    // The current quality level's pixel light count, or 0 when there are no quality settings.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
}
