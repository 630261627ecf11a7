#pragma once

// Dimension of a texture or of what a texture property accepts; 1 has no keyword. Lookups answer -1
// for a property they do not know, so the type is a full int.
enum TextureDimension : int
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimRect = 5,
    kTexDimAny = 6,
};

// Texture-coordinate generation of a texture stage; -1 from lookups that find no texture.
enum TexGenMode : int
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};
