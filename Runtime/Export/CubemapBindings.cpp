// The internal calls of TavikEngine.Cubemap: creation from scripts and pixel access per face (the
// face is the cube map's image index).
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"

void Cubemap_CUSTOM_SetPixel(Reference<Cubemap> self, int32_t face, int32_t x, int32_t y, const ColorRGBAf& color)
{
    self.GetReference()->SetPixel(face, x, y, color);
}

ColorRGBAf Cubemap_CUSTOM_GetPixel(Reference<Cubemap> self, int32_t face, int32_t x, int32_t y)
{
    return self.GetReference()->GetPixel(face, x, y);
}

void Cubemap_CUSTOM_Apply(Reference<Cubemap> self, MonoBoolean updateMipmaps)
{
    Cubemap& cubemap = *self.GetReference();
    // A nonzero flag takes the path that also updates the mip levels; zero takes the path that
    // leaves the existing mipmap untouched.
    if (updateMipmaps != 0)
        cubemap.UpdateImageData();
    else
        cubemap.UpdateImageDataDontTouchMipmap();
}

int32_t Cubemap_GetTextureFormat(Reference<Cubemap> self)
{
    // The native TextureFormat is cast to int32_t for the script side.
    return static_cast<int32_t>(self.GetReference()->GetTextureFormat());
}

void Cubemap_CUSTOM_Internal_Create(MonoObject* mono, int32_t size, int32_t format, MonoBoolean mipmap)
{
    CreationReceiver(mono);
    auto* cubemap = new Cubemap(kCreateObjectDefault);
    // Width and height are both size, and 6 images are requested, one per face; for example size
    // 64 gives six 64 by 64 faces.
    if (!cubemap->InitTexture(size, size, static_cast<TextureFormat>(format), mipmap != 0, 6))
    {
        // The cube map is deleted before the exception is raised, so a texture that failed to
        // initialise is not kept.
        delete cubemap;
        RaiseMonoException("Failed to create texture because of invalid parameters.");
    }
    // Ties the new native cube map to the managed object that was passed in.
    SetWrappedPtr(mono, cubemap);
}
