#pragma once

namespace Brisol
{

// Token kinds of the shader language. 0 is the end of input, 1-255 are single characters (the kind is the
// byte value), keyword and valued tokens follow.
enum Token : int
{
    kTokEnd = 0,

    // Keywords that carry no value.
    kTokProperties = 256,
    kTokFloat,
    kTokRange,
    kTokVector,
    kTokStatic,
    kTokBind,
    kTokBindChannels,
    kTokTags,
    kTokLOD,
    kTokShader,
    kTokSubShader,
    kTokCategory,
    kTokFallback,
    kTokShadeModel,
    kTokFlat,
    kTokSmooth,
    kTokSeparateSpecular,
    kTokOffset,
    kTokName,
    kTokZWrite,
    kTokZTest,
    kTokFog,
    kTokColorMask,
    kTokAlphaTest,
    kTokAlphaToMask,
    kTokCull,
    kTokTexCount,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokMatrix,
    kTokBlend,
    kTokColorMaterial,
    kTokColor,
    kTokBlendColor,
    kTokLighting,
    kTokPass,
    kTokGrabPass,
    kTokOffscreenPass,
    kTokScriptPass,
    kTokScriptName,
    kTokUsePass,
    kTokTextureSize,
    kTokTextureScale,
    kTokBorderScale,
    kTokTextureName,
    kTokClearColor,
    kTokClearDepth,
    kTokSetTexture,
    kTokProgram,
    kTokSubProgram,
    kTokLocal,
    kTokKeywords,
    kTokScale,
    kTokTranslate,
    kTokMode,
    kTokDensity,
    kTokConstantColor,
    kTokCombine,
    kTokOne,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3rgba,
    kTokLightmapMode,
    kTokTexGen,
    kTokOn,
    kTokOff,

    // Tokens that carry a value (int unless noted).
    kTokCullMode,
    kTokBlendFactor,
    kTokTextureDimension,
    kTokTexGenMode,
    kTokChannel,
    kTokCompareFunction,
    kTokDepthWriteMode,
    kTokColorMaskBits,
    kTokColorMaterialMode,
    kTokFogMode,
    kTokCombinerSource,
    kTokIdentifier, // text
    kTokString,     // text between the quotes
    kTokBracket,    // text between the brackets
    kTokNumber,     // float

    kTokCount
};

// A readable name of a token kind, for messages of the tools and tests.
const char* TokenKindName(int token);

} // namespace Brisol
