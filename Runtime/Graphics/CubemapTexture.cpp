/*
 * Implements the cube-map class on Texture2D storage. InitTexture checks the face size and fixes
 * the image count at six, UploadTexture sends the scaled faces to the device as one cube texture
 * named by the instance ID, and a module initializer registers the class.
 */
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/TexturesGLES.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Source name passed with the error messages below.
constexpr const char* kCubemapSource = "Runtime/Graphics/CubemapTexture";
constexpr int kCubeFaceCount = 6;
} // namespace

Cubemap::Cubemap(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

int Cubemap::GetClassID() const
{
    return GetClassIDStatic();
}

bool Cubemap::InitTexture(int width, int height, TextureFormat format, bool mipMap, int)
{
    // Each failed check logs an error and returns false without changing the texture.
    if (!IsPowerOfTwoSize(width) || !IsPowerOfTwoSize(height))
    {
        DebugStringToFile("Texture has non-power of two size", 0, kCubemapSource, 21, kLogModeError, this);
        return false;
    }
    if (width != height)
    {
        DebugStringToFile("Cubemap faces must be square", 0, kCubemapSource, 26, kLogModeError, this);
        return false;
    }
    SetDirty();
    // The imageCount argument is ignored; six faces are always allocated.
    return Texture2D::InitTexture(width, width, format, mipMap, kCubeFaceCount);
}

void Cubemap::UploadTexture(int, bool reload)
{
    // Without cube maps nothing is uploaded and the settings are left unchanged.
    if (!gGraphicsCaps.hasCubeMaps)
        return;
    // A size or count mismatch is only logged, and the upload goes ahead.
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kCubeFaceCount)
        DebugStringToFile("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", 0, kCubemapSource, 40, kLogModeError,
                          this);
    // The scaled copy is what matches the GL size (it is the source itself for power-of-two faces).
    const TextureRepresentation& faces = GetScaledRepresentation();
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && faces.data != nullptr)
        UploadTextureCube(*device, static_cast<unsigned>(GetInstanceID()), faces.data, static_cast<int>(faces.imageSize),
                          GetGLWidth(), faces.format, CountMipmaps(), reload, GetMasterTextureLimit());
    // Clamp is forced even when there was no device or no data to upload.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
}

template class TransferRedirects<Cubemap, Texture2D>;

void Cubemap::RegisterClass()
{
    RegisterClassWithBase<Cubemap>("Cubemap", false);
}

Object* Cubemap::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Cubemap>(mode);
}

void ForceInclude_Cubemap()
{
}

namespace
{
void InitializeCubemapModule()
{
    // Registers Cubemap::RegisterClass for this class ID when the module initializes.
    RegisterInitializeClassCallback(Cubemap::GetClassIDStatic(), &Cubemap::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gCubemapModule("Cubemap", &InitializeCubemapModule);
} // namespace
