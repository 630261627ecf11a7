#pragma once

#include "Runtime/Camera/DumbMemoryBlock.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Camera;
class Shader;
class Transform;
class BaseRenderer;
class Renderable;
struct SortableLights;
struct SceneSlot;
namespace Tavik
{
class Material;
}

// Pass kinds of a queued pass word.
enum RenderPassKind
{
    kPassKindSkip = 0,
    kPassKindVertexLit = 1,
    kPassKindUnlit = 2,
    kPassKindPerPixelLight = 3,
};

// Read by the sort: one per drawn (renderer, material) pair.
struct RenderObjectDataHot
{
    Tavik::Material* material = nullptr;
    int32_t queue = 0;
    int32_t subsetIndex = 0;
    float sortDepth = 0.0f;
    int32_t materialID = 0;
};

// Read while drawing: same index as the hot record.
struct RenderObjectDataCold
{
    Matrix4x4f worldToObject;
    Matrix4x4f objectToWorld;
    Vector3f objectSpaceCameraPosition;
    ColorRGBAf color;
    ColorRGBAf specularColor;
    SceneSlot* slot = nullptr;
    Shader* shader = nullptr;
    int32_t subShaderIndex = 0;
    int32_t lightsOffset = 0;
    // Looked up again once scripts have run inside the queue: they may destroy either.
    int32_t materialID = 0;
    int32_t shaderID = 0;
};

// Bits 0-7 pass index, 8-15 kind, 16-18 light-texture mask, 24 first drawn pass of the pair.
struct RenderPassData
{
    int32_t objectIndex = 0;
    uint32_t passWord = 0;
};

inline int PassIndexOf(uint32_t passWord) { return static_cast<int>(passWord & 0xFF); }
inline int PassKindOf(uint32_t passWord) { return static_cast<int>((passWord >> 8) & 0xFF); }
inline bool IsFirstPass(uint32_t passWord) { return (passWord & (1u << 24)) != 0; }

// A queued pass with everything the draw order compares, in the order it compares them: the sort
// reads no object record.
struct RenderPassSortKey
{
    int32_t queue = 0;
    float depth = 0.0f; // 0 in queues drawn without depth order
    uint32_t laterPass = 0;
    int32_t subsetIndex = 0;
    int32_t materialID = 0;
    int32_t passIndex = 0;
    int32_t objectIndex = 0;
    uint32_t passWord = 0;
};

// The lights that reach one object: what decides which of its passes draw.
struct ObjectLightCounts
{
    int pixelLights = 0;
    int vertexLights = 0;
};

// One camera's queue of visible (renderer, material) passes; its vectors keep their capacity between frames.
class RetainedRenderQueue
{
public:
    // Fills the queue from the visible slots for the current camera, sorts it and draws it.
    void Render(Camera& camera, const std::vector<SceneSlot*>& visible, Shader* replacementShader,
                const std::string& replacementTag);
    // Appends the records of the visible slots; the camera state must be set first.
    void Fill(const std::vector<SceneSlot*>& visible);
    void SetCameraState(const Vector3f& position, const Matrix4x4f& worldToCamera, bool orthographic,
                        Shader* replacementShader, const std::string& replacementTag);
    void EvaluateObjectDepth(const SceneSlot& slot, float& sortDepth, float& viewZ) const;
    void SortRenderPassData(std::vector<RenderPassData>& passes);
    void PerformRendering();
    // Starts loading the records and objects the passes after the current one read.
    void PrefetchUpcomingPasses(size_t current, bool scriptsRan) const;
    // Whether the object may still be drawn once scripts have run; drops the destroyed lights from
    // its record.
    bool StillDrawable(const RenderObjectDataCold& cold, SortableLights& lights);

    RetainedRenderQueue();

    // Set while the queue draws: a camera destroyed by a script inside it deletes the queue only
    // once the drawing has stopped.
    bool m_Rendering = false;
    bool m_DeleteWhenDone = false;
    // The render manager's renderables as the draw began (queue, renderable); reused each frame.
    std::vector<std::pair<int, Renderable*>> m_Renderables;

    std::vector<RenderObjectDataHot> m_ObjectsHot;
    std::vector<RenderObjectDataCold> m_ObjectsCold;
    // The objects' classified lights, addressed by the cold records' offsets.
    DumbMemoryBlock m_LightsBlock;
    // Scratch of the light culling.
    DumbMemoryBlock m_CulledLightsBlock;
    std::vector<RenderPassData> m_Passes;
    // Scratch of the sort.
    std::vector<RenderPassSortKey> m_SortKeys;
    Vector3f m_CameraPosition;
    Matrix4x4f m_WorldToCamera;
    Shader* m_ReplacementShader = nullptr;
    std::string m_ReplacementTag;
    bool m_Orthographic = false;
};

RetainedRenderQueue* CreateRetainedQueue();
void DeleteRetainedQueue(RetainedRenderQueue* queue);
// Fills, sorts and draws the queue for the render manager's current camera.
void RenderRetained(RetainedRenderQueue& queue, const std::vector<SceneSlot*>& visible, Shader* replacementShader,
                    const std::string& replacementTag);

// The shader to draw an object with under the replacement, or null when the object is not drawn.
Shader* HandleShaderReplacementAndLOD(Shader* shader, Shader* replacementShader, const std::string& replacementTag,
                                      int& subShaderIndex);
// The kind a pass of that light mode draws as for an object lit so, kPassKindSkip when it is not drawn.
int ChoosePassKind(int lightMode, const ObjectLightCounts& lights);
// Blending, depth writing and the first-pass colours of a pass.
void HandleFirstPass(bool firstPass, const ColorRGBAf& objectColor);
void HandlePassSetup(int pass, Tavik::Material& material);
// Multiplies the model-view matrix by the object's and sets normalization and mirroring from its type.
void GLSetupMatrix(const Matrix4x4f& matrix, int transformType);
void GLSetupMatrix(const Transform& transform);

namespace renderqueue
{
BaseRenderer* GetCurrentRenderer();
}
