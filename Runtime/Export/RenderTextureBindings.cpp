// The internal calls of TavikEngine.RenderTexture: creation, the temporary pool, the target's
// description, the device target and the active target.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <iterator>

namespace
{
// Depth bits by depth format: none, 16-bit, 24-bit.
constexpr int32_t kDepthFormatBits[] = {0, 16, 24};
} // namespace

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(MonoObject* rt)
{
    // The managed object is handed to CreationReceiver before the native texture exists;
    // SetWrappedPtr then stores the new texture in it, which ties the two together from this call
    // on.
    CreationReceiver(rt);
    auto* texture = new RenderTexture(kCreateObjectDefault);
    SetWrappedPtr(rt, texture);
}

MonoObject* RenderTexture_CUSTOM_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format)
{
    // The depth argument arrives as a bit count and becomes a depth format through
    // DepthBufferFormatFromBits, the same conversion the depth setter uses; the two trailing flags
    // are always passed as false from here.
    RenderTexture* texture = RenderBufferManager::GetTempBuffer(width, height, DepthBufferFormatFromBits(depthBuffer),
                                                                format, false, false);
    return ObjectToMonoObjectImpl(texture);
}

void RenderTexture_CUSTOM_ReleaseTemporary(Reference<RenderTexture> temp)
{
    // The texture is taken with GetOptionalReference, as the active-target setter does, rather
    // than GetReference, and the pool's manager receives whatever that yields.
    RenderBufferManager::ReleaseTempBuffer(temp.GetOptionalReference());
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(Reference<RenderTexture> mono)
{
    return mono.GetReference()->GetWidth();
}

void RenderTexture_CUSTOM_Internal_SetWidth(Reference<RenderTexture> mono, int32_t width)
{
    mono.GetReference()->SetWidth(width);
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(Reference<RenderTexture> mono)
{
    return mono.GetReference()->GetHeight();
}

void RenderTexture_CUSTOM_Internal_SetHeight(Reference<RenderTexture> mono, int32_t height)
{
    mono.GetReference()->SetHeight(height);
}

int32_t RenderTexture_Get_Custom_PropDepth(Reference<RenderTexture> self)
{
    const DepthBufferFormat format = self.GetReference()->GetDepthFormat();
    // The format indexes kDepthFormatBits only inside its three entries; any other value reads as
    // 0 bits. Example: format 2 gives 24, while 3 or a negative format gives 0 instead of reading
    // past the table.
    return format >= 0 && format < static_cast<int>(std::size(kDepthFormatBits)) ? kDepthFormatBits[format] : 0;
}

void RenderTexture_Set_Custom_PropDepth(Reference<RenderTexture> self, int32_t bits)
{
    // The bit count goes through DepthBufferFormatFromBits, so the getter later returns the bits
    // of the chosen format as listed in kDepthFormatBits, not the value passed in here.
    self.GetReference()->SetDepthFormat(DepthBufferFormatFromBits(bits));
}

MonoBoolean RenderTexture_GetIsPowerOfTwo(Reference<RenderTexture> self)
{
    return self.GetReference()->GetIsPowerOfTwo();
}

void RenderTexture_SetIsPowerOfTwo(Reference<RenderTexture> self, MonoBoolean powerOfTwo)
{
    self.GetReference()->SetIsPowerOfTwo(powerOfTwo != 0);
}

int32_t RenderTexture_Get_Custom_PropFormat(Reference<RenderTexture> self)
{
    return self.GetReference()->GetColorFormat();
}

void RenderTexture_Set_Custom_PropFormat(Reference<RenderTexture> self, int32_t format)
{
    self.GetReference()->SetColorFormat(format);
}

MonoBoolean RenderTexture_GetMipMap(Reference<RenderTexture> self)
{
    return self.GetReference()->HasMipMap();
}

void RenderTexture_SetMipMap(Reference<RenderTexture> self, MonoBoolean mipMap)
{
    self.GetReference()->SetMipMap(mipMap != 0);
}

MonoBoolean RenderTexture_GetIsCubemap(Reference<RenderTexture> self)
{
    return self.GetReference()->GetIsCubemap();
}

void RenderTexture_SetIsCubemap(Reference<RenderTexture> self, MonoBoolean cubemap)
{
    self.GetReference()->SetIsCubemap(cubemap != 0);
}

MonoBoolean RenderTexture_Create(Reference<RenderTexture> self)
{
    return self.GetReference()->Create();
}

void RenderTexture_Release(Reference<RenderTexture> self)
{
    self.GetReference()->Release();
}

MonoBoolean RenderTexture_IsCreated(Reference<RenderTexture> self)
{
    return self.GetReference()->IsCreated();
}

void RenderTexture_CUSTOM_SetGlobalShaderProperty(Reference<RenderTexture> self, MonoString* propertyName)
{
    RenderTexture& texture = *self.GetReference();
    // The script's name is turned into a shader property by MonoStringToProperty before it is
    // handed to SetGlobalProperty.
    texture.SetGlobalProperty(MonoStringToProperty(propertyName));
}

void RenderTexture_CUSTOM_SetBorderColor(Reference<RenderTexture> self, const ColorRGBAf& color)
{
    RenderTexture& texture = *self.GetReference();
    // Without a device the call does nothing; with one, the border is set for the texture keyed by
    // its instance ID, cast to unsigned, and its dimension, with the color passed as a pointer to
    // its components.
    if (GfxDevice* device = GetGfxDevice())
        device->SetTextureBorder(static_cast<unsigned>(texture.GetInstanceID()), texture.GetDimension(),
                                 color.GetPtr());
}

MonoObject* RenderTexture_Get_Custom_PropActive()
{
    return ObjectToMonoObjectImpl(RenderTexture::GetActive());
}

void RenderTexture_Set_Custom_PropActive(Reference<RenderTexture> texture)
{
    // The second argument is always -1 from here; the target is taken with GetOptionalReference,
    // so the script may pass no texture.
    RenderTexture::SetActive(texture.GetOptionalReference(), -1);
}

MonoBoolean RenderTexture_Get_Custom_PropEnabled()
{
    return RenderTexture::IsEnabled();
}

void RenderTexture_Set_Custom_PropEnabled(MonoBoolean enabled)
{
    RenderTexture::SetEnabled(enabled != 0);
}

// The receiver is looked at only on a device that offsets by half a texel.
void RenderTexture_CUSTOM_Internal_GetTexelOffset(Reference<RenderTexture> tex, Vector2f& output)
{
    const GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !device->UsesHalfTexelOffset())
    {
        output = Vector2f(0.0F, 0.0F);
        return;
    }
    const RenderTexture& texture = *tex.GetReference();
    // Half a texel in each direction: for a texel size of 1/256 by 1/128 the offset is 1/512 by
    // 1/256, about 0.00195 and 0.0039.
    output = Vector2f(texture.GetTexelSizeX() * 0.5F, texture.GetTexelSizeY() * 0.5F);
}
