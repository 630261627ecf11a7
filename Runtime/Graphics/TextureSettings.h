#pragma once

#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

// Sampler state of a texture, stored with every texture and applied to its device texture.
struct TextureSettings
{
    int m_FilterMode;
    int m_Aniso;
    float m_MipBias;
    int m_WrapMode;

    TextureSettings() { Reset(); }

    void Reset();

    // Does nothing for a name with no device texture yet. Anisotropy 1 when disabled or point
    // filtered, otherwise the stored level clamped to the global limits.
    void Apply(unsigned texture, TextureDimension dimension, bool hasMipMap, bool noAnisotropy) const;

    // The global anisotropy limits; values out of range are reported and stored all the same.
    static void SetAnisoLimits(int minimum, int maximum);
    static int GetMinAnisoLimit();
    static int GetMaxAnisoLimit();

    static const char* GetTypeString() { return "GLTextureSettings"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};
