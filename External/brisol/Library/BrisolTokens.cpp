/*
 * Gives readable names for token kinds, for messages: the end marker, single characters and,
 * through a table kept in the order of the Token enumeration, every keyword and valued token.
 */
#include "External/brisol/Library/BrisolTokens.h"

namespace Brisol
{
namespace
{

// Entry i names token kTokProperties + i, so an entry added, dropped or moved out of step with the
// enumeration shifts every later name.
const char* const kTokenNames[] = {
    "Properties",
    "Float",
    "Range",
    "Vector",
    "Static",
    "Bind",
    "BindChannels",
    "Tags",
    "LOD",
    "Shader",
    "SubShader",
    "Category",
    "Fallback",
    "ShadeModel",
    "Flat",
    "Smooth",
    "SeparateSpecular",
    "Offset",
    "Name",
    "ZWrite",
    "ZTest",
    "Fog",
    "ColorMask",
    "AlphaTest",
    "AlphaToMask",
    "Cull",
    "TexCount",
    "Material",
    "Ambient",
    "Diffuse",
    "Specular",
    "Emission",
    "Shininess",
    "Matrix",
    "Blend",
    "ColorMaterial",
    "Color",
    "BlendColor",
    "Lighting",
    "Pass",
    "GrabPass",
    "OffscreenPass",
    "ScriptPass",
    "ScriptName",
    "UsePass",
    "TextureSize",
    "TextureScale",
    "BorderScale",
    "TextureName",
    "ClearColor",
    "ClearDepth",
    "SetTexture",
    "Program",
    "SubProgram",
    "Local",
    "Keywords",
    "Scale",
    "Translate",
    "Mode",
    "Density",
    "ConstantColor",
    "Combine",
    "One",
    "Quad",
    "Double",
    "Lerp",
    "Dot3",
    "Dot3rgba",
    "LightmapMode",
    "TexGen",
    "On",
    "Off",
    "CullMode",
    "BlendFactor",
    "TextureDimension",
    "TexGenMode",
    "Channel",
    "CompareFunction",
    "DepthWriteMode",
    "ColorMaskBits",
    "ColorMaterialMode",
    "FogMode",
    "CombinerSource",
    "Identifier",
    "String",
    "Bracket",
    "Number",
};

// Fails the build when the table and the enumeration differ in length, though not when they differ
// only in order.
static_assert(sizeof(kTokenNames) / sizeof(kTokenNames[0]) == kTokCount - kTokProperties);

} // namespace

const char* TokenKindName(int token)
{
    if (token == kTokEnd)
        return "end of input";
    // Kinds 1-255 are bytes of the text, so all of them share one name.
    if (token > 0 && token < kTokProperties)
        return "character";
    // Example: kTokRange is 258, giving index 2, "Range".
    if (token >= kTokProperties && token < kTokCount)
        return kTokenNames[token - kTokProperties];
    return "unknown";
}

} // namespace Brisol
