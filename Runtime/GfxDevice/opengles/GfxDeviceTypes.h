#pragma once

#include "External/brisol/Library/TextureStageTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

// Device enumerations: plain integers, as the shader text's keywords yield them.

enum CompareFunction
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendConstantColor,
    kBlendOneMinusConstantColor,
    kBlendConstantAlpha,
    kBlendOneMinusConstantAlpha,
    kBlendAppSrcAdd,
    kBlendAppDstAdd,
    kBlendCount
};

enum CullMode
{
    kCullOff = 0,
    kCullFront,
    kCullBack
};

enum FogMode
{
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
    kFogModeCount
};

enum ColorMaterialMode
{
    kColorMatDisabled = 0,
    kColorMatAmbient,
    kColorMatDiffuse,
    kColorMatSpecular,
    kColorMatEmission,
    kColorMatAmbientAndDiffuse
};

enum NormalizationMode
{
    kNormalizationDisabled = 0,
    kNormalizationScale,
    kNormalizationFull
};

enum DepthWriteMode
{
    kDepthWriteOff = 0,
    kDepthWriteOn,
    kDepthWriteApp,
    kDepthWriteCount
};

// ShaderType: 0 none, 1 vertex, 2 fragment. ShaderImplType: the kind of a GPU program, -1 for none.
enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex,
    kShaderFragment
};
enum ShaderImplType
{
    kShaderImplUndefined = -1
};

// Render-texture formats and faces as the render textures pass them on (-1: no cube face).
using DepthBufferFormat = int;
using RenderTextureFormat = int;
using CubemapFace = int;

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated,
    kPrimitiveQuads,
    kPrimitiveLines
};

// An opaque device object; 0 is no object.
template <typename Tag>
struct ObjectHandle
{
    void* object = nullptr;
    bool IsValid() const { return object != nullptr; }
};
struct RenderTexture_Tag;
using RenderTextureHandle = ObjectHandle<RenderTexture_Tag>;

// A fixed-function light as the pipeline describes it.
struct GfxVertexLight
{
    Vector4f position;      // w = 0: a directional light whose x, y, z are its direction
    Vector4f spotDirection; // x, y, z used
    ColorRGBAf color;
    float range;
    float quadAtten;
    float spotAngle; // degrees; -1 for a light that is not a spot light
};
