/*
 * Implements the light component: it keeps its stored settings in range, turns them into a
 * per-light shader property sheet and device light state, and drives the light's halo and flare
 * effects. Setters refuse non-finite values with a report, mark the object dirty and, for values
 * that shape the sheet, call Precalc, which picks textures and a keyword for the light type and
 * recomputes colours and matrices. At draw time SetupPixelLight fills object-dependent matrices
 * and colours, switches the single enabled light keyword, sets device light 0 and installs the
 * sheet as the global light sheet; SetupVertexLight fills one fixed-function slot. File-level
 * state tracks the keyword currently enabled and the lazily created keyword bits.
 */
#include "Runtime/Camera/Light.h"

#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RefusedValue.h"

#include <algorithm>
#include <cmath>
#include <string>

template class TransferRedirects<Light, Behaviour>;

namespace
{
constexpr const char* kLightSource = "Runtime/Camera/Light";

// The order must match LightKeyword: m_KeywordIndex indexes both this table and gLightKeywordBits.
const char* const kLightKeywordNames[Light::kLightKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "POINT_NOATT",
};
enum LightKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordPointNoAtt,
};

// -1 marks a keyword not yet created; GetLightKeywordBit fills entries on first use.
int gLightKeywordBits[Light::kLightKeywordCount] = {-1, -1, -1, -1, -1, -1};
// Shared by all lights: the keyword enabled by the last SetupPixelLight, so that only one light
// keyword is on at a time.
int gCurrentLightKeyword = Light::kNoLightKeyword;

struct LightPropertyNames
{
    Brisol::FastPropertyName texture0{"_LightTexture0"};
    Brisol::FastPropertyName textureB0{"_LightTextureB0"};
    Brisol::FastPropertyName world2Light{"_World2Light0"};
    Brisol::FastPropertyName light2World{"_Light2World0"};
};

// Built on first call and reused afterwards.
const LightPropertyNames& PropertyNames()
{
    static const LightPropertyNames names;
    return names;
}

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->TransformChanged();
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f Scaling(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

// The identity with (0, 0, 1, 0) as its first row: moves z into the s coordinate.
Matrix4x4f ZToFirstRow()
{
    Matrix4x4f matrix;
    matrix.Get(0, 0) = 0.0F;
    matrix.Get(0, 2) = 1.0F;
    return matrix;
}

// A range of 0 lights nothing; its reciprocal is taken as 0 so that no matrix holds infinities.
float InverseOrZero(float value)
{
    return value > 0.0F ? 1.0F / value : 0.0F;
}

ColorRGBAf Scaled(const ColorRGBAf& color, float scale)
{
    return ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
}

ColorRGBAf Modulated(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

void ReportUnsupportedLightType(const Light& light)
{
    // Logs an error with the light as the context object.
    DebugStringToFile("Unsupported light type", 0, kLightSource, 711, kLogModeError, &light);
}

// The flare asset: the referenced object when it is a flare.
Object* ResolveFlare(const PPtr<Flare>& flare)
{
    // Resolves through the instance ID, so a destroyed object or one of another class yields null.
    Object* object = PPtr<Object>::FromInstanceID(flare.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(Flare::GetClassIDStatic()) ? object : nullptr;
}

struct ShadowPropertyNames
{
    Brisol::FastPropertyName worldToShadow[4] = {
        Brisol::FastPropertyName("_World2Shadow"), Brisol::FastPropertyName("_World2Shadow1"),
        Brisol::FastPropertyName("_World2Shadow2"), Brisol::FastPropertyName("_World2Shadow3")};
    Brisol::FastPropertyName shadowMap{"_ShadowMapTexture"};
    Brisol::FastPropertyName shadowData{"_LightShadowData"};
    Brisol::FastPropertyName offsets[4] = {
        Brisol::FastPropertyName("_ShadowOffsets0"), Brisol::FastPropertyName("_ShadowOffsets1"),
        Brisol::FastPropertyName("_ShadowOffsets2"), Brisol::FastPropertyName("_ShadowOffsets3")};
    Brisol::FastPropertyName splitsNear{"_LightSplitsNear"};
    Brisol::FastPropertyName splitsFar{"_LightSplitsFar"};
};

const ShadowPropertyNames& ShadowNames()
{
    static const ShadowPropertyNames names;
    return names;
}
} // namespace

Light::Light(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // The light owns this sheet and deletes it in the destructor; the common colour and matrix
    // slots are added once here so Precalc and SetupPixelLight can set them by ID.
    m_PropertySheet = new Brisol::GlobalPropertySheet();
    for (const Brisol::CommonColorProperty color :
         {Brisol::kLightColor0, Brisol::kLightHackedDiffuse0, Brisol::kModelLightColor0, Brisol::kSpecularLightColor0,
          Brisol::kObjectSpaceLightPos0, Brisol::kObjectCenterModelLightColor0})
        m_PropertySheet->AddCommonColor(color);
    for (const Brisol::CommonMatrixProperty matrix :
         {Brisol::kObject2Light0, Brisol::kSpotlightProjectionMatrix0, Brisol::kSpotlightProjectionMatrixB0})
        m_PropertySheet->AddCommonMatrix(matrix);
}

Light::~Light()
{
    // Destroyed without being deactivated first: leave no pointer behind in the light list.
    if (IsAddedToManager())
        if (RenderSettings* settings = GetRenderSettings())
            settings->RemoveLight(*this);
    // Clears the global light sheet if it still points at this sheet, so no global pointer
    // outlives the delete below.
    if (Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet) == m_PropertySheet)
        Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    delete m_PropertySheet;
}

int Light::GetClassID() const
{
    return GetClassIDStatic();
}

void Light::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = kDefaultIntensity;
    m_Range = kDefaultRange;
    m_SpotAngle = kDefaultSpotAngle;
    m_Shadows = ShadowSettings();
    m_Attenuate = true;
    m_DrawHalo = false;
    m_RenderMode = kLightRenderAuto;
    m_Type = kLightPoint;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // Point lights keep only cube map cookies, spot and directional lights only non-cube ones, and
    // spot cookies must be square; any other cookie is dropped, e.g. a 128x64 texture on a spot
    // light is dropped with an error.
    if (Texture* cookie = m_Cookie)
    {
        const bool isCubemap = cookie->IsDerivedFrom(Cubemap::GetClassIDStatic());
        if (m_Type == kLightPoint && !isCubemap)
            m_Cookie = PPtr<Texture>();
        else if ((m_Type == kLightSpot || m_Type == kLightDirectional) && isCubemap)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataHeight() != cookie->GetDataWidth())
        {
            DebugStringToFile("Spotlight cookies must be square (width and height must be equal)", 0, kLightSource, 191,
                              kLogModeError, this);
            m_Cookie = PPtr<Texture>();
        }
    }
    // Range becomes at least 0 and the spot angle is clamped to [1, 179], so 200 becomes 179 and 0
    // becomes 1.
    m_Range = std::max(m_Range, 0.0F);
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0F), 1.0F);
    m_Shadows.m_ConstantBias = std::clamp(m_Shadows.m_ConstantBias, 0.0F, 10.0F);
    m_Shadows.m_ObjectSizeBias = std::clamp(m_Shadows.m_ObjectSizeBias, 0.0F, 1.0F);
}

namespace
{
bool IsFinite(const ColorRGBAf& color)
{
    return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

std::string ColorText(const ColorRGBAf& color)
{
    return "(" + RefusedValueText(color.r) + ", " + RefusedValueText(color.g) + ", " + RefusedValueText(color.b) +
           ", " + RefusedValueText(color.a) + ")";
}

// The stored floats and their defaults, as a fresh light has them.
struct LightFloatField
{
    const char* property;
    float Light::*field;
    float ShadowSettings::*shadowField;
    float fallback;
};
} // namespace

// Returns false for every finite value, leaving range limits to the caller; NaN or infinity is
// reported together with the value that stays, and true is returned.
bool Light::Refuses(const char* property, float value, float kept) const
{
    if (std::isfinite(value))
        return false;
    ReportRefusedValue(std::string("Light.") + property, GetName(), RefusedValueText(value), RefusedValueText(kept),
                       this);
    return true;
}

bool Light::Refuses(const ColorRGBAf& color) const
{
    if (IsFinite(color))
        return false;
    ReportRefusedValue("Light.color", GetName(), ColorText(color), ColorText(m_Color), this);
    return true;
}

// Each table entry names either a Light member or a ShadowSettings member, whichever pointer is
// set, with the default a fresh light has; a non-finite loaded float is replaced by that default
// and a non-finite colour by opaque white.
void Light::RefuseLoadedValuesThatAreNotFinite()
{
    const ShadowSettings defaults;
    const LightFloatField fields[] = {
        {"intensity", &Light::m_Intensity, nullptr, kDefaultIntensity},
        {"range", &Light::m_Range, nullptr, kDefaultRange},
        {"spotAngle", &Light::m_SpotAngle, nullptr, kDefaultSpotAngle},
        {"shadowStrength", nullptr, &ShadowSettings::m_Strength, defaults.m_Strength},
        {"shadowConstantBias", nullptr, &ShadowSettings::m_ConstantBias, defaults.m_ConstantBias},
        {"shadowObjectSizeBias", nullptr, &ShadowSettings::m_ObjectSizeBias, defaults.m_ObjectSizeBias},
    };
    for (const LightFloatField& f : fields)
    {
        // Binds a reference to the field itself so the replacement below writes into the light.
        float& value = f.field != nullptr ? this->*f.field : m_Shadows.*f.shadowField;
        if (Refuses(f.property, value, f.fallback))
            value = f.fallback;
    }
    const ColorRGBAf white(1, 1, 1, 1);
    if (!IsFinite(m_Color))
    {
        ReportRefusedValue("Light.color", GetName(), ColorText(m_Color), ColorText(white), this);
        m_Color = white;
    }
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Before the light joins the light list with its bounds.
    if ((mode & kDidLoadFromDisk) != 0)
        RefuseLoadedValuesThatAreNotFinite();
    Super::AwakeFromLoad(mode);
    // Only when the low mode bit is clear and the light is enabled and active are the render
    // settings and both effects refreshed.
    if ((mode & 1) == 0 && GetEnabled() && IsActive())
    {
        if (RenderSettings* settings = GetRenderSettings())
            settings->LightHasChanged(*this);
        SetupHalo();
        SetupFlare();
    }
    // Runs for every mode so the property sheet reflects the loaded values.
    Precalc();
}

void Light::Activate()
{
    Super::Activate();
    Precalc();
}

void Light::AddToManager()
{
    // Joins the light list first; SetupHalo and SetupFlare then create their effects only if the
    // light is active and enabled.
    if (RenderSettings* settings = GetRenderSettings())
        settings->AddLight(*this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->RemoveLight(*this);
    LightEffectServices& effects = *GetEngineServices().lightEffects;
    // Both handles go back to 0 so SetupHalo and SetupFlare allocate fresh entries on the next
    // activation.
    if (m_HaloHandle != 0)
        effects.DeleteHalo(m_HaloHandle);
    if (m_FlareHandle != 0)
        effects.DeleteFlare(m_FlareHandle);
    m_HaloHandle = 0;
    m_FlareHandle = 0;
}

void Light::TransformChanged()
{
    // An unregistered light ignores moves; Activate and AwakeFromLoad run Precalc later.
    if (!IsAddedToManager())
        return;
    if (RenderSettings* settings = GetRenderSettings())
        settings->LightHasChanged(*this);
    Precalc();
}

void Light::SetType(int type)
{
    m_Type = type;
    SetDirty();
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    if (Refuses(color))
        return;
    m_Color = color;
    SetDirty();
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    if (Refuses("intensity", intensity, m_Intensity))
        return;
    // A finite intensity is clamped to [0, 8], so 10 is stored as 8.
    m_Intensity = std::clamp(intensity, 0.0F, 8.0F);
    SetDirty();
    Precalc();
}

void Light::SetAttenuate(bool attenuate)
{
    m_Attenuate = attenuate;
    SetDirty();
    Precalc();
}

void Light::SetRange(float range)
{
    if (Refuses("range", range, m_Range))
        return;
    // A negative or zero range is stored as 0, which makes point and spot lights send black
    // colours.
    m_Range = range > 0.0F ? range : 0.0F;
    SetDirty();
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    if (Refuses("spotAngle", angle, m_SpotAngle))
        return;
    // Stored as given; CheckConsistency below clamps it to [1, 179].
    m_SpotAngle = angle;
    SetDirty();
    CheckConsistency();
    Precalc();
}

void Light::SetCookie(Texture* cookie)
{
    const PPtr<Texture> reference(cookie);
    // Setting the same cookie again does nothing and leaves the object clean.
    if (reference == m_Cookie)
        return;
    m_Cookie = reference;
    SetDirty();
    CheckConsistency();
    Precalc();
}

Object* Light::GetFlare() const
{
    return ResolveFlare(m_Flare);
}

// The flare is a run-time effect setting: changing it does not mark the light dirty.
void Light::SetFlare(Object* flare)
{
    // A null flare maps to instance ID 0, so clearing an empty flare returns at once.
    const int32_t instanceID = flare != nullptr ? flare->GetInstanceID() : 0;
    if (instanceID == m_Flare.GetInstanceID())
        return;
    m_Flare = PPtr<Flare>::FromInstanceID(instanceID);
    // Only an enabled, active light updates its effect now; otherwise SetupFlare picks up the new
    // asset when the light is added to the manager.
    if (GetEnabled() && IsActive())
        SetupFlare();
}

// Render mode, culling mask and shadow settings are not read by Precalc, so these setters only
// store the value and mark the object dirty.
void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    SetDirty();
}

void Light::SetCullingMask(uint32_t mask)
{
    m_CullingMask.m_Bits = mask;
    SetDirty();
}

void Light::SetShadows(int type)
{
    m_Shadows.m_Type = type;
    SetDirty();
}

void Light::SetShadowStrength(float strength)
{
    if (Refuses("shadowStrength", strength, m_Shadows.m_Strength))
        return;
    m_Shadows.m_Strength = strength;
    SetDirty();
}

void Light::SetConstantShadowBias(float bias)
{
    if (Refuses("shadowConstantBias", bias, m_Shadows.m_ConstantBias))
        return;
    m_Shadows.m_ConstantBias = bias;
    SetDirty();
}

void Light::SetObjectSizeShadowBias(float bias)
{
    if (Refuses("shadowObjectSizeBias", bias, m_Shadows.m_ObjectSizeBias))
        return;
    m_Shadows.m_ObjectSizeBias = bias;
    SetDirty();
}

// Attenuation is 1 / (1 + q * d^2) with q from the range; lights that do not attenuate return 1
// and a range of 0 returns 0 whatever the distance.
float Light::Attenuate(float squaredDistance) const
{
    if (!m_Attenuate)
        return 1.0F;
    if (m_Range <= 0.0F)
        return 0.0F;
    return 1.0F / (1.0F + CalcQuadFac(m_Range) * squaredDistance);
}

// Directional lights ignore distance, point and spot lights are attenuated by the squared distance
// to the light without any cone test, and other types give black.
ColorRGBAf Light::CalculateColor(const Vector3f& point) const
{
    switch (m_Type)
    {
    case kLightDirectional:
        return Scaled(m_Color, m_Intensity);
    case kLightPoint:
    case kLightSpot:
    {
        const Vector3f offset = point - GetWorldPosition();
        return Scaled(m_Color, Attenuate(Dot(offset, offset)) * m_Intensity);
    }
    default:
        return ColorRGBAf(0, 0, 0, 0);
    }
}

// Spot lights and cookie-carrying directional or point lights rank 2, a plain directional light
// 1.4 and a plain point light 1.
float Light::GetImportance() const
{
    const bool hasCookie = !m_Cookie.IsNull();
    switch (m_Type)
    {
    case kLightSpot:
        return 2.0F;
    case kLightDirectional:
        return hasCookie ? 2.0F : 2.0F * 0.7F;
    case kLightPoint:
        return hasCookie ? 2.0F : 1.0F;
    default:
        return 1.0F;
    }
}

AABB Light::GetWorldBoundingBox() const
{
    // A directional light gets a huge box at the origin so it overlaps any object; other lights
    // get a box at their position sized by the range on each axis.
    if (m_Type == kLightDirectional)
        return AABB(Vector3f(0, 0, 0), Vector3f(1000000.0F, 1000000.0F, 1000000.0F));
    return AABB(GetWorldPosition(), Vector3f(m_Range, m_Range, m_Range));
}

// Stage B0 is used only together with stage 0, so the count is 0, 1 or 2.
int Light::GetTextureCount() const
{
    if (m_TextureMode0 == kTexModeNone)
        return 0;
    return m_TextureModeB0 == kTexModeNone ? 1 : 2;
}

// Maps object space into texture coordinates for a stage: for Point3D with range 10, a point 10
// units along x gets 10 * 0.05 + 0.5 = 1.0 and the light centre 0.5.
Matrix4x4f Light::GetMatrix(RenderTexMode mode, const Matrix4x4f& objectToLight) const
{
    const float halfInverseRange = 0.5F * InverseOrZero(m_Range);
    switch (mode)
    {
    case kTexModeLightSpace:
    case kTexModeSpotCube:
    case kTexModeNone:
        return objectToLight;
    case kTexModeSpotProjection:
    {
        Matrix4x4f projection;
        if (m_Range > 0.0F)
            projection.SetPerspective(m_SpotAngle, 1.0F, 0.0F, m_Range);
        else
            projection.SetZero();
        // The spot angle sets a perspective projection whose result is halved and shifted into [0,
        // 1]; a range of 0 gives a zero matrix rather than a degenerate projection.
        return Translation(0.5F, 0.5F, 0.0F) * projection * Scaling(-0.5F, -0.5F, 1.0F) * objectToLight;
    }
    case kTexModePoint3D:
        return Translation(0.5F, 0.5F, 0.5F) * Scaling(halfInverseRange, halfInverseRange, halfInverseRange) *
               objectToLight;
    case kTexModePoint2D:
        // Point2D drops z by scaling it with 0, so only x and y index the 2D falloff texture.
        return Translation(0.5F, 0.5F, 0.0F) * Scaling(halfInverseRange, halfInverseRange, 0.0F) * objectToLight;
    case kTexModePoint1D:
        // Point1D moves the scaled and shifted z into s to index the 1D falloff texture.
        return ZToFirstRow() * Translation(0.5F, 0.5F, 0.5F) *
               Scaling(halfInverseRange, halfInverseRange, halfInverseRange) * objectToLight;
    case kTexModeSpotFalloff:
    {
        const float inverseRange = InverseOrZero(m_Range);
        // Puts z / range into s: at range 10 a point 5 units ahead reads the falloff texture at
        // 0.5.
        return ZToFirstRow() * Scaling(inverseRange, inverseRange, inverseRange) * objectToLight;
    }
    case kTexModeDirectionalCookie:
    {
        // The spot angle serves as the cookie size: with 20 a point 10 units off the axis maps to
        // 0.5 + 10 * 0.025 = 0.75, so the cookie covers 40 units.
        const float halfInverseSize = 0.5F * InverseOrZero(m_SpotAngle);
        return Translation(0.5F, 0.5F, 0.0F) * Scaling(halfInverseSize, halfInverseSize, 0.0F) * objectToLight;
    }
    }
    // Reached only by values outside the listed modes.
    return objectToLight;
}

void Light::ResolveLightTextures()
{
    Texture* cookie = m_Cookie;
    Texture* white = builtintex::GetWhiteTexture();
    Texture* texture0 = white;
    Texture* textureB0 = white;
    // Both stages restart at white and no mode on every call, so a type change leaves no stale
    // texture behind.
    m_TextureMode0 = kTexModeNone;
    m_TextureModeB0 = kTexModeNone;
    m_DeviceAttenuation = 1;
    switch (m_Type)
    {
    case kLightSpot:
    {
        // A spot light without its own cookie uses the default spot cookie from the render
        // settings.
        if (cookie == nullptr)
            if (RenderSettings* settings = GetRenderSettings())
                cookie = settings->GetDefaultSpotCookie();
        // Spot cookies as cube maps are never asked for on this device.
        texture0 = cookie;
        m_TextureMode0 = kTexModeSpotProjection;
        textureB0 = builtintex::GetSpotFalloffTexture(m_Attenuate ? builtintex::kSpotFalloffWithDistance
                                                                  : builtintex::kSpotFalloffWithoutDistance);
        m_TextureModeB0 = kTexModeSpotFalloff;
        m_KeywordIndex = kKeywordSpot;
        break;
    }
    case kLightDirectional:
        if (cookie != nullptr)
        {
            texture0 = cookie;
            m_TextureMode0 = kTexModeDirectionalCookie;
            m_KeywordIndex = kKeywordDirectionalCookie;
        }
        else
            m_KeywordIndex = kKeywordDirectional;
        break;
    case kLightPoint:
        if (cookie != nullptr)
        {
            texture0 = cookie;
            m_TextureMode0 = kTexModeLightSpace;
            m_KeywordIndex = kKeywordPointCookie;
            // A cookie takes stage 0's falloff, so an attenuating point light sets 0 here, which
            // makes SetupPixelLight give device light 0 quadratic attenuation.
            m_DeviceAttenuation = m_Attenuate ? 0 : 1;
        }
        else if (!m_Attenuate)
            m_KeywordIndex = kKeywordPointNoAtt;
        else if (gGraphicsCaps.has3DTextures)
        {
            texture0 = builtintex::GetFalloffTexture(builtintex::kFalloff3D);
            m_TextureMode0 = kTexModePoint3D;
            m_KeywordIndex = kKeywordPoint;
        }
        else
        {
            texture0 = builtintex::GetFalloffTexture(builtintex::kFalloff2D);
            m_TextureMode0 = kTexModePoint2D;
            textureB0 = builtintex::GetFalloffTexture(builtintex::kFalloff1D);
            m_TextureModeB0 = kTexModePoint1D;
            m_KeywordIndex = kKeywordPoint;
        }
        break;
    default:
        break;
    }
    const LightPropertyNames& names = PropertyNames();
    // Both texture slots are always written, with white for unused stages, and given object-space
    // texture generation.
    for (const auto& [name, texture] : {std::pair{&names.texture0, texture0}, std::pair{&names.textureB0, textureB0}})
        if (Brisol::TexEnv* texEnv = m_PropertySheet->SetTexture(*name, texture))
            texEnv->SetTexGen(kTexGenObject);
}

void Light::Precalc()
{
    const Matrix4x4f worldToLight = GetWorldToLightMatrix();
    Matrix4x4f lightToWorld;
    if (const Transform* transform = QueryComponent<Transform>())
        lightToWorld = transform->GetLocalToWorldMatrixNoScale();

    ResolveLightTextures();

    const ColorRGBAf color = Scaled(m_Color, m_Intensity);
    m_PropertySheet->SetCommonColor(Brisol::kLightColor0, color.r, color.g, color.b, color.a);
    ColorRGBAf ambient(0, 0, 0, 0);
    if (const RenderSettings* settings = GetRenderSettings())
        ambient = settings->GetAmbientLight();
    // The ambient grey uses weights 0.30, 0.59 and 0.11; the hacked diffuse holds colour plus
    // ambient minus that grey, with the grey in alpha, so ambient (0.2, 0.2, 0.2) leaves the rgb
    // equal to the light colour and puts 0.2 in alpha.
    const float luminance = 0.30F * ambient.r + 0.59F * ambient.g + 0.11F * ambient.b;
    m_PropertySheet->SetCommonColor(Brisol::kLightHackedDiffuse0, color.r + ambient.r - luminance,
                                    color.g + ambient.g - luminance, color.b + ambient.b - luminance, luminance);

    const LightPropertyNames& names = PropertyNames();
    m_PropertySheet->SetMatrix(names.world2Light, worldToLight);
    m_PropertySheet->SetMatrix(names.light2World, lightToWorld);

    // Precalc refreshes halo and flare too, so colour, intensity and range changes reach them.
    SetupHalo();
    SetupFlare();
}

void Light::SetupPixelLight(const Matrix4x4f& objectToWorld, const ColorRGBAf& modelColor,
                            const ColorRGBAf& specularColor, const LightShadowMap* shadows, float intensityScale)
{
    const Vector3f worldPosition = GetWorldPosition();
    // The light position in the object's space, sent as kObjectSpaceLightPos0 for non-directional
    // lights.
    const Vector3f objectPosition = objectToWorld.InverseMultiplyPoint3Affine(worldPosition);
    const Matrix4x4f objectToLight = GetWorldToLightMatrix() * objectToWorld;
    m_PropertySheet->SetCommonMatrix(Brisol::kObject2Light0, objectToLight);

    // A non-directional light with a range of 0 reaches nothing and is sent black.
    const bool lightsNothing = m_Type != kLightDirectional && m_Range <= 0.0F;
    const ColorRGBAf color = lightsNothing ? ColorRGBAf(0, 0, 0, 0) : Scaled(m_Color, intensityScale * m_Intensity);
    const ColorRGBAf modelLight = Modulated(color, modelColor);
    const ColorRGBAf specularLight = Modulated(color, specularColor);
    m_PropertySheet->SetCommonColor(Brisol::kModelLightColor0, modelLight.r, modelLight.g, modelLight.b, modelLight.a);
    m_PropertySheet->SetCommonColor(Brisol::kSpecularLightColor0, specularLight.r, specularLight.g, specularLight.b,
                                    specularLight.a);
    // Shadow values are set only when a shadow map exists.
    if (shadows != nullptr && shadows->map != nullptr)
        SetupShadowCollectLight(*shadows);

    if (m_Type == kLightDirectional)
    {
        // Directional lights send the direction towards the light, the negated forward axis, in
        // object space with w = 0.
        const Vector3f direction = objectToWorld.InverseMultiplyVector3Affine(GetWorldDirection() * -1.0F);
        m_PropertySheet->SetCommonColor(Brisol::kObjectSpaceLightPos0, direction.x, direction.y, direction.z, 0.0F);
    }
    else
        m_PropertySheet->SetCommonColor(Brisol::kObjectSpaceLightPos0, objectPosition);

    const LightPropertyNames& names = PropertyNames();
    const std::pair<RenderTexMode, const Brisol::FastPropertyName*> stages[] = {{m_TextureMode0, &names.texture0},
                                                                                  {m_TextureModeB0, &names.textureB0}};
    const Brisol::CommonMatrixProperty slots[] = {Brisol::kSpotlightProjectionMatrix0,
                                                  Brisol::kSpotlightProjectionMatrixB0};
    // Each active stage gets the same matrix as its texture matrix and in its common matrix slot.
    for (int stage = 0; stage < 2; ++stage)
    {
        if (stages[stage].first == kTexModeNone)
            continue;
        const Matrix4x4f matrix = GetMatrix(stages[stage].first, objectToLight);
        if (Brisol::TexEnv* texEnv = m_PropertySheet->GetTexEnv(*stages[stage].second))
            texEnv->SetTextureMatrix(matrix);
        m_PropertySheet->SetCommonMatrix(slots[stage], matrix);
    }

    // The keyword changes only when another type was last set up; the previous one is disabled
    // first so exactly one light keyword stays on.
    if (gCurrentLightKeyword != m_KeywordIndex)
    {
        if (gCurrentLightKeyword != kNoLightKeyword)
            keywords::Disable(GetLightKeywordBit(gCurrentLightKeyword));
        keywords::Enable(GetLightKeywordBit(m_KeywordIndex));
        gCurrentLightKeyword = m_KeywordIndex;
    }

    if (GfxDevice* device = GetGfxDevice())
    {
        if (m_Type != kLightSpot && m_Type != kLightDirectional && m_Type != kLightPoint)
        {
            ReportUnsupportedLightType(*this);
            device->DisableLight(0);
        }
        else
        {
            GfxVertexLight deviceLight{};
            // Only cookie-carrying attenuating point lights get device attenuation; the other
            // cases get 0, with directional lights sent as a direction with w = 0.
            if (m_DeviceAttenuation == 0 && !lightsNothing)
            {
                deviceLight.position = Vector4f(worldPosition.x, worldPosition.y, worldPosition.z, 1.0F);
                deviceLight.quadAtten = CalcQuadFac(m_Range);
            }
            else
            {
                if (m_Type == kLightDirectional)
                {
                    const Vector3f direction = GetWorldDirection();
                    deviceLight.position = Vector4f(direction.x, direction.y, direction.z, 0.0F);
                }
                else
                    deviceLight.position = Vector4f(worldPosition.x, worldPosition.y, worldPosition.z, 1.0F);
                deviceLight.quadAtten = 0.0F;
            }
            // The same non-spot spot values that SetupVertexLight uses for point and directional
            // lights.
            deviceLight.spotDirection = Vector4f(1, 0, 0, 0);
            deviceLight.spotAngle = -1.0F;
            deviceLight.range = m_Range;
            deviceLight.color = color;
            device->SetLight(0, deviceLight, false);
            device->EnableLight(0);
        }
    }

    // The light's colour at the object's origin, attenuated by distance, for shaders lighting the
    // object as a whole.
    const ColorRGBAf centerColor = Scaled(CalculateColor(objectToWorld.GetPosition()), intensityScale);
    m_PropertySheet->SetCommonColor(Brisol::kObjectCenterModelLightColor0, centerColor.r, centerColor.g, centerColor.b,
                                    centerColor.a);
    // Installed last so shaders read this light's values.
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, m_PropertySheet);
}

void Light::SetupShadowCollectLight(const LightShadowMap& shadows)
{
    const ShadowPropertyNames& names = ShadowNames();
    for (int split = 0; split < 4; ++split)
        m_PropertySheet->SetMatrix(names.worldToShadow[split], shadows.worldToShadow[split]);
    m_PropertySheet->SetTexture(names.shadowMap, shadows.map);

    // Shadows fade over the last fifth of the distance; a distance of 0 has no fade rather than
    // infinities in the shader values.
    const float distance = shadows.distance;
    // A shadow distance of 50 gives a fade from 40 to 50, so the z and w of the shadow data are
    // 0.1 and -4; the x holds 1 - strength, e.g. 0.25 for strength 0.75.
    const float fadeStart = 0.8F * distance;
    const float fadeLength = distance - fadeStart;
    const float inverseFade = InverseOrZero(fadeLength);
    m_PropertySheet->SetVector(names.shadowData, 1.0F - m_Shadows.m_Strength, InverseOrZero(distance), inverseFade,
                               -fadeStart * inverseFade);

    // Half a texel of the map in each direction, for the four filter taps.
    const float ox = shadows.map != nullptr ? 0.5F * InverseOrZero(static_cast<float>(shadows.map->GetGLWidth())) : 0.0F;
    // A map 512 texels wide gives an x offset of 1/1024.
    const float oy =
        shadows.map != nullptr ? 0.5F * InverseOrZero(static_cast<float>(shadows.map->GetGLHeight())) : 0.0F;
    const float taps[4][2] = {{-ox, -oy}, {ox, -oy}, {-ox, oy}, {ox, oy}};
    for (int tap = 0; tap < 4; ++tap)
        m_PropertySheet->SetVector(names.offsets[tap], taps[tap][0], taps[tap][1], 0.0F, 0.0F);
    // The far vector reads from one element further on, so each split's far value is the next
    // split's near value.
    m_PropertySheet->SetVector(names.splitsNear, shadows.splits);
    m_PropertySheet->SetVector(names.splitsFar, shadows.splits + 1);
    // Installs the sheet so the shadow values are visible even before SetupPixelLight installs it
    // again.
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, m_PropertySheet);
}

// Fills fixed-function slot index; spot lights also get their direction and angle, and unsupported
// types switch the slot off.
void Light::SetupVertexLight(int index, float intensityScale) const
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A range of 0 reaches nothing: the light goes out dark, with finite attenuation.
    const bool lightsNothing = m_Type != kLightDirectional && m_Range <= 0.0F;
    // Lights that do not attenuate, or reach nothing, get quadratic attenuation 0.
    const float quadAtten = m_Attenuate && !lightsNothing ? CalcQuadFac(m_Range) : 0.0F;
    GfxVertexLight deviceLight{};
    deviceLight.spotDirection = Vector4f(1, 0, 0, 0);
    deviceLight.spotAngle = -1.0F;
    switch (m_Type)
    {
    case kLightDirectional:
    {
        const Vector3f direction = GetWorldDirection();
        deviceLight.position = Vector4f(direction.x, direction.y, direction.z, 0.0F);
        deviceLight.quadAtten = 0.0F;
        break;
    }
    case kLightPoint:
    {
        const Vector3f worldPosition = GetWorldPosition();
        deviceLight.position = Vector4f(worldPosition.x, worldPosition.y, worldPosition.z, 1.0F);
        deviceLight.quadAtten = quadAtten;
        break;
    }
    case kLightSpot:
    {
        const Vector3f worldPosition = GetWorldPosition();
        const Vector3f direction = GetWorldDirection();
        deviceLight.position = Vector4f(worldPosition.x, worldPosition.y, worldPosition.z, 1.0F);
        deviceLight.spotDirection = Vector4f(direction.x, direction.y, direction.z, 0.0F);
        deviceLight.spotAngle = m_SpotAngle;
        deviceLight.quadAtten = quadAtten;
        break;
    }
    default:
        // No defined position: the slot is switched off rather than left with a stale light.
        ReportUnsupportedLightType(*this);
        device->DisableLight(index);
        return;
    }
    deviceLight.range = m_Range;
    deviceLight.color = lightsNothing ? ColorRGBAf(0, 0, 0, 0) : Scaled(m_Color, intensityScale * m_Intensity);
    device->EnableLight(index);
    device->SetLight(index, deviceLight, true);
}

void Light::ClearVertexLight(int index)
{
    if (GfxDevice* device = GetGfxDevice())
        device->DisableLight(index);
}

// With halo drawing on and the light active and enabled, the halo is created on demand and
// updated; in every other case it is freed and the handle zeroed.
void Light::SetupHalo()
{
    LightEffectServices& effects = *GetEngineServices().lightEffects;
    if (m_DrawHalo && IsActive() && GetEnabled())
    {
        const RenderSettings* settings = GetRenderSettings();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0F;
        if (m_HaloHandle == 0)
            m_HaloHandle = effects.AddHalo();
        // AddHalo may return 0, in which case nothing is updated.
        if (m_HaloHandle == 0)
            return;
        // The colour is scaled by halo strength, intensity and alpha, and the radius is strength
        // times range: strength 0.5 with range 10 gives 5.
        const float t = strength * m_Intensity * m_Color.a;
        const ColorRGBA32 color(ColorRGBAf(t * m_Color.r, t * m_Color.g, t * m_Color.b, t * m_Color.a));
        effects.UpdateHalo(m_HaloHandle, GetWorldPosition(), color, strength * m_Range, GetLayerMask());
        return;
    }
    if (m_HaloHandle != 0)
        effects.DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

void Light::SetupFlare()
{
    LightEffectServices& effects = *GetEngineServices().lightEffects;
    Object* flare = ResolveFlare(m_Flare);
    if (flare != nullptr && IsActive() && GetEnabled())
    {
        const bool directional = m_Type == kLightDirectional;
        const Vector3f where = directional ? GetWorldDirection() : GetWorldPosition();
        const RenderSettings* settings = GetRenderSettings();
        const float brightness = settings != nullptr ? settings->GetFlareStrength() : 0.0F;
        if (m_FlareHandle == 0)
            m_FlareHandle = effects.AddFlare();
        // The scaled colour passes through 8-bit channels and is turned back into floats in [0, 1]
        // for the flare.
        const ColorRGBA32 color32(Scaled(m_Color, m_Intensity));
        const ColorRGBAf color(color32.r / 255.0F, color32.g / 255.0F, color32.b / 255.0F, color32.a / 255.0F);
        effects.UpdateFlare(m_FlareHandle, flare, where, directional, brightness, GetLayerMask(), color);
        return;
    }
    if (m_FlareHandle != 0)
        effects.DeleteFlare(m_FlareHandle);
    m_FlareHandle = 0;
}

Vector3f Light::GetWorldPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

Vector3f Light::GetWorldDirection() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

Matrix4x4f Light::GetWorldToLightMatrix() const
{
    const Transform* transform = QueryComponent<Transform>();
    // Without a transform the identity is used.
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
}

uint32_t Light::GetLayerMask() const
{
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    // One bit for the game object's layer, or layer 0's bit without a game object.
    return gameObject != nullptr ? 1u << gameObject->GetLayer() : 1u;
}

int Light::GetCurrentLightKeyword()
{
    return gCurrentLightKeyword;
}

int Light::GetLightKeywordBit(int index)
{
    // Creates the keyword on first request and caches its bit; the index must lie in 0 to
    // kLightKeywordCount - 1.
    if (gLightKeywordBits[index] < 0)
        gLightKeywordBits[index] = keywords::Create(kLightKeywordNames[index]);
    return gLightKeywordBits[index];
}

void Light::RegisterClass()
{
    RegisterClassWithBase<Light>("Light", false);
}

void Light::InitializeClass()
{
    // Creates every keyword bit up front and registers the transform-changed handler for lights.
    for (int index = 0; index < kLightKeywordCount; ++index)
        GetLightKeywordBit(index);
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}

void Light::CleanupClass()
{
}

Object* Light::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Light>(mode);
}

void ForceInclude_Light()
{
}

namespace
{
void InitializeLightModule()
{
    RegisterInitializeClassCallback(Light::GetClassIDStatic(), &Light::RegisterClass, &Light::InitializeClass,
                                    &Light::CleanupClass);
}

// Constructing this static registers the module initializer under the name "Light".
const ModuleInitializerRegistration gLightModule("Light", &InitializeLightModule);
} // namespace
