// The internal calls of TavikEngine.SystemInfo: the device's fixed figures and the graphics
// capability record.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "PlatformDependent/Linux/SystemInfo.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Image effects render into this format.
const RenderTextureFormat kImageEffectFormat = 4;

// Formats without a capability flag are not supported.
bool HasRenderTextureFormatFlag(int32_t format)
{
    // The range test runs before the array is read, so a format of -1 or past the flag count gives
    // false without indexing.
    return format >= 0 && format < kRenderTextureFormatFlagCount && gGraphicsCaps.supportsRenderTextureFormat[format];
}

// Render textures usable now, in the given format.
bool CanRenderInto(int32_t format)
{
    // With render textures disabled, every format reports unsupported.
    return RenderTexture::IsEnabled() && HasRenderTextureFormatFlag(format);
}
} // namespace

MonoString* SystemInfo_Get_Custom_PropOperatingSystem()
{
    return MonoStringNew(systeminfo::GetOperatingSystem());
}

MonoString* SystemInfo_Get_Custom_PropProcessorType()
{
    return MonoStringNew(systeminfo::GetProcessorType());
}

int32_t SystemInfo_Get_Custom_PropProcessorCount()
{
    return systeminfo::GetProcessorCount();
}

int32_t SystemInfo_Get_Custom_PropSystemMemorySize()
{
    return systeminfo::GetPhysicalMemoryMB();
}

int32_t SystemInfo_Get_Custom_PropGraphicsMemorySize()
{
    // The capability's memory figure is cast to the managed int.
    return static_cast<int32_t>(gGraphicsCaps.videoMemoryMB);
}

MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceName()
{
    return MonoStringNew(gGraphicsCaps.rendererString);
}

MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor()
{
    return MonoStringNew(gGraphicsCaps.vendorString);
}

MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return MonoStringNew(gGraphicsCaps.fixedVersionString);
}

MonoBoolean SystemInfo_Get_Custom_PropSupportsShadows()
{
    // Shadows need both fragment programs and a depth render texture.
    return gGraphicsCaps.hasFragmentPrograms && CanRenderInto(kRTFormatDepth);
}

MonoBoolean SystemInfo_Get_Custom_PropSupportsRenderTextures()
{
    return RenderTexture::IsEnabled();
}

MonoBoolean SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    // Image effects need screen-sized render textures as well as their own format.
    return gGraphicsCaps.hasScreenSizeRenderTextures && CanRenderInto(kImageEffectFormat);
}

MonoBoolean SystemInfo_Get_Custom_PropSupportsVertexPrograms()
{
    return gGraphicsCaps.hasVertexPrograms;
}

MonoBoolean SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format)
{
    return CanRenderInto(format);
}
