#pragma once

// Dimension of a texture or of what a texture property accepts; 1 has no keyword.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimRect = 5,
    kTexDimAny = 6,
};

// Texture-coordinate generation of a texture stage.
enum TexGenMode
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};
