/*
 * Adds two Texture2D subclasses that differ from their base only in size rules and upload path.
 * Texture3D treats the images as depth slices and uploads them as one volume. TextureRect uploads
 * one image and forces clamp wrapping. Both reject non-power-of-two sides before deferring to
 * Texture2D::InitTexture, and both register with the class registry when the module initializer
 * below runs.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TexturesGLES.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kTexture3DSource = "Runtime/Graphics/Texture3D";

// The texture is passed along with the error, so the log entry is tied to that object.
void ReportNonPowerOfTwo(int line, const Object* texture)
{
    DebugStringToFile("Texture has non-power of two size", 0, kTexture3DSource, line, kLogModeError, texture);
}
} // namespace

Texture3D::Texture3D(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

int Texture3D::GetClassID() const
{
    return GetClassIDStatic();
}

bool Texture3D::InitTexture(int width, int height, TextureFormat format, bool mipMap, int depth)
{
    // Depth must be a power of two as well; it is passed on to Texture2D as the image count.
    if (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height) || !IsPowerOfTwoSize(depth))
    {
        ReportNonPowerOfTwo(24, this);
        return false;
    }
    return Texture2D::InitTexture(width, height, format, mipMap, depth);
}

void Texture3D::UploadTexture(int, bool reload)
{
    const TextureRepresentation& slices = GetScaledRepresentation();
    GfxDevice* device = GetGfxDevice();
    // With no device or no pixel data, nothing is uploaded and ApplySettings is not called.
    if (device == nullptr || slices.data == nullptr)
        return;
    // When mip maps exist, the mip count comes from width, height and depth (the image count)
    // together; otherwise there is a single level.
    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(GetGLWidth(), GetGLHeight(), GetImageCount()) : 1;
    UploadTexture3D(*device, static_cast<unsigned>(GetInstanceID()), slices.data, GetGLWidth(), GetGLHeight(),
                    GetImageCount(), slices.format, mipCount, reload, GetMasterTextureLimit());
    ApplySettings();
}

TextureRect::TextureRect(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

int TextureRect::GetClassID() const
{
    return GetClassIDStatic();
}

bool TextureRect::InitTexture(int width, int height, TextureFormat format, bool mipMap, int imageCount)
{
    if (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height))
    {
        ReportNonPowerOfTwo(60, this);
        return false;
    }
    return Texture2D::InitTexture(width, height, format, mipMap, imageCount);
}

void TextureRect::UploadTexture(int, bool reload)
{
    const TextureRepresentation& pixels = GetScaledRepresentation();
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && pixels.data != nullptr)
        UploadTextureRect(*device, static_cast<unsigned>(GetInstanceID()), pixels.data, GetGLWidth(), GetGLHeight(),
                          pixels.format, reload);
    // Wrapping is forced to clamp on every upload, before the settings are applied, even when
    // nothing was uploaded. This overrides any wrap mode set earlier.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
}

// Explicitly instantiates the redirect templates for both subclasses.
template class TransferRedirects<Texture3D, Texture2D>;
template class TransferRedirects<TextureRect, Texture2D>;

void Texture3D::RegisterClass()
{
    RegisterClassWithBase<Texture3D>("Texture3D", false);
}

Object* Texture3D::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Texture3D>(mode);
}

void TextureRect::RegisterClass()
{
    RegisterClassWithBase<TextureRect>("TextureRect", false);
}

Object* TextureRect::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TextureRect>(mode);
}

void ForceInclude_Texture3D()
{
}

namespace
{
void InitializeTexture3DModule()
{
    // Registration runs by class ID; the other two callback slots are left null.
    RegisterInitializeClassCallback(Texture3D::GetClassIDStatic(), &Texture3D::RegisterClass, nullptr, nullptr);
    RegisterInitializeClassCallback(TextureRect::GetClassIDStatic(), &TextureRect::RegisterClass, nullptr, nullptr);
}

// Constructing this static object registers the initializer under the module name.
const ModuleInitializerRegistration gTexture3DModule("Texture3D", &InitializeTexture3DModule);
} // namespace
