#pragma once

#include "Runtime/Graphics/Texture2D.h"

// A volume texture: its depth slices are the images of a Texture2D, each with its own 2-D mip
// chain. Every side must be a power of two.
class Texture3D : public TransferRedirects<Texture3D, Texture2D>
{
public:
    using Super = Texture2D;

    explicit Texture3D(ObjectCreationMode mode);

    int GetClassID() const override;
    TextureDimension GetDimension() const override { return kTexDim3D; }
    void UploadTexture(int image, bool reload) override;
    // The last argument is the depth.
    bool InitTexture(int width, int height, TextureFormat format, bool mipMap, int depth) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 117; }
    static const char* GetTypeString() { return "Texture3D"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// A rectangle texture of power-of-two sides, uploaded clamped.
class TextureRect : public TransferRedirects<TextureRect, Texture2D>
{
public:
    using Super = Texture2D;

    explicit TextureRect(ObjectCreationMode mode);

    int GetClassID() const override;
    TextureDimension GetDimension() const override { return kTexDimRect; }
    void UploadTexture(int image, bool reload) override;
    bool InitTexture(int width, int height, TextureFormat format, bool mipMap, int imageCount) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 93; }
    static const char* GetTypeString() { return "TextureRect"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_Texture3D();
