#pragma once

class Texture;

// The built-in light textures (falloff, spot falloff, white) come with the built-in texture set;
// until it exists lights and render settings bind no texture in their places.
inline Texture* GetFalloffTextureNotBuilt(int)
{
    return nullptr;
}
inline Texture* GetSpotFalloffTextureNotBuilt(int)
{
    return nullptr;
}
inline Texture* GetWhiteTextureNotBuilt()
{
    return nullptr;
}
