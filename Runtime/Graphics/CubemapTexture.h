#pragma once

#include "Runtime/Graphics/Texture2D.h"

// A cube map: six square power-of-two faces kept as the images of a Texture2D, in the order +X, -X,
// +Y, -Y, +Z, -Z. Stored as a Texture2D record with six images; uploaded only on a device with
// cube maps, always clamped.
class Cubemap : public TransferRedirects<Cubemap, Texture2D>
{
public:
    using Super = Texture2D;

    explicit Cubemap(ObjectCreationMode mode);

    int GetClassID() const override;
    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    void UploadTexture(int image, bool reload) override;
    // Refuses sizes that are not square powers of two; the image count is always six.
    bool InitTexture(int width, int height, TextureFormat format, bool mipMap, int imageCount) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 89; }
    static const char* GetTypeString() { return "Cubemap"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_Cubemap();
