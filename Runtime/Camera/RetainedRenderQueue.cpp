/*
 * Builds, sorts and draws a camera's queue of shader passes, and keeps the queue between frames so
 * its buffers are reused. Render first resets the camera state. Fill then turns every material
 * slot of each visible renderer into three records: a hot record holding the sort fields, a cold
 * record holding the drawing state, and a light record in a byte block. It also adds one pass
 * record per shader pass that the light counts select. SortRenderPassData orders the pass records
 * by queue, depth and material, and PerformRendering draws them, calling the render manager's
 * camera renderables between queues. Once a renderable has run scripts, each record is rechecked
 * before use, and a queue deleted mid-draw deletes itself at the end.
 */
#include "Runtime/Camera/RetainedRenderQueue.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// Bytes each light block holds from construction. SetCameraState only resets the used size, so
// this capacity is kept.
constexpr size_t kLightsBlockReserve = 8192;

struct PassDrawRule
{
    // Given an object's pixel and vertex light counts, says whether the pass draws at all; kind
    // then says how it is drawn.
    bool (*drawn)(int pixel, int vertex);
    int kind;
};

// Indexed by the pass's light mode.
const PassDrawRule kPassDrawRules[Brisol::kLightModeCount] = {
    {[](int, int v) { return v != 0; }, kPassKindVertexLit},              // VERTEX
    {[](int p, int) { return p == 0; }, kPassKindVertexLit},              // VERTEXORNONE
    {[](int p, int v) { return v != 0 && p == 0; }, kPassKindVertexLit},  // VERTEXONLY
    {[](int p, int v) { return p != 0 && v == 0; }, kPassKindPerPixelLight}, // PIXELONLY
    {[](int p, int) { return p != 0; }, kPassKindPerPixelLight},          // PIXEL
    {[](int p, int v) { return p != 0 || v != 0; }, kPassKindVertexLit},  // VERTEXORPIXEL
    {[](int p, int v) { return p != 0 && v != 0; }, kPassKindVertexLit},  // VERTEXANDPIXEL
    {[](int, int v) { return v == 0; }, kPassKindUnlit},                  // PIXELORNONE
    {[](int p, int v) { return p == 0 && v == 0; }, kPassKindUnlit},      // NONE
    {[](int, int) { return true; }, kPassKindVertexLit},                  // ALWAYS
    {[](int, int) { return false; }, kPassKindSkip},                      // SHADOWCASTER
    {[](int, int) { return false; }, kPassKindSkip},                      // SHADOWCOLLECTOR
};

// Queues below 1500 or above 2500 sort by depth. Those in between use depth 0, so material and
// pass order decide. Example: queue 2000 ignores depth, while queue 3000 uses it.
bool QueueIsDepthSorted(int queue) { return queue < 1500 || queue > 2500; }

void RunPendingCleanup()
{
    if (Brisol::g_CleanupFunction != nullptr)
    {
        // The global is cleared before the call, so a cleanup that registers another one keeps it
        // for the next run instead of erasing it afterwards.
        auto cleanup = Brisol::g_CleanupFunction;
        Brisol::g_CleanupFunction = nullptr;
        cleanup();
    }
}

void LoadViewMatrix(const Matrix4x4f& worldToCamera)
{
    if (GfxDevice* device = GetGfxDevice())
        device->SetMatrix(worldToCamera.GetPtr());
}

// The colour property's value; (0, 0, 0, 0) when the name holds another kind of value, white when absent.
ColorRGBAf ColorOrWhite(Tavik::Material& material, const Brisol::FastPropertyName& property)
{
    // Example: a _Color holding a colour returns that colour, a _Color holding another kind of
    // value gives transparent black, and no _Color gives white.
    const Brisol::PropertySheet& sheet = material.GetOrBuildProperties();
    if (const ColorRGBAf* color = sheet.FindColor(property))
        return *color;
    return sheet.HasProperty(property) ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1);
}

// The property names the queue reads and sets, interned once: the per-object walk does no string work.
struct QueuePropertyNames
{
    Brisol::FastPropertyName color{"_Color"};
    Brisol::FastPropertyName specularColor{"_SpecColor"};
    Brisol::FastPropertyName firstPass{"_FirstPass"};
};

const QueuePropertyNames& PropertyNames()
{
    // Built on first use, so each name is interned once.
    static const QueuePropertyNames names;
    return names;
}

void Reserve(DumbMemoryBlock& block, size_t bytes)
{
    // Allocating and then setting the used size to zero keeps the capacity with nothing in use.
    block.Allocate(bytes);
    block.SetUsed(0);
}

// Appends the object's light record; without a level's render settings no light reaches it.
void ClassifyObjectLights(const RenderSettings* settings, const RendererNode& node, int pixelLightBudget,
                          bool hasPixelPasses, DumbMemoryBlock& output, DumbMemoryBlock& scratch)
{
    if (settings != nullptr)
        settings->ClassifyLights(node, pixelLightBudget, hasPixelPasses, output, scratch);
    else
        *static_cast<SortableLights*>(output.Allocate(sizeof(SortableLights))) = SortableLights{{0, 0, 0, 0}, 0, 0};
}

// The last light record classified in a fill, which objects of the same layer mask and pixel passes
// share while every light is directional.
struct ClassifiedLights
{
    bool valid = false;
    uint32_t layerMask = 0;
    bool hasPixelPasses = false;
    // The record is located by offset and size within the lights block, not by pointer.
    size_t offset = 0;
    size_t size = 0;
};

void CopyLightRecord(DumbMemoryBlock& block, const ClassifiedLights& record)
{
    // The data pointer is read only after Allocate, so the copy reads the source at the block's
    // current address even if the allocation grew the block.
    void* copy = block.Allocate(record.size);
    std::memcpy(copy, block.GetData() + record.offset, record.size);
}

void ApplyRendererLightmap(const BaseRenderer& renderer)
{
    const Vector4f& tilingOffset = renderer.GetLightmapTilingOffset();
    // Without lightmap settings, only the tiling offset reaches the shaders, with lightmap 0.
    if (const LightmapSettings* lightmaps = GetLightmapSettings())
        lightmaps->ApplyLightmap(renderer.GetLightmapIndex(), tilingOffset);
    else
    {
        const float scaleOffset[4] = {tilingOffset.x, tilingOffset.y, tilingOffset.z, tilingOffset.w};
        Brisol::SetCurrentLightmap(scaleOffset, 0);
    }
}
} // namespace

RetainedRenderQueue::RetainedRenderQueue()
{
    Reserve(m_LightsBlock, kLightsBlockReserve);
    Reserve(m_CulledLightsBlock, kLightsBlockReserve);
}

int ChoosePassKind(int lightMode, const ObjectLightCounts& lights)
{
    // An out-of-range light mode draws nothing.
    if (lightMode < 0 || lightMode >= Brisol::kLightModeCount)
        return kPassKindSkip;
    const PassDrawRule& rule = kPassDrawRules[lightMode];
    // Example: a PIXELONLY pass with 2 pixel lights and 0 vertex lights is drawn per pixel light;
    // with 1 vertex light as well, it is skipped. SHADOWCASTER and SHADOWCOLLECTOR passes are
    // always skipped.
    return rule.drawn(lights.pixelLights, lights.vertexLights) ? rule.kind : kPassKindSkip;
}

Shader* HandleShaderReplacementAndLOD(Shader* shader, Shader* replacementShader, const std::string& replacementTag,
                                      int& subShaderIndex)
{
    // Without a replacement, the object's shader is used at its active subshader. With a
    // replacement but no tag, the replacement's first subshader draws every object.
    subShaderIndex = 0;
    if (replacementShader == nullptr)
    {
        if (shader != nullptr && shader->GetIntShader() != nullptr)
            subShaderIndex = shader->GetIntShader()->GetActiveSubShaderIndex();
        return shader;
    }
    if (replacementTag.empty())
        return replacementShader;
    if (shader == nullptr)
        return nullptr;
    // With a tag, the object's shader must carry that tag, and the replacement must have a
    // subshader with the same value; otherwise the object is not drawn. Example: tag T with value
    // V selects the replacement's subshader tagged T=V.
    const std::string& value = shader->GetTag(replacementTag, true, std::string());
    if (value.empty())
        return nullptr;
    const int replacementSubShader = replacementShader->GetSubShaderWithTagValue(replacementTag, value);
    if (replacementSubShader == -1)
        return nullptr;
    subShaderIndex = replacementSubShader;
    return replacementShader;
}

RetainedRenderQueue* CreateRetainedQueue() { return new RetainedRenderQueue(); }

void DeleteRetainedQueue(RetainedRenderQueue* queue)
{
    // A queue that is still drawing is only marked; Render deletes it once PerformRendering
    // returns.
    if (queue != nullptr && queue->m_Rendering)
        queue->m_DeleteWhenDone = true;
    else
        delete queue;
}

void RetainedRenderQueue::SetCameraState(const Vector3f& position, const Matrix4x4f& worldToCamera, bool orthographic,
                                         Shader* replacementShader, const std::string& replacementTag)
{
    // Clearing keeps the capacity of the vectors and blocks, so refilling them from frame to frame
    // reuses their memory.
    m_ObjectsHot.clear();
    m_ObjectsCold.clear();
    m_Passes.clear();
    m_LightsBlock.SetUsed(0);
    m_CulledLightsBlock.SetUsed(0);
    m_CameraPosition = position;
    m_WorldToCamera = worldToCamera;
    m_Orthographic = orthographic;
    m_ReplacementShader = replacementShader;
    m_ReplacementTag = replacementTag;
}

void RetainedRenderQueue::EvaluateObjectDepth(const SceneSlot& slot, float& sortDepth, float& viewZ) const
{
    const Vector3f center = slot.m_Node->m_WorldAABB.m_Center;
    viewZ = m_WorldToCamera.MultiplyPoint3(center).z;
    // Orthographic cameras sort by view-space z. Perspective cameras use the negated squared
    // distance, so farther objects sort first: at distances 2 and 5 the keys are -4 and -25, and
    // -25 comes first.
    if (m_Orthographic)
        sortDepth = viewZ;
    else
    {
        const Vector3f offset = center - m_CameraPosition;
        sortDepth = -(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    }
}

void RetainedRenderQueue::Fill(const std::vector<SceneSlot*>& visible)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Soft vegetation is the only option that can be active, so a pass that requires any other
    // option is skipped.
    const uint32_t activeOptions =
        quality != nullptr && quality->GetCurrent().softVegetation ? Brisol::kPassRenderOptionSoftVegetation : 0;
    const RenderSettings* settings = GetRenderSettings();
    const int pixelLightBudget = RenderSettings::GetPixelLightCount();
    // When lights ignore position, objects with the same layer mask and the same need for pixel
    // passes get identical light records, so a single classification is copied for them.
    const bool lightsIgnorePosition = settings != nullptr && settings->LightsIgnorePosition();
    ClassifiedLights lastLights;
    // Neighbouring renderers often share a material: its reference is resolved once for them.
    int32_t lastMaterialID = 0;
    Tavik::Material* lastMaterial = nullptr;
    // Materials made from one another share their shader: its reference is resolved once for them too.
    int32_t lastShaderID = 0;
    Shader* lastShader = nullptr;

    for (SceneSlot* slot : visible)
    {
        if (slot == nullptr || slot->m_Node == nullptr)
            continue;
        float sortDepth = 0.0f;
        float viewZ = 0.0f;
        EvaluateObjectDepth(*slot, sortDepth, viewZ);
        BaseRenderer& renderer = *slot->m_Node->m_Renderer;
        const int materialCount = renderer.GetMaterialCount();
        for (int m = 0; m < materialCount; ++m)
        {
            const PPtr<Tavik::Material> reference = renderer.GetMaterial(m);
            // Only a change of instance ID triggers a new resolve.
            if (reference.GetInstanceID() != lastMaterialID)
            {
                lastMaterialID = reference.GetInstanceID();
                lastMaterial = reference;
            }
            Tavik::Material* material = lastMaterial;
            // A slot with no material draws with the default material. If there is no default
            // either, the slot is skipped.
            if (material == nullptr)
                material = Tavik::Material::GetDefault();
            if (material == nullptr)
                continue;
            const int32_t shaderID = material->GetShaderReference().GetInstanceID();
            // A shader reference with ID 0 is resolved each time rather than matched against the
            // cache.
            if (shaderID == 0 || shaderID != lastShaderID)
            {
                lastShaderID = shaderID;
                lastShader = material->GetShader();
            }
            int subShaderIndex = 0;
            Shader* shader =
                HandleShaderReplacementAndLOD(lastShader, m_ReplacementShader, m_ReplacementTag, subShaderIndex);
            if (shader == nullptr || shader->GetIntShader() == nullptr)
                continue;
            const auto& subShaders = shader->GetIntShader()->GetSubShaders();
            // A subshader index outside the shader's subshader list, whether it came from the
            // shader or from its replacement, drops the slot.
            if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(subShaders.size()))
                continue;

            // Hot and cold records are pushed together, so the same index addresses both.
            const int objectIndex = static_cast<int>(m_ObjectsHot.size());
            // Masking clears the sign bit, so the queue is never negative: -1 becomes 2147483647.
            m_ObjectsHot.push_back(
                {material, material->GetRenderQueue() & 0x7FFFFFFF, m, sortDepth, material->GetInstanceID()});
            RenderObjectDataCold& cold = m_ObjectsCold.emplace_back();
            cold.slot = slot;
            cold.color = ColorOrWhite(*material, PropertyNames().color);
            cold.specularColor = ColorOrWhite(*material, PropertyNames().specularColor);
            cold.shader = shader;
            cold.subShaderIndex = subShaderIndex;
            cold.materialID = m_ObjectsHot.back().materialID;
            cold.shaderID = shader->GetInstanceID();
            // The light record about to be appended starts at the block's current end.
            cold.lightsOffset = static_cast<int32_t>(m_LightsBlock.GetUsed());
            const bool hasPixelPasses = shader->GetIntShader()->GetHasPixelLitPasses();
            const uint32_t layerMask = renderer.GetLayerMask();
            if (lightsIgnorePosition && lastLights.valid && lastLights.layerMask == layerMask &&
                lastLights.hasPixelPasses == hasPixelPasses)
                CopyLightRecord(m_LightsBlock, lastLights);
            else
            {
                ClassifyObjectLights(settings, *slot->m_Node, pixelLightBudget, hasPixelPasses, m_LightsBlock,
                                     m_CulledLightsBlock);
                // Remembers where this record lies, so the next matching object can copy it.
                lastLights = {true, layerMask, hasPixelPasses, static_cast<size_t>(cold.lightsOffset),
                              m_LightsBlock.GetUsed() - static_cast<size_t>(cold.lightsOffset)};
            }
            const SortableLights& record = m_LightsBlock.At<SortableLights>(static_cast<size_t>(cold.lightsOffset));
            const ObjectLightCounts lights{record.pixelLightCount, record.vertexLightCount};
            // The matrices are taken per material slot, and the camera position is moved into
            // object space for the shader.
            renderer.GetRenderData(cold.objectToWorld, cold.worldToObject);
            cold.objectSpaceCameraPosition = cold.worldToObject.MultiplyPoint3(m_CameraPosition);

            // Marks the first pass emitted for this slot, which is not always pass index 0, since
            // earlier passes may have been skipped.
            bool first = true;
            const Brisol::SubShader& subShader = *subShaders[subShaderIndex];
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                const uint32_t options = subShader.GetPass(p)->GetPassOptions();
                const uint32_t required = options & 0xFFFF;
                // Every required option bit must be active. Example: a pass that needs soft
                // vegetation is skipped while the quality level has it off.
                if ((required & activeOptions) != required)
                    continue;
                const int kind = ChoosePassKind(subShader.GetPass(p)->GetLightMode(), lights);
                if (kind == kPassKindSkip)
                    continue;
                // Bits 24 to 26 of the pass options hold a mask of the light texture counts the
                // pass accepts.
                const uint32_t lightTextureMask = (options >> 24) & 0x7;
                // Layout of the pass word: pass index in the low byte, kind from bit 8, light
                // texture mask from bit 16, and the first flag at bit 24. Example: pass 2, mask 5,
                // first gives 2 | kind << 8 | 5 << 16 | 1 << 24.
                const uint32_t word = static_cast<uint32_t>(p) | static_cast<uint32_t>(kind) << 8 |
                                      lightTextureMask << 16 | (first ? 1u << 24 : 0u);
                m_Passes.push_back({objectIndex, word});
                first = false;
            }
        }
    }
}

namespace
{
// Draw order compares, in turn: queue, depth (ascending, so farther first in perspective), first
// passes before later ones, subset, material, pass index, and finally object index.
bool DrawsBefore(const RenderPassSortKey& a, const RenderPassSortKey& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.laterPass != b.laterPass)
        return a.laterPass < b.laterPass;
    if (a.subsetIndex != b.subsetIndex)
        return a.subsetIndex < b.subsetIndex;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.passIndex != b.passIndex)
        return a.passIndex < b.passIndex;
    return a.objectIndex < b.objectIndex;
}
} // namespace

void RetainedRenderQueue::SortRenderPassData(std::vector<RenderPassData>& passes)
{
    m_SortKeys.clear();
    for (const RenderPassData& pass : passes)
    {
        const RenderObjectDataHot& hot = m_ObjectsHot[pass.objectIndex];
        // Within one queue and depth, each object's first pass is keyed before its later passes,
        // so the additive passes follow the passes that write depth.
        m_SortKeys.push_back({hot.queue, QueueIsDepthSorted(hot.queue) ? hot.sortDepth : 0.0f,
                              IsFirstPass(pass.passWord) ? 0u : 1u, hot.subsetIndex, hot.materialID,
                              PassIndexOf(pass.passWord), pass.objectIndex, pass.passWord});
    }
    const auto drawsBefore = [](const RenderPassSortKey& a, const RenderPassSortKey& b) { return DrawsBefore(a, b); };
    // Objects that share a material and queue come in draw order already: one pass checks that.
    if (!std::is_sorted(m_SortKeys.begin(), m_SortKeys.end(), drawsBefore))
        std::sort(m_SortKeys.begin(), m_SortKeys.end(), drawsBefore);
    // m_SortKeys holds one key per pass record, so copying back overwrites every record in draw
    // order.
    for (size_t i = 0; i < passes.size(); ++i)
        passes[i] = {m_SortKeys[i].objectIndex, m_SortKeys[i].passWord};
}

void RetainedRenderQueue::PerformRendering()
{
    RenderManager* manager = GetRenderManagerPtr();
    m_Renderables.clear();
    if (manager != nullptr)
        m_Renderables.assign(manager->GetCameraRenderables().begin(), manager->GetCameraRenderables().end());
    size_t next = 0;
    // Set once a renderable ran: scripts may have destroyed renderers, materials, shaders or lights
    // the queue holds, or the camera with this queue.
    bool scriptsRan = false;
    auto drawRenderablesUpTo = [&](int64_t lastKey) {
        renderqueue::g_CurrentSlot = nullptr;
        LoadViewMatrix(m_WorldToCamera);
        // next only advances, so each renderable runs at most once, in list order. The walk stops
        // at the first renderable whose queue exceeds lastKey, or when the queue is marked for
        // deletion.
        for (; next < m_Renderables.size() && m_Renderables[next].first <= lastKey && !m_DeleteWhenDone; ++next)
        {
            const auto [queue, renderable] = m_Renderables[next];
            // One that an earlier renderable's script took out is not called.
            if (scriptsRan && (manager != GetRenderManagerPtr() || !manager->HasCameraRenderable(queue, renderable)))
                continue;
            renderable->RenderRenderable(queue, m_ReplacementShader, m_ReplacementTag);
            scriptsRan = true;
        }
    };

    m_Rendering = true;
    const RenderSettings* settings = GetRenderSettings();
    int32_t lastQueue = INT_MIN;
    for (size_t passIndexInQueue = 0; passIndexInQueue < m_Passes.size(); ++passIndexInQueue)
    {
        PrefetchUpcomingPasses(passIndexInQueue, scriptsRan);
        const RenderPassData& pass = m_Passes[passIndexInQueue];
        const RenderObjectDataHot& hot = m_ObjectsHot[pass.objectIndex];
        RenderObjectDataCold& cold = m_ObjectsCold[pass.objectIndex];
        // Before the first pass of each higher queue, the renderables up to that queue run.
        // Example: a renderable at 2000, with passes at 1000 and 3000, runs after the 1000 passes
        // and before the 3000 ones.
        if (hot.queue > lastQueue)
        {
            drawRenderablesUpTo(hot.queue);
            lastQueue = hot.queue;
        }
        // A script deleted the camera's queue, so nothing more is drawn and Render frees the
        // queue.
        if (m_DeleteWhenDone)
            break;
        SortableLights& lights = m_LightsBlock.At<SortableLights>(static_cast<size_t>(cold.lightsOffset));
        // Records are rechecked only after scripts have run. StillDrawable also drops destroyed
        // lights from the record in place.
        if (scriptsRan && !StillDrawable(cold, lights))
            continue;
        // While this object draws, GetCurrentRenderer answers from this slot.
        renderqueue::g_CurrentSlot = cold.slot;
        RendererNode& node = *cold.slot->m_Node;
        BaseRenderer& renderer = *node.m_Renderer;
        if (settings != nullptr)
            settings->SetupAmbient(lights, cold.color);
        if (Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet))
        {
            globals->SetCommonMatrix(Brisol::kObject2World, cold.objectToWorld);
            globals->SetCommonMatrix(Brisol::kWorld2Object, cold.worldToObject);
            globals->SetCommonColor(Brisol::kObjectSpaceCameraPos, cold.objectSpaceCameraPosition);
        }
        ApplyRendererLightmap(renderer);
        renderer.BeforeRender(hot.subsetIndex);
        // GLSetupMatrix multiplies the object matrix onto the device's matrix, so the view matrix
        // is loaded again before each object and before each pixel light.
        LoadViewMatrix(m_WorldToCamera);

        const bool first = IsFirstPass(pass.passWord);
        const int passIndex = PassIndexOf(pass.passWord);
        auto draw = [&] {
            HandleFirstPass(first, cold.color);
            // A pass the material cannot set up draws nothing.
            if (hot.material->SetPassWithShader(passIndex, cold.shader, cold.subShaderIndex))
            {
                GLSetupMatrix(cold.slot->m_Matrix, cold.slot->m_TransformType);
                renderer.Render(hot.subsetIndex);
                RunPendingCleanup();
            }
        };
        switch (PassKindOf(pass.passWord))
        {
        // Vertex-lit passes get the record's vertex lights, or none when there are no render
        // settings; unlit passes always clear the lights.
        case kPassKindVertexLit:
            if (settings != nullptr)
                settings->SetupVertexLights(lights);
            else
                RenderSettings::ClearLights();
            draw();
            break;
        case kPassKindUnlit:
            RenderSettings::ClearLights();
            draw();
            break;
        // Draws once per pixel light whose texture count is in the pass's mask. Example: mask 5
        // draws lights with 0 or 2 textures and skips those with 1.
        case kPassKindPerPixelLight:
        {
            RenderSettings::ClearLights();
            const uint32_t lightTextureMask = (pass.passWord >> 16) & 0x7;
            for (int i = 0; i < lights.pixelLightCount; ++i)
            {
                const SortableLight& entry = lights.GetLights()[i];
                LoadViewMatrix(m_WorldToCamera);
                if ((lightTextureMask & (1u << entry.light->GetTextureCount())) == 0)
                    continue;
                entry.light->SetupPixelLight(cold.slot->m_Matrix, cold.color, cold.specularColor, entry.weight);
                draw();
            }
            break;
        }
        default:
            break;
        }
        // Cleanup runs even when nothing was drawn, so none is left over for the next object.
        RunPendingCleanup();
    }
    // Renderables whose queues come after the last pass run at the end; INT64_MAX reaches them
    // all.
    drawRenderablesUpTo(INT64_MAX);
    renderqueue::g_CurrentSlot = nullptr;
    m_Rendering = false;
}

void RetainedRenderQueue::PrefetchUpcomingPasses(size_t current, bool scriptsRan) const
{
    // The walk goes in draw order, not in the order the records and what they point at were made,
    // and the driver's drawing evicts them in between: start loading what the next passes read, one
    // link further down each pass closer.
    if (const size_t ahead = current + 3; ahead < m_Passes.size())
    {
        // Three passes ahead, only addresses are touched: no pointer held in the records is
        // dereferenced.
        const int32_t object = m_Passes[ahead].objectIndex;
        const RenderObjectDataCold& cold = m_ObjectsCold[object];
        __builtin_prefetch(m_ObjectsHot[object].material);
        __builtin_prefetch(&cold);
        __builtin_prefetch(reinterpret_cast<const char*>(&cold) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(&cold) + 128);
        __builtin_prefetch(cold.slot);
        __builtin_prefetch(m_LightsBlock.GetData() + cold.lightsOffset);
    }
    // A script run by a renderable may have destroyed a material: only then is a pointer read off one.
    if (scriptsRan)
        return;
    if (const size_t ahead = current + 2; ahead < m_Passes.size())
        __builtin_prefetch(m_ObjectsHot[m_Passes[ahead].objectIndex].material->GetRuntimeProperties());
    // The pass applies the material's colours: their look-up starts from the sheet's vector table.
    if (const size_t ahead = current + 1; ahead < m_Passes.size())
        if (const Brisol::PropertySheet* sheet = m_ObjectsHot[m_Passes[ahead].objectIndex].material->GetRuntimeProperties())
            sheet->GetVectorMap().PrefetchLookup();
}

bool RetainedRenderQueue::StillDrawable(const RenderObjectDataCold& cold, SortableLights& lights)
{
    // A renderer turned off or destroyed has left the scene: its slot keeps no node.
    if (cold.slot->m_Node == nullptr || !IsInstanceAlive(cold.materialID) || !IsInstanceAlive(cold.shaderID))
        return false;
    // Compacts the live lights to the front, keeping their order, so pixel lights stay ahead of
    // vertex lights. Example: 2 pixel lights and 1 vertex light, with pixel light 1 destroyed,
    // leave 1 pixel light and 1 vertex light.
    SortableLight* entries = lights.GetLights();
    const int total = lights.pixelLightCount + lights.vertexLightCount;
    int kept = 0;
    int keptPixel = 0;
    for (int i = 0; i < total; ++i)
    {
        if (!IsInstanceAlive(entries[i].lightID))
            continue;
        if (i < lights.pixelLightCount)
            ++keptPixel;
        entries[kept++] = entries[i];
    }
    // The counts are rewritten to match the compacted entries, and this object's later passes read
    // the pruned record.
    lights.pixelLightCount = keptPixel;
    lights.vertexLightCount = kept - keptPixel;
    return true;
}

void RetainedRenderQueue::Render(Camera& camera, const std::vector<SceneSlot*>& visible, Shader* replacementShader,
                                 const std::string& replacementTag)
{
    // The order matters: the state is reset before filling, sorting needs the filled records, and
    // drawing needs the sorted passes.
    SetCameraState(camera.GetPosition(), camera.GetWorldToCameraMatrix(), camera.GetOrthographic(), replacementShader,
                   replacementTag);
    Fill(visible);
    SortRenderPassData(m_Passes);
    using namespace keywords;
    // Every object is drawn with the SHADOWS_OFF keyword on and the four shadow variants off.
    Enable(Create("SHADOWS_OFF"));
    for (const char* off : {"SHADOWS_NATIVE", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_PCF4"})
        Disable(Create(off));
    PerformRendering();
    Brisol::ClearCurrentLightmap();
    // The camera went away while its queue drew.
    if (m_DeleteWhenDone)
        delete this;
}

void RenderRetained(RetainedRenderQueue& queue, const std::vector<SceneSlot*>& visible, Shader* replacementShader,
                    const std::string& replacementTag)
{
    RenderManager* manager = GetRenderManagerPtr();
    // Without a render manager or a current camera, nothing is drawn.
    if (manager == nullptr || manager->GetCurrentCamera() == nullptr)
        return;
    queue.Render(*manager->GetCurrentCamera(), visible, replacementShader, replacementTag);
}

void HandleFirstPass(bool firstPass, const ColorRGBAf& objectColor)
{
    if (GfxDevice* device = GetGfxDevice())
    {
        // A first pass replaces what is there and writes depth; a later pass adds onto it without
        // writing depth.
        device->SetAppBlendModes(kBlendOne, firstPass ? kBlendZero : kBlendOne);
        device->SetAppDepthWriteMode(firstPass);
    }
    Brisol::GlobalPropertySheet* globals = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    if (globals == nullptr)
        return;
    if (firstPass)
    {
        // First passes get ambient and fog, and the model ambient is the ambient times the object
        // colour. Example: ambient 0.2 with colour 0.5 gives 0.1.
        if (const RenderSettings* settings = GetRenderSettings())
        {
            const ColorRGBAf& ambient = settings->GetAmbientLight();
            const ColorRGBAf& fog = settings->GetFogColor();
            globals->SetCommonColor(Brisol::kMultiAmbient, ambient.r, ambient.g, ambient.b, ambient.a);
            globals->SetCommonColor(Brisol::kModelAmbient, ambient.r * objectColor.r, ambient.g * objectColor.g,
                                    ambient.b * objectColor.b, ambient.a * objectColor.a);
            globals->SetCommonColor(Brisol::kAddFog, fog.r, fog.g, fog.b, fog.a);
            globals->SetCommonColor(Brisol::kMultiplyFog, fog.r, fog.g, fog.b, fog.a);
        }
        globals->SetFloat(PropertyNames().firstPass, 1.0f);
        return;
    }
    // Later passes zero the ambient and additive fog and set the multiplying fog to one, so the
    // added passes do not count ambient or fog twice.
    for (const auto color : {Brisol::kPPLAmbient, Brisol::kMultiAmbient, Brisol::kAddFog, Brisol::kMultiModelAmbient})
        globals->SetCommonColor(color, 0, 0, 0, 0);
    globals->SetCommonColor(Brisol::kMultiplyFog, 1, 1, 1, 1);
    globals->SetFloat(PropertyNames().firstPass, 0.0f);
}

void HandlePassSetup(int pass, Tavik::Material& material)
{
    // Pass 0 counts as the first pass, and the material's _Color, or white, tints the ambient.
    HandleFirstPass(pass == 0, ColorOrWhite(material, PropertyNames().color));
}

void GLSetupMatrix(const Matrix4x4f& matrix, int transformType)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->MultMatrix(matrix.GetPtr());
    NormalizationMode mode = kNormalizationDisabled;
    // When both scale bits are set, uniform scale takes precedence: rescaling normals is enough
    // for it, while non-uniform scale needs full normalization.
    if (transformType & kUniformScaleTransform)
        mode = kNormalizationScale;
    else if (transformType & kNonUniformScaleTransform)
        mode = kNormalizationFull;
    device->SetNormalization(mode);
    // Negative scale mirrors the winding order, so the backface mode flips.
    device->SetAppBackfaceMode((transformType & kNegativeScaleTransform) != 0);
}

void GLSetupMatrix(const Transform& transform)
{
    Matrix4x4f matrix;
    const int type = transform.CalculateTransformMatrix(matrix);
    GLSetupMatrix(matrix, type);
}

namespace renderqueue
{
BaseRenderer* GetCurrentRenderer()
{
    // Null outside an object's draw (renderables see null), and also once the slot's renderer has
    // left the scene.
    if (g_CurrentSlot == nullptr || g_CurrentSlot->m_Node == nullptr)
        return nullptr;
    return g_CurrentSlot->m_Node->m_Renderer;
}
} // namespace renderqueue
