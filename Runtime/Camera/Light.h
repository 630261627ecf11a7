#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

#include <cstdint>

namespace Brisol
{
class GlobalPropertySheet;
}

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderPixel = 1,
    kLightRenderVertex = 2,
};

// What a shadow-collecting light reads: the shadow map, one world-to-shadow matrix per split, the
// five split distances and the distance at which shadows end.
struct LightShadowMap
{
    Texture* map = nullptr;
    Matrix4x4f worldToShadow[4];
    float splits[5] = {};
    float distance = 0.0F;
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 0.8F;
    int32_t m_Projection = 1;
    float m_ConstantBias = 0.07F;
    float m_ObjectSizeBias = 0.01F;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Projection, "m_Projection");
        transfer.Transfer(m_ConstantBias, "m_ConstantBias");
        transfer.Transfer(m_ObjectSizeBias, "m_ObjectSizeBias");
    }
};

// The component that lights renderers: its stored settings, the shader values derived from them
// (read while it is a pixel light), its fixed-function device light, its place in the render
// settings' light list and its halo and flare entries.
class Light : public TransferRedirects<Light, Behaviour>
{
public:
    using Super = Behaviour;

    // How one light texture is addressed from object space.
    enum RenderTexMode
    {
        kTexModeLightSpace = 0,
        kTexModeSpotCube = 1,
        kTexModeSpotProjection = 2,
        kTexModePoint3D = 3,
        kTexModePoint2D = 4,
        kTexModePoint1D = 5,
        kTexModeSpotFalloff = 6,
        kTexModeDirectionalCookie = 7,
        kTexModeNone = 8,
    };
    // Indices into the light keywords; kNoLightKeyword when none is enabled.
    static constexpr int kLightKeywordCount = 6;
    static constexpr int kNoLightKeyword = 6;

    explicit Light(ObjectCreationMode mode);
    ~Light() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override;
    void Activate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void TransformChanged();

    // Every float setter and the colour setter refuse a value that is not finite with one line; the
    // light keeps its value.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    bool GetAttenuate() const { return m_Attenuate; }
    void SetAttenuate(bool attenuate);
    float GetRange() const { return m_Range; }
    // Values not above 0 store 0.
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    Texture* GetCookie() const { return m_Cookie; }
    void SetCookie(Texture* cookie);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool drawHalo) { m_DrawHalo = drawHalo; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask);
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    void SetShadows(int type);
    void SetShadowStrength(float strength);
    void SetConstantShadowBias(float bias);
    void SetObjectSizeShadowBias(float bias);
    // The flare asset (null for none); a change sets the flare entry up at once.
    Object* GetFlare() const;
    void SetFlare(Object* flare);
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    static float CalcQuadFac(float range) { return 25.0F / (range * range); }
    // The attenuation factor at that squared distance.
    float Attenuate(float squaredDistance) const;
    // The light's colour as it arrives at a world point, cone not counted.
    ColorRGBAf CalculateColor(const Vector3f& point) const;
    float GetImportance() const;
    AABB GetWorldBoundingBox() const;
    int GetTextureCount() const;
    RenderTexMode GetTextureMode0() const { return m_TextureMode0; }
    RenderTexMode GetTextureModeB0() const { return m_TextureModeB0; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetDeviceAttenuation() const { return m_DeviceAttenuation; }
    Brisol::GlobalPropertySheet& GetPropertySheet() const { return *m_PropertySheet; }
    Matrix4x4f GetMatrix(RenderTexMode mode, const Matrix4x4f& objectToLight) const;

    // Recomputes the derived shader values, textures and modes; runs after every change.
    void Precalc();
    // Device light 0 and light sheet values for one renderer of that object-to-world matrix.
    void SetupPixelLight(const Matrix4x4f& objectToWorld, const ColorRGBAf& modelColor, const ColorRGBAf& specularColor,
                         float intensityScale)
    {
        SetupPixelLight(objectToWorld, modelColor, specularColor, nullptr, intensityScale);
    }
    // The same, with the shadow values too when a shadow map is given.
    void SetupPixelLight(const Matrix4x4f& objectToWorld, const ColorRGBAf& modelColor, const ColorRGBAf& specularColor,
                         const LightShadowMap* shadows, float intensityScale);
    // The shadow map, its matrices, splits and fading in the light sheet, which becomes the current one.
    void SetupShadowCollectLight(const LightShadowMap& shadows);
    // Sends the whole light to fixed-function light `index`.
    void SetupVertexLight(int index, float intensityScale) const;
    static void ClearVertexLight(int index);
    void SetupHalo();
    void SetupFlare();

    // The keyword currently enabled by a pixel light (kNoLightKeyword when none).
    static int GetCurrentLightKeyword();
    static int GetLightKeywordBit(int index);

    static int GetClassIDStatic() { return 108; }
    static const char* GetTypeString() { return "Light"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Vector3f GetWorldPosition() const;
    // The world direction of the light's local (0, 0, 1).
    Vector3f GetWorldDirection() const;
    Matrix4x4f GetWorldToLightMatrix() const;
    uint32_t GetLayerMask() const;
    // Chooses the two light textures, their modes, the keyword and the device attenuation.
    void ResolveLightTextures();
    // True, after one line naming the light, the property and the value, when the value is not finite.
    bool Refuses(const char* property, float value, float kept) const;
    bool Refuses(const ColorRGBAf& color) const;
    // A data file's values that are not finite are refused as the setters refuse them: each takes its
    // default back.
    void RefuseLoadedValuesThatAreNotFinite();

    static constexpr float kDefaultIntensity = 1.0F;
    static constexpr float kDefaultRange = 10.0F;
    static constexpr float kDefaultSpotAngle = 30.0F;

    ColorRGBAf m_Color{1, 1, 1, 1};
    float m_Intensity = kDefaultIntensity;
    float m_Range = kDefaultRange;
    float m_SpotAngle = kDefaultSpotAngle;
    ShadowSettings m_Shadows;
    bool m_Attenuate = true;
    bool m_DrawHalo = false;
    int32_t m_RenderMode = kLightRenderAuto;
    int32_t m_Type = kLightPoint;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask{0xFFFFFFFFu};
    Brisol::GlobalPropertySheet* m_PropertySheet = nullptr;
    RenderTexMode m_TextureMode0 = kTexModeNone;
    RenderTexMode m_TextureModeB0 = kTexModeNone;
    int32_t m_KeywordIndex = 1;
    int32_t m_DeviceAttenuation = 1;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = 0;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    // Flags go through a byte so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t attenuate = m_Attenuate ? 1 : 0;
    transfer.TransferWithTypeString(attenuate, "m_Attenuate", "bool");
    transfer.Align();
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 0x800);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    uint8_t drawHalo = m_DrawHalo ? 1 : 0;
    transfer.TransferWithTypeString(drawHalo, "m_DrawHalo", "bool", 0x800);
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    if (transfer.IsReading())
    {
        m_Attenuate = attenuate != 0;
        m_DrawHalo = drawHalo != 0;
    }
}

void ForceInclude_Light();
