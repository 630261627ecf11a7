// The internal calls of TavikEngine.Texture: global texture limits, size and sampler settings.
#include "Runtime/Export/Generated/InternalCalls.h"

// The texture limit is global to all textures rather than to one instance, so no texture reference
// is taken.
int32_t Texture_Get_Custom_PropMasterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}

void Texture_Set_Custom_PropMasterTextureLimit(int32_t limit)
{
    Texture::SetMasterTextureLimit(limit);
}

int32_t Texture_Get_Custom_PropAnisotropicFiltering()
{
    // This reads the global anisotropic limit; the per-texture level is Texture_GetAnisoLevel
    // further down.
    return Texture::GetAnisoLimit();
}

void Texture_Set_Custom_PropAnisotropicFiltering(int32_t setting)
{
    Texture::SetAnisoLimit(setting);
}

int32_t Texture_CUSTOM_Internal_GetWidth(Reference<Texture> self)
{
    // Reports the size of the texture's data through GetDataWidth; the height call below works the
    // same way.
    return self.GetReference()->GetDataWidth();
}

int32_t Texture_CUSTOM_Internal_GetHeight(Reference<Texture> self)
{
    return self.GetReference()->GetDataHeight();
}

int32_t Texture_GetFilterMode(Reference<Texture> self)
{
    // Each getter reads the value stored in the texture's settings, while each setter calls its
    // own method on the texture instead of writing that field.
    return self.GetReference()->GetSettings().m_FilterMode;
}

void Texture_SetFilterMode(Reference<Texture> self, int32_t mode)
{
    self.GetReference()->SetFilterMode(mode);
}

int32_t Texture_GetAnisoLevel(Reference<Texture> self)
{
    return self.GetReference()->GetSettings().m_Aniso;
}

void Texture_SetAnisoLevel(Reference<Texture> self, int32_t level)
{
    self.GetReference()->SetAnisoLevel(level);
}

int32_t Texture_GetWrapMode(Reference<Texture> self)
{
    return self.GetReference()->GetSettings().m_WrapMode;
}

void Texture_SetWrapMode(Reference<Texture> self, int32_t mode)
{
    self.GetReference()->SetWrapMode(mode);
}

float Texture_GetMipMapBias(Reference<Texture> self)
{
    return self.GetReference()->GetSettings().m_MipBias;
}

void Texture_SetMipMapBias(Reference<Texture> self, float bias)
{
    self.GetReference()->SetMipMapBias(bias);
}
