#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct AABB;
struct Matrix4x4f;
struct RendererNode;
struct SceneSlot;
namespace Tavik
{
class Material;
}

// The drawable that the scene index, the cullers and the render queue know. Not an engine object:
// renderer components carry it as a second base and transfer its fields.
class BaseRenderer
{
public:
    BaseRenderer() = default;
    virtual ~BaseRenderer() = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one subset with the pass and the matrix the caller has set.
    virtual void Render(int subsetIndex) = 0;
    // Once before each queued pass of the renderer.
    virtual void BeforeRender(int subsetIndex) { (void)subsetIndex; }
    // Both matrices of the object, without scale.
    virtual void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) = 0;
    virtual void GetObjectToWorldMatrix(Matrix4x4f& matrix) const = 0;
    virtual void GetWorldAABB(AABB& bounds) = 0;
    // Before the object's scale.
    virtual void GetLocalAABB(AABB& bounds) = 0;
    // Writes the slot fields the flags ask for (kSceneSlotMatrixDirty, kSceneSlotBoundsDirty) and
    // the will-render flag.
    virtual void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) = 0;
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}
    virtual uint32_t GetLayerMask() const = 0;
    virtual int GetLayer() const = 0;
    // 0 renderer components, 1 intermediate renderers.
    virtual int GetRendererType() const = 0;
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Tavik::Material> GetMaterial(int index) const = 0;

    // Some culler's last cull saw the renderer.
    bool IsVisibleInScene() const;
    // Takes the renderer out of the scene index, telling it that it became invisible when it was
    // visible. The destructor does not call it: every owner does.
    void RemoveFromScene();

    // 255 (no lightmap) reads as -1.
    int GetLightmapIndexInt() const { return m_LightmapIndex == 255 ? -1 : m_LightmapIndex; }
    // -1 and 0..254 are stored; anything else stores no lightmap and is reported.
    void SetLightmapIndexInt(int index);

    bool GetCastShadows() const { return m_CastShadows != 0; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    RendererNode* GetSceneNode() const { return m_SceneNode; }
    // 255 is no lightmap.
    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }

protected:
    RendererNode* m_SceneNode = nullptr;
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_LightmapIndex = 255;
};
