#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Viewport.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <string>
#include <type_traits>

class Shader;
struct RendererNode;
namespace Tavik
{
class Material;
}

// Casts its material onto the renderers inside its view volume: inside every camera's scene pass
// (render-queue key 2501) it draws the renderers that lie in both its frustum and the camera's view
// once more with its material and the matrices into its texture space.
class Projector : public TransferRedirects<Projector, Behaviour>, public Renderable
{
public:
    using Super = Behaviour;

    explicit Projector(ObjectCreationMode mode);
    ~Projector() override;

    void Reset() override;
    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(int renderQueue, Shader* replacementShader, const std::string& replacementTag) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Matrix4x4f CalculateProjectionMatrix() const;

    float GetNear() const { return m_NearClipPlane; }
    void SetNear(float value) { m_NearClipPlane = value; SetDirty(); }
    float GetFar() const { return m_FarClipPlane; }
    void SetFar(float value) { m_FarClipPlane = value; SetDirty(); }
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float value) { m_FieldOfView = value; SetDirty(); }
    float GetAspect() const { return m_AspectRatio; }
    void SetAspect(float value) { m_AspectRatio = value; SetDirty(); }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; SetDirty(); }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; SetDirty(); }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers.m_Bits = layers; SetDirty(); }
    Tavik::Material* GetMaterial() const;
    void SetMaterial(Tavik::Material* material);
    // Stores the reference as given, without looking it up or marking the projector changed.
    void SetMaterialReference(PPtr<Tavik::Material> material) { m_Material = material; }

    static int GetClassIDStatic() { return 119; }
    static const char* GetTypeString() { return "Projector"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    template <class TransferFunction>
    void TransferOldFormat(TransferFunction& transfer);

    float m_NearClipPlane = 0.1F;
    float m_FarClipPlane = 100.0F;
    float m_FieldOfView = 60.0F;
    float m_AspectRatio = 1.0F;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0F;
    BitField m_IgnoreLayers{0};
    PPtr<Tavik::Material> m_Material;
};

// What one projector carries through one camera's scene cull.
struct ProjectorCuller
{
    Projector* projector = nullptr;
    Tavik::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = 0;
    int passCount = 0;
    float cameraLayerFarDistances[32] = {};
    Plane cameraPlanes[6];
    float nearClip = 0.0F;
    float farClip = 0.0F;
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    // Content built before 2.1a1 gets no projection on intermediate renderers.
    bool legacy = false;

    static void BoundVisibleStatic(void* userData, RendererNode* node, const Plane* planes, uint32_t planeMask,
                                   bool isIntermediate);
    void BoundVisible(RendererNode* node, bool isIntermediate);
};

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (!transfer.IsCurrentVersion())
        {
            TransferOldFormat(transfer);
            return;
        }
    }
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", 0x800);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", 0x800);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", 0x800);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    // A byte of its own, so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t orthographic = m_Orthographic ? 1 : 0;
    transfer.TransferWithTypeString(orthographic, "m_Orthographic", "bool");
    if (transfer.IsReading())
        m_Orthographic = orthographic != 0;
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", 0x800);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

// Version 1 kept the six projection values in one viewport record.
template <class TransferFunction>
void Projector::TransferOldFormat(TransferFunction& transfer)
{
    Viewport viewport;
    transfer.Transfer(viewport, "m_Viewport");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    m_NearClipPlane = viewport.nearClip;
    m_FarClipPlane = viewport.farClip;
    m_FieldOfView = viewport.fieldOfView;
    m_AspectRatio = viewport.aspect;
    m_Orthographic = viewport.orthographic;
    m_OrthographicSize = viewport.orthographicSize;
}

void ForceInclude_Projector();
