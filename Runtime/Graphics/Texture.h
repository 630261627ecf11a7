#pragma once

#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LinkedList.h"

class ImageReference;

// Base of every texture asset: sampler settings, the UV scale and texel size shaders read, and the
// texture environments bound to it. Its device texture name is its instance ID.
class Texture : public NamedObject
{
public:
    using Super = NamedObject;
    using TexEnvList = List<ListNode<Brisol::TexEnv>>;

    explicit Texture(ObjectCreationMode mode);
    ~Texture() override;

    int GetClassID() const override;

    virtual TextureDimension GetDimension() const = 0;
    virtual bool ExtractImage(ImageReference* image, int imageIndex) = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual unsigned GetUnscaledGLTextureName() const { return static_cast<unsigned>(GetInstanceID()); }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual void ApplySettings();
    virtual bool HasMipMap() const { return false; }
    virtual void Reload() = 0;

    // A different value is stored, applied and marks the texture dirty; an equal one does nothing.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    // Stored and applied whatever the previous bias.
    void SetMipMapBias(float bias);

    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // The texture environments bound to this texture; they insert and remove their own nodes.
    TexEnvList& GetTexEnvUsers() { return m_TexEnvUsers; }

    // Copy the UV scale or the mip bias into every bound texture environment.
    void NotifyUVScaleChanged();
    void NotifyMipBiasChanged();

    // Global anisotropy setting: 0 off, 1 per texture, 2 a high minimum.
    static int GetAnisoLimit();
    static void SetAnisoLimit(int setting);
    // Number of top mip levels every texture leaves out on upload; a change reloads every texture.
    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit);

    static int GetClassIDStatic() { return 27; }
    static const char* GetTypeString() { return "Texture"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    TextureSettings m_TextureSettings;

private:
    float m_UVScaleX = 1.0F;
    float m_UVScaleY = 1.0F;
    float m_TexelSizeX = 1.0F;
    float m_TexelSizeY = 1.0F;
    TexEnvList m_TexEnvUsers;
};

void ForceInclude_Texture();
