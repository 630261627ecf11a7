#pragma once

#include "External/brisol/Library/TextureStageTypes.h"

class Texture2D;

// Small textures generated in code at start-up: neutral textures that shader properties name
// ("white", "black", "bump", ...), the default texture of each dimension that a texture stage
// without a texture binds, and lookup tables for lighting. They live for the whole run; their device
// copies go with the device they were uploaded to.
namespace builtintex
{
enum FalloffTextureType
{
    kFalloff1D = 0,
    kFalloff2D = 1,
    kFalloff3D = 2,
};

enum SpotFalloffTextureType
{
    kSpotFalloffWithDistance = 0,
    kSpotFalloffWithoutDistance = 1,
};

// One texel of the 3-D falloff, 0..1: the attenuation of a light of range 1, faded out towards the
// unit sphere and 0 on the outermost texels.
float FallOff3D(int x, int y, int z, int width, int height, int depth);

// Builds every texture the device supports and publishes the global names; later calls upload the same
// textures to the current device when the one they were on has been released, and otherwise do nothing.
void GenerateBuiltinTextures();
// The device texture name of the default texture of that dimension, 0 when there is none.
unsigned GetDefaultTexture(TextureDimension dimension);
Texture2D* GetWhiteTexture();
// Null for the 3-D falloff on a device without volume textures.
Texture2D* GetFalloffTexture(FalloffTextureType type);
Texture2D* GetSpotFalloffTexture(SpotFalloffTextureType type);
} // namespace builtintex
