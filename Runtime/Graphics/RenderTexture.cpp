/*
 * Implements RenderTexture: a texture description (size, formats, cube map and power-of-two flags)
 * whose device render target is made by Create and freed by Release. Setters refuse to change the
 * description while a target exists, except the power-of-two setter, which rebuilds the target.
 * Every instance sits in a global set so that ReleaseAll and SetEnabled can free all targets. The
 * active texture is tracked separately: SetActive creates a texture on demand, binds it, and sets
 * the viewport and the projection flip. The class is registered with the class registry during
 * module initialization.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <set>

namespace
{
constexpr const char* kRenderTextureSource = "Runtime/Graphics/RenderTexture";

// Follows the device's bound target; cleared when that texture is released.
RenderTexture* gActiveRenderTexture = nullptr;
// Switched by SetEnabled; IsEnabled also requires the render-to-texture capability.
bool gIsRenderTexEnabled = true;
// The constructor adds and the destructor removes, so ReleaseAll visits only live objects.
std::set<RenderTexture*> gRenderTextures;

void ReportRenderTextureError(const char* message, int line, const Object* texture)
{
    DebugStringToFile(message, 0, kRenderTextureSource, line, kLogModeError, texture);
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

// Example: 0 gives none, 16 gives 16-bit, 24 or 32 gives 24-bit.
DepthBufferFormat DepthBufferFormatFromBits(int bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

RenderTexture::RenderTexture(ObjectCreationMode mode) : TransferRedirects(mode)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    gRenderTextures.insert(this);
}

RenderTexture::~RenderTexture()
{
    // Release runs first, so the device target is freed and the active pointer cleared before the
    // object leaves the set.
    Release();
    gRenderTextures.erase(this);
}

int RenderTexture::GetClassID() const
{
    return GetClassIDStatic();
}

TextureDimension RenderTexture::GetDimension() const
{
    // Cube map wins over the other flags; a non-power-of-two 2D texture is a rectangle texture.
    if (m_IsCubemap)
        return kTexDimCUBE;
    return m_IsPowerOfTwo ? kTexDim2D : kTexDimRect;
}

void RenderTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded sizes are raised to at least 1, then rounded when the power-of-two flag is set. A
    // cube map's height is then forced to its width.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (m_IsPowerOfTwo)
    {
        m_Width = ClosestPowerOfTwo(m_Width);
        m_Height = ClosestPowerOfTwo(m_Height);
    }
    if (m_ColorFormat == kRTFormatDepth)
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    // Non-power-of-two textures cannot repeat, and depth textures always clamp.
    if ((!m_IsPowerOfTwo && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || m_ColorFormat == kRTFormatDepth)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    UpdateUVScaleAndTexelSize();
}

void RenderTexture::ApplySettings()
{
    // The instance ID serves as the device's texture ID.
    m_TextureSettings.Apply(static_cast<unsigned>(GetInstanceID()), GetDimension(), HasMipMap(),
                            m_ColorFormat == kRTFormatDepth);
    NotifyMipBiasChanged();
}

bool RenderTexture::RefuseChangeWhileCreated(const char* message, int line) const
{
    // No target means the change may go ahead. Otherwise it is logged and refused with true.
    if (!m_DeviceTarget.IsValid())
        return false;
    ReportRenderTextureError(message, line, this);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseChangeWhileCreated("Resizing of render texture that is loaded not supported!", __LINE__))
        return;
    m_Width = width;
    // The UV scale and texel size follow every size change.
    UpdateUVScaleAndTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseChangeWhileCreated("Resizing of render texture that is loaded not supported!", __LINE__))
        return;
    m_Height = height;
    UpdateUVScaleAndTexelSize();
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (RefuseChangeWhileCreated("Changing format of render texture that is loaded not supported!", __LINE__))
        return;
    m_ColorFormat = format;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (RefuseChangeWhileCreated("Setting depth of render texture that is loaded not supported!", __LINE__))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetIsCubemap(bool cubemap)
{
    if (RefuseChangeWhileCreated("Setting cubemap mode of render texture that is loaded not supported!", __LINE__))
        return;
    m_IsCubemap = cubemap;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseChangeWhileCreated("Setting mipmap mode of render texture that is loaded not supported!", __LINE__))
        return;
    // Mipmaps stay off when the device cannot render into them.
    m_MipMap = mipMap && gGraphicsCaps.hasRenderTextureMipMaps;
}

void RenderTexture::SetIsPowerOfTwo(bool powerOfTwo)
{
    // Unchanged flags do nothing. Otherwise the flag is stored, the object marked dirty, and an
    // existing target rebuilt to match.
    if (m_IsPowerOfTwo == powerOfTwo)
        return;
    m_IsPowerOfTwo = powerOfTwo;
    SetDirty();
    if (m_DeviceTarget.IsValid())
    {
        Release();
        Create();
    }
}

bool RenderTexture::Create()
{
    GfxDevice* const activeDevice = GetGfxDevice();
    if (!IsEnabled() || activeDevice == nullptr)
        return false;
    GfxDevice& device = *activeDevice;
    // An existing target is destroyed first, so every failed check below leaves the texture
    // without a target.
    if (m_DeviceTarget.IsValid())
        device.DestroyRenderTexture(m_DeviceTarget, m_DeviceValue);
    m_DeviceTarget = {};
    m_DeviceValue = 0;

    if (m_IsPowerOfTwo && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)))
    {
        ReportRenderTextureError("RenderTexture.Create failed: width or height is not a power of two", __LINE__, this);
        return false;
    }
    if (m_Width <= 0 || m_Height <= 0)
    {
        ReportRenderTextureError("RenderTexture.Create failed: width & height must be larger than 0", __LINE__, this);
        return false;
    }
    if (m_IsCubemap && (!m_IsPowerOfTwo || m_Width != m_Height))
    {
        ReportRenderTextureError(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height", __LINE__, this);
        return false;
    }
    const int maximum = gGraphicsCaps.maxRenderTextureSize;
    const char* const kTooLarge = "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size";
    // A non-power-of-two plane texture that is too large fails. Power-of-two and cube textures are
    // halved below instead.
    if (!m_IsCubemap && !m_IsPowerOfTwo && (m_Width > maximum || m_Height > maximum))
    {
        ReportRenderTextureError(kTooLarge, __LINE__, this);
        return false;
    }
    // Halving stops at 4, so a maximum below that can never be reached: fail instead of looping.
    while (m_Width > maximum || m_Height > maximum)
    {
        if (m_Width <= 4 && m_Height <= 4)
        {
            ReportRenderTextureError(kTooLarge, __LINE__, this);
            return false;
        }
        // Example with a maximum of 1024: 2048 x 512 becomes 1024 x 256. Both sizes halve
        // together, and neither goes below 4.
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }

    m_DeviceTarget = device.CreateRenderTexture(GetInstanceID(), m_Width, m_Height, m_DepthFormat, m_IsPowerOfTwo,
                                                m_IsCubemap, m_MipMap, m_ColorFormat, m_DeviceValue);
    if (!m_DeviceTarget.IsValid())
    {
        ReportRenderTextureError("RenderTexture.Create failed", __LINE__, this);
        return false;
    }
    // Sampler settings are applied only once the target exists.
    ApplySettings();
    UpdateUVScaleAndTexelSize();
    return true;
}

void RenderTexture::Release()
{
    // Releasing the bound texture logs an error and forgets it as active; the device binding
    // itself is not touched here.
    if (gActiveRenderTexture == this)
    {
        ReportRenderTextureError("Releasing render texture that is set to be RenderTexture.active!", __LINE__, this);
        gActiveRenderTexture = nullptr;
    }
    if (m_DeviceTarget.IsValid())
    {
        GetGfxDevice()->DestroyRenderTexture(m_DeviceTarget, m_DeviceValue);
        m_DeviceTarget = {};
        m_DeviceValue = 0;
    }
}

Brisol::TexEnv* RenderTexture::SetGlobalProperty(const Brisol::FastPropertyName& name)
{
    Brisol::GlobalPropertySheet* sheet = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    if (sheet == nullptr)
        return nullptr;
    Brisol::TexEnv* texEnv = sheet->SetTexture(name, this);
    if (texEnv != nullptr)
        texEnv->ClearMatrix();
    return texEnv;
}

void RenderTexture::UpdateUVScaleAndTexelSize()
{
    const GfxDevice* device = GetGfxDevice();
    // For a non-power-of-two texture on a device using pixel coordinates, the UV scale is the size
    // in pixels and the texel size is 1. In every other case the UV scale is 1 and the texel size
    // is 1/size, e.g. 0.00390625 for 256 pixels.
    const bool pixelCoordinates = device != nullptr && device->UsesNPOTRenderTexturePixelCoordinates();
    if (m_IsPowerOfTwo || !pixelCoordinates)
    {
        SetUVScale(1.0F, 1.0F);
        NotifyUVScaleChanged();
        SetTexelSize(1.0F / static_cast<float>(m_Width), 1.0F / static_cast<float>(m_Height));
    }
    else
    {
        SetUVScale(static_cast<float>(m_Width), static_cast<float>(m_Height));
        NotifyUVScaleChanged();
        SetTexelSize(1.0F, 1.0F);
    }
}

void RenderTexture::SetActive(RenderTexture* texture, CubemapFace face)
{
    GfxDevice* const activeDevice = GetGfxDevice();
    if (activeDevice == nullptr)
        return;
    // A disabled system, or a texture that cannot be created, falls back to the screen.
    if (!IsEnabled())
        texture = nullptr;
    else if (texture != nullptr && !texture->IsCreated() && !texture->Create())
        texture = nullptr;

    GfxDevice& device = *activeDevice;
    const RenderTextureHandle target = texture != nullptr ? texture->m_DeviceTarget : RenderTextureHandle{};
    const RenderTextureHandle previous = device.GetActiveRenderTexture();
    device.SetActiveRenderTexture(target, face);
    // When the target is unchanged, the viewport and projection stay as they are.
    if (previous.object == target.object)
        return;
    // The pointer is updated only when the device actually bound the target.
    if (device.GetActiveRenderTexture().object == target.object)
        gActiveRenderTexture = texture;

    bool invertProjection = false;
    if (texture != nullptr)
    {
        device.SetViewport(0, 0, texture->m_Width, texture->m_Height);
        // The projection is flipped unless the device renders into textures upright.
        invertProjection = !device.UsesRenderTexturesUpright();
    }
    else
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            const Rectf& window = manager->GetWindowRect();
            int viewport[4] = {static_cast<int>(window.x), static_cast<int>(window.y), static_cast<int>(window.width),
                               static_cast<int>(window.height)};
            // The window rectangle is adjusted to the device's screen origin before use.
            FlipScreenRectIfNeeded(device, viewport);
            device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        invertProjection = GetScreenManager().GetInvertProjectionMatrix();
    }
    device.SetInvertProjectionMatrix(invertProjection);
}

RenderTexture* RenderTexture::GetActive()
{
    return gActiveRenderTexture;
}

CubemapFace RenderTexture::GetActiveFace()
{
    const GfxDevice* device = GetGfxDevice();
    // Returns -1 when there is no device.
    return device != nullptr ? device->GetActiveRenderFace() : -1;
}

bool RenderTexture::IsEnabled()
{
    return gGraphicsCaps.hasRenderToTexture && gIsRenderTexEnabled;
}

void RenderTexture::SetEnabled(bool enabled)
{
    if (!enabled)
    {
        // Unbinding first keeps Release from reporting the active texture.
        SetActive(nullptr, -1);
        ReleaseAll();
    }
    gIsRenderTexEnabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, -1);
    // Frees the target of every live instance; the objects themselves stay.
    for (RenderTexture* texture : gRenderTextures)
        texture->Release();
}

template class TransferRedirects<RenderTexture, Texture>;

void RenderTexture::RegisterClass()
{
    RegisterClassWithBase<RenderTexture>("RenderTexture", false);
}

Object* RenderTexture::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<RenderTexture>(mode);
}

void ForceInclude_RenderTexture()
{
}

namespace
{
void InitializeRenderTextureModule()
{
    // Registration happens when the module initializer runs.
    RegisterInitializeClassCallback(RenderTexture::GetClassIDStatic(), &RenderTexture::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gRenderTextureModule("RenderTexture", &InitializeRenderTextureModule);
} // namespace
