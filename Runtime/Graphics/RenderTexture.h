#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/PowerOfTwo.h"

namespace Brisol
{
class TexEnv;
}

// RenderTextureFormat values with a meaning of their own; others go to the device unchanged.
const RenderTextureFormat kRTFormatDefault = 0;
const RenderTextureFormat kRTFormatDepth = 1;

const DepthBufferFormat kDepthFormatNone = 0;
const DepthBufferFormat kDepthFormat16 = 1;
const DepthBufferFormat kDepthFormat24 = 2;

// A depth in bits as scripts request it: up to 0 none, up to 16 16-bit, otherwise 24-bit.
DepthBufferFormat DepthBufferFormatFromBits(int bits);

// A texture that cameras and passes render into. It describes the target and asks the device to
// make it on first use; while the device target exists its size and formats cannot change.
class RenderTexture : public TransferRedirects<RenderTexture, Texture>
{
public:
    using Super = Texture;

    explicit RenderTexture(ObjectCreationMode mode);
    ~RenderTexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;

    TextureDimension GetDimension() const override;
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void Reload() override {}

    // Each refuses (with an error, keeping the old value) while the device target exists.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(RenderTextureFormat format);
    void SetDepthFormat(DepthBufferFormat format);
    void SetIsCubemap(bool cubemap);
    // Kept only when the device has render-texture mip maps.
    void SetMipMap(bool mipMap);
    // Re-creates an existing target with the new flag.
    void SetIsPowerOfTwo(bool powerOfTwo);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool GetIsCubemap() const { return m_IsCubemap; }
    bool GetIsPowerOfTwo() const { return m_IsPowerOfTwo; }
    bool IsCreated() const { return m_DeviceTarget.IsValid(); }
    RenderTextureHandle GetDeviceTarget() const { return m_DeviceTarget; }

    // Makes the device target; false (mostly with an error) when it cannot be made.
    bool Create();
    void Release();

    // Binds the texture to a texture property of global sheet 0 with an identity matrix; returns
    // that property's texture environment (null without a global sheet).
    Brisol::TexEnv* SetGlobalProperty(const Brisol::FastPropertyName& name);
    void UpdateUVScaleAndTexelSize();

    // The render target: a texture (created on demand) or null for the screen.
    static void SetActive(RenderTexture* texture, CubemapFace face);
    static RenderTexture* GetActive();
    static CubemapFace GetActiveFace();
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    // Back to the screen, then every live render texture releases its target.
    static void ReleaseAll();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static int GetClassIDStatic() { return 84; }
    static const char* GetTypeString() { return "RenderTexture"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    bool RefuseChangeWhileCreated(const char* message, int line) const;

    int m_Width = 256;
    int m_Height = 256;
    RenderTextureFormat m_ColorFormat = kRTFormatDefault;
    DepthBufferFormat m_DepthFormat = kDepthFormat24;
    bool m_IsPowerOfTwo = false;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    RenderTextureHandle m_DeviceTarget;
    int m_DeviceValue = 0;
};

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsPowerOfTwo, "m_IsPowerOfTwo", 16);
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

void ForceInclude_RenderTexture();
