// The internal calls of TavikEngine.Texture2D: creation from scripts, pixel access, upload, resizing,
// image decoding and encoding, atlas packing and read-back.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <vector>

namespace
{
const char* const kCompressedCreateMessage = "Failed to create texture (can't create with compressed format).";
const char* const kInvalidCreateMessage = "Failed to create texture because of invalid parameters.";

// Takes a pointer to a member of the common class table; a missing table or entry raises a managed
// exception naming the class.
MonoClass* CommonClass(MonoClass* CommonMonoClasses::*entry, const char* name)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (common == nullptr || common->*entry == nullptr)
        RaiseMonoException(std::string("The ") + name + " class is not loaded.");
    return common->*entry;
}

// A managed array of count elements of the class; a negative count gives an empty array.
MonoArray* NewArray(MonoClass* elementClass, int64_t count)
{
    // The count is clamped at zero before the cast, so a negative block size cannot turn into a
    // huge unsigned length.
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count < 0 ? 0 : count));
    if (array == nullptr)
        RaiseMonoException("Out of memory for the result array.");
    return array;
}

template <class T>
T* ArrayElements(MonoArray* array)
{
    // An empty array gives a null element pointer, which callees receive along with a count of 0.
    return mono_array_length_safe(array) > 0 ? reinterpret_cast<T*>(mono_array_addr_with_size(array, sizeof(T), 0))
                                             : nullptr;
}


// An element of an engine-object array, resolved as an optional argument.
Texture2D* OptionalTexture(MonoObject* element)
{
    if (element == nullptr)
        return nullptr;
    const ManagedObjectFields& fields = GetManagedObjectFields(element);
    // A cached native pointer is used first; only without one is the instance ID resolved.
    if (fields.nativeObject != nullptr)
        return static_cast<Texture2D*>(fields.nativeObject);
    return ResolveInstanceIDAs<Texture2D>(fields.instanceID, false);
}
} // namespace

int32_t Texture2D_CountDataMipmaps(Reference<Texture2D> self)
{
    return self.GetReference()->CountDataMipmaps();
}

void Texture2D_CUSTOM_Internal_Create(MonoObject* mono, int32_t width, int32_t height, int32_t format,
                                      MonoBoolean mipmap)
{
    // The managed receiver is prepared before the texture is made.
    CreationReceiver(mono);
    const auto textureFormat = static_cast<TextureFormat>(format);
    // Compressed formats are refused before anything is allocated.
    if (IsCompressedTextureFormat(textureFormat))
        RaiseMonoException(kCompressedCreateMessage);
    auto* texture = new Texture2D(kCreateObjectDefault);
    if (!texture->InitTexture(width, height, textureFormat, mipmap != 0, 1))
    {
        // The texture is deleted before the exception, since nothing wraps it yet.
        delete texture;
        RaiseMonoException(kInvalidCreateMessage);
    }
    SetWrappedPtr(mono, texture);
}

int32_t Texture2D_GetTextureFormat(Reference<Texture2D> self)
{
    return static_cast<int32_t>(self.GetReference()->GetTextureFormat());
}

void Texture2D_CUSTOM_SetPixel(Reference<Texture2D> self, int32_t x, int32_t y, const ColorRGBAf& color)
{
    self.GetReference()->SetPixel(0, x, y, color);
}

ColorRGBAf Texture2D_CUSTOM_GetPixel(Reference<Texture2D> self, int32_t x, int32_t y)
{
    return self.GetReference()->GetPixel(0, x, y);
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(Reference<Texture2D> self, float u, float v)
{
    return self.GetReference()->GetPixelBilinear(0, u, v);
}

void Texture2D_CUSTOM_SetPixels(Reference<Texture2D> self, int32_t x, int32_t y, int32_t blockWidth,
                                int32_t blockHeight, MonoArray* colors, int32_t mipLevel)
{
    // The array's element count travels with its data to SetPixels.
    self.GetReference()->SetPixels(x, y, blockWidth, blockHeight, mono_array_length_safe(colors),
                                   ArrayElements<ColorRGBAf>(colors), mipLevel);
}

MonoBoolean Texture2D_CUSTOM_LoadImage(Reference<Texture2D> self, MonoArray* data)
{
    Texture2D& texture = *self.GetReference();
    // An empty array passes a null buffer and length 0.
    return LoadMemoryBufferIntoTexture(texture, ArrayElements<uint8_t>(data),
                                       static_cast<unsigned long>(mono_array_length_safe(data)));
}

// The array is made first and returned even when the texture refuses the rectangle (then all zero).
MonoArray* Texture2D_CUSTOM_GetPixels(Reference<Texture2D> self, int32_t x, int32_t y, int32_t blockWidth,
                                      int32_t blockHeight, int32_t mipLevel)
{
    // Example: a 4 by 3 block asks for 12 colors; the product is taken in 64 bits so large sizes
    // do not wrap.
    MonoArray* colors = NewArray(CommonClass(&CommonMonoClasses::color, "Color"), int64_t{blockWidth} * blockHeight);
    self.GetReference()->GetPixels(x, y, blockWidth, blockHeight, mipLevel, ArrayElements<ColorRGBAf>(colors));
    return colors;
}

// Compressed textures keep their stored mip levels.
void Texture2D_CUSTOM_Apply(Reference<Texture2D> self, MonoBoolean updateMipmaps)
{
    Texture2D& texture = *self.GetReference();
    // Compressed textures take the keep-mipmaps path whatever updateMipmaps says.
    if (!IsCompressedTextureFormat(texture.GetTextureFormat()) && updateMipmaps != 0)
        texture.UpdateImageData();
    else
        texture.UpdateImageDataDontTouchMipmap();
}

MonoBoolean Texture2D_Resize(Reference<Texture2D> self, int32_t width, int32_t height, int32_t format,
                             MonoBoolean hasMipMap)
{
    // The full Resize sets format and mipmaps too; Internal_ResizeWH changes only the size.
    return self.GetReference()->Resize(width, height, static_cast<TextureFormat>(format), hasMipMap != 0);
}

MonoBoolean Texture2D_CUSTOM_Internal_ResizeWH(Reference<Texture2D> self, int32_t width, int32_t height)
{
    return self.GetReference()->Resize(width, height);
}

MonoArray* Texture2D_CUSTOM_PackTextures(Reference<Texture2D> self, MonoArray* textures, int32_t padding,
                                         int32_t maximumAtlasSize)
{
    const int count = mono_array_length_safe(textures);
    std::vector<Texture2D*> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list[static_cast<size_t>(i)] = OptionalTexture(mono_array_get(textures, MonoObject*, i));
    // The rect array is allocated before packing and dropped for null when packing fails.
    MonoArray* rects = NewArray(CommonClass(&CommonMonoClasses::rect, "Rect"), count);
    const bool packed = PackTextureAtlasSimple(self.GetReference(), maximumAtlasSize, count, list.data(),
                                               ArrayElements<Rectf>(rects), padding);
    return packed ? rects : nullptr;
}

// The rectangle's fields are truncated toward zero.
void Texture2D_CUSTOM_ReadPixels(Reference<Texture2D> self, const Rectf& source, int32_t destX, int32_t destY,
                                 MonoBoolean recalculateMipMaps)
{
    // Each rectangle field goes through SaturatingCast.
    self.GetReference()->ReadPixels(0, SaturatingCast(source.x), SaturatingCast(source.y), SaturatingCast(source.width),
                                    SaturatingCast(source.height), destX, destY, false, recalculateMipMaps != 0);
}

MonoArray* Texture2D_CUSTOM_EncodeToPNG(Reference<Texture2D> self)
{
    Texture2D* texture = self.GetOptionalReference();
    if (texture == nullptr)
    {
        // A null texture is logged; a failed encode below returns null without a log.
        DebugStringToFile("EncodeToPNG failed: texture is null", 0, kGraphicsBindingsFile, 0, kLogModeError);
        return nullptr;
    }
    std::vector<uint8_t> png;
    if (!texture->EncodeToPNG(png))
        return nullptr;
    // The encoded bytes are copied into a managed byte array.
    return CreateStructArray(png.data(), static_cast<int>(png.size()),
                             CommonClass(&CommonMonoClasses::systemByte, "System.Byte"));
}
