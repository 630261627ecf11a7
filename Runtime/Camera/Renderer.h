#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
class Material;
}

// Supported-messages bit of a game object one of whose scripts handles "OnWillRenderObject".
constexpr int kSupportsOnWillRenderObject = 16;

// The abstract component that makes a game object drawable: its materials, its switches, and when
// it is filed in the scene index. It is in the index exactly while enabled, visible and active;
// it leaves at once and joins at the next pass over the renderers waiting to be updated.
class Renderer : public TransferRedirects<Renderer, Tavik::Component>, public BaseRenderer
{
public:
    using Super = Tavik::Component;
    using MaterialArray = std::vector<PPtr<Tavik::Material>>;

    explicit Renderer(ObjectCreationMode mode);
    ~Renderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;
    void SupportedMessagesDidChange(int supportedMessages) override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // BaseRenderer
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override;
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override;
    void GetWorldAABB(AABB& bounds) override;
    void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    uint32_t GetLayerMask() const override;
    int GetLayer() const override;
    int GetRendererType() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Tavik::Material> GetMaterial(int index) const override { return m_Materials[static_cast<size_t>(index)]; }

    // Re-evaluates scene membership; the per-frame pass calls it for every renderer waiting.
    virtual void UpdateRenderer();

    // An index outside the material list is reported and refused (resize first).
    void SetMaterial(PPtr<Tavik::Material> material, int index);
    void SetMaterialCount(int count);
    void SetMaterialArray(const MaterialArray& materials);
    const MaterialArray& GetMaterialArray() const { return m_Materials; }

    bool GetEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled);
    // Whether the renderer has something to draw.
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);

    void SetCastShadows(bool cast);
    void SetReceiveShadows(bool receive);
    void SetLightmapTilingOffset(const Vector4f& tilingOffset);

    // Links the renderer into the list of renderers waiting for the next pass, or unlinks it.
    void UpdateManagerState(bool inList);
    bool IsWaitingForUpdate() const { return m_UpdateNode.IsInList(); }
    // The local bounds changed.
    void BoundsChanged();
    // The transform moved.
    void TransformChanged();
    void LayerChanged();
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    bool IsLayerDirty() const { return m_LayerDirty; }

    // The per-frame pass: files, refiles or removes every waiting renderer. The waiting list is
    // taken out first, so a renderer that asks again during the pass waits for the next one.
    static void UpdateAllRenderers();

    static int GetClassIDStatic() { return 25; }
    static const char* GetTypeString() { return "Renderer"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Enabled, visible and its game object active.
    bool IsWantedInScene() const;

    ListNode<Renderer> m_UpdateNode;
    MaterialArray m_Materials;
    bool m_BoundsDirty = false;
    bool m_LayerDirty = false;
    uint8_t m_Enabled = 1;
    bool m_Visible = true;
};

// Tells the image filters that render-to-texture is needed when a listed material asks for it.
void CheckMaterialsRenderToTexture(const Renderer::MaterialArray& materials);

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Enabled, "m_Enabled", "bool", 1);
    transfer.TransferWithTypeString(m_CastShadows, "m_CastShadows", "bool");
    transfer.TransferWithTypeString(m_ReceiveShadows, "m_ReceiveShadows", "bool");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 1);
    if (Tavik::TransfersHierarchyLinks(transfer))
        transfer.Transfer(m_Materials, "m_Materials", 2);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 1);
}

void ForceInclude_Renderer();
