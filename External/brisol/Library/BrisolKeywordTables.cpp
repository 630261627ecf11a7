/*
 * Builds the keyword table of each scanner state from a shared list of initial rules and the
 * state's own word lists. Each initial rule carries exclusion bits. A table built from the initial
 * list takes the rules whose bits miss its mask, then appends its own words after them, so on two
 * equally long matches the shared rule wins. States entered for one mode word, such as depth test
 * or fog, get only their own list. All tables are built on the first lookup and kept for the run.
 */
#include "External/brisol/Library/BrisolKeywordTables.h"

#include <array>

namespace Brisol
{
namespace
{

// Which of the states derived from the initial one leave a rule of the initial state out.
enum InitialRuleExclusion : unsigned
{
    kInAllDerived = 0,
    // Drops "Color" from the bind table, where the channel list has its own "Color" naming a
    // vertex channel that the initial rule, coming first, would otherwise shadow.
    kNotInBind = 1,
    kNotInDerived = 2, // tex-gen, bind and matrix-block states
};

// Pairs a rule with its exclusion bits, which InitialRulesWithout tests against a state's mask.
struct InitialRule
{
    KeywordRule rule;
    // Bitwise OR of InitialRuleExclusion values.
    unsigned exclusion;
};

// The initial state's rules in matching order. Some words share a token: SeperateSpecular and
// SeparateSpecular, True and On, False and Off. Front and Back share the cull-mode token with
// values 1 and 2; the blend factors share one token with values 0 to 16.
const InitialRule kInitialRules[] = {
    {{"Properties", kTokProperties, 0, kKeepState}, kInAllDerived},
    {{"Float", kTokFloat, 0, kKeepState}, kInAllDerived},
    {{"Range", kTokRange, 0, kKeepState}, kInAllDerived},
    {{"Vector", kTokVector, 0, kKeepState}, kInAllDerived},
    {{"Static", kTokStatic, 0, kKeepState}, kInAllDerived},
    {{"Bind", kTokBind, 0, kScanBind}, kInAllDerived},
    {{"BindChannels", kTokBindChannels, 0, kKeepState}, kInAllDerived},
    {{"Tags", kTokTags, 0, kKeepState}, kInAllDerived},
    {{"LOD", kTokLOD, 0, kKeepState}, kInAllDerived},
    {{"Shader", kTokShader, 0, kKeepState}, kInAllDerived},
    {{"SubShader", kTokSubShader, 0, kKeepState}, kInAllDerived},
    {{"Category", kTokCategory, 0, kKeepState}, kInAllDerived},
    {{"Fallback", kTokFallback, 0, kKeepState}, kInAllDerived},
    {{"ShadeModel", kTokShadeModel, 0, kKeepState}, kInAllDerived},
    {{"Flat", kTokFlat, 0, kKeepState}, kInAllDerived},
    {{"Smooth", kTokSmooth, 0, kKeepState}, kInAllDerived},
    {{"SeparateSpecular", kTokSeparateSpecular, 0, kKeepState}, kInAllDerived},
    {{"SeperateSpecular", kTokSeparateSpecular, 0, kKeepState}, kInAllDerived},
    {{"Offset", kTokOffset, 0, kKeepState}, kInAllDerived},
    {{"Name", kTokName, 0, kKeepState}, kInAllDerived},
    {{"ZWrite", kTokZWrite, 0, kScanDepthWrite}, kInAllDerived},
    {{"ZTest", kTokZTest, 0, kScanDepthTest}, kInAllDerived},
    {{"Fog", kTokFog, 0, kScanFog}, kInAllDerived},
    {{"ColorMask", kTokColorMask, 0, kScanColorMask}, kInAllDerived},
    {{"AlphaTest", kTokAlphaTest, 0, kScanAlphaTest}, kInAllDerived},
    {{"AlphaToMask", kTokAlphaToMask, 0, kKeepState}, kInAllDerived},
    {{"Cull", kTokCull, 0, kKeepState}, kInAllDerived},
    {{"TexCount", kTokTexCount, 0, kKeepState}, kInAllDerived},
    {{"Material", kTokMaterial, 0, kKeepState}, kInAllDerived},
    {{"Ambient", kTokAmbient, 0, kKeepState}, kInAllDerived},
    {{"Diffuse", kTokDiffuse, 0, kKeepState}, kInAllDerived},
    {{"Specular", kTokSpecular, 0, kKeepState}, kInAllDerived},
    {{"Emission", kTokEmission, 0, kKeepState}, kInAllDerived},
    {{"Shininess", kTokShininess, 0, kKeepState}, kInAllDerived},
    {{"Matrix", kTokMatrix, 0, kEnterMatrixName}, kInAllDerived},
    {{"Blend", kTokBlend, 0, kKeepState}, kInAllDerived},
    {{"ColorMaterial", kTokColorMaterial, 0, kScanColorMaterial}, kInAllDerived},
    {{"Color", kTokColor, 0, kKeepState}, kNotInBind},
    {{"BlendColor", kTokBlendColor, 0, kKeepState}, kInAllDerived},
    {{"Lighting", kTokLighting, 0, kKeepState}, kInAllDerived},
    {{"Pass", kTokPass, 0, kKeepState}, kInAllDerived},
    {{"GrabPass", kTokGrabPass, 0, kKeepState}, kInAllDerived},
    {{"OffscreenPass", kTokOffscreenPass, 0, kKeepState}, kInAllDerived},
    {{"ScriptPass", kTokScriptPass, 0, kKeepState}, kInAllDerived},
    {{"ScriptName", kTokScriptName, 0, kKeepState}, kInAllDerived},
    {{"UsePass", kTokUsePass, 0, kKeepState}, kInAllDerived},
    {{"TextureSize", kTokTextureSize, 0, kKeepState}, kInAllDerived},
    {{"TextureScale", kTokTextureScale, 0, kKeepState}, kInAllDerived},
    {{"BorderScale", kTokBorderScale, 0, kKeepState}, kInAllDerived},
    {{"TextureName", kTokTextureName, 0, kKeepState}, kInAllDerived},
    {{"ClearColor", kTokClearColor, 0, kKeepState}, kInAllDerived},
    {{"ClearDepth", kTokClearDepth, 0, kKeepState}, kInAllDerived},
    {{"SetTexture", kTokSetTexture, 0, kScanTextureStage}, kNotInDerived},
    {{"Program", kTokProgram, 0, kKeepState}, kInAllDerived},
    {{"SubProgram", kTokSubProgram, 0, kKeepState}, kInAllDerived},
    {{"Local", kTokLocal, 0, kKeepState}, kInAllDerived},
    {{"Keywords", kTokKeywords, 0, kKeepState}, kInAllDerived},
    {{"On", kTokOn, 0, kKeepState}, kInAllDerived},
    {{"True", kTokOn, 0, kKeepState}, kInAllDerived},
    {{"Off", kTokOff, 0, kKeepState}, kInAllDerived},
    {{"False", kTokOff, 0, kKeepState}, kInAllDerived},
    {{"Front", kTokCullMode, 1, kKeepState}, kInAllDerived},
    {{"Back", kTokCullMode, 2, kKeepState}, kInAllDerived},
    {{"Zero", kTokBlendFactor, 0, kKeepState}, kInAllDerived},
    {{"One", kTokBlendFactor, 1, kKeepState}, kInAllDerived},
    {{"DstColor", kTokBlendFactor, 2, kKeepState}, kInAllDerived},
    {{"SrcColor", kTokBlendFactor, 3, kKeepState}, kInAllDerived},
    {{"OneMinusDstColor", kTokBlendFactor, 4, kKeepState}, kInAllDerived},
    {{"SrcAlpha", kTokBlendFactor, 5, kKeepState}, kInAllDerived},
    {{"OneMinusSrcColor", kTokBlendFactor, 6, kKeepState}, kInAllDerived},
    {{"DstAlpha", kTokBlendFactor, 7, kKeepState}, kInAllDerived},
    {{"OneMinusDstAlpha", kTokBlendFactor, 8, kKeepState}, kInAllDerived},
    {{"SrcAlphaSaturate", kTokBlendFactor, 9, kKeepState}, kInAllDerived},
    {{"OneMinusSrcAlpha", kTokBlendFactor, 10, kKeepState}, kInAllDerived},
    {{"ConstantColor", kTokBlendFactor, 11, kKeepState}, kInAllDerived},
    {{"OneMinusConstantColor", kTokBlendFactor, 12, kKeepState}, kInAllDerived},
    {{"ConstantAlpha", kTokBlendFactor, 13, kKeepState}, kInAllDerived},
    {{"OneMinusConstantAlpha", kTokBlendFactor, 14, kKeepState}, kInAllDerived},
    {{"AppSrcAdd", kTokBlendFactor, 15, kKeepState}, kInAllDerived},
    {{"AppDstAdd", kTokBlendFactor, 16, kKeepState}, kInAllDerived},
    {{"2D", kTokTextureDimension, 2, kScanTextureStage}, kNotInDerived},
    {{"3D", kTokTextureDimension, 3, kScanTextureStage}, kNotInDerived},
    {{"Cube", kTokTextureDimension, 4, kScanTextureStage}, kNotInDerived},
    {{"Rect", kTokTextureDimension, 5, kScanTextureStage}, kNotInDerived},
    {{"Any", kTokTextureDimension, 6, kScanTextureStage}, kNotInDerived},
};

// Tex-gen modes 1 to 5 return to the texture-stage state, since TexGen is matched only in the
// texture-stage table.
const KeywordRule kTexGenModes[] = {
    {"SphereMap", kTokTexGenMode, 1, kScanTextureStage},   {"ObjectLinear", kTokTexGenMode, 2, kScanTextureStage},
    {"EyeLinear", kTokTexGenMode, 3, kScanTextureStage},   {"CubeReflect", kTokTexGenMode, 4, kScanTextureStage},
    {"CubeNormal", kTokTexGenMode, 5, kScanTextureStage},
};

// Vertex components 1 to 28 for BindChannels, each returning to the initial state. Color and
// Color0 both give 2, while TexCoord (4) and TexCoord0 (5) differ.
const KeywordRule kChannels[] = {
    {"Vertex", kTokChannel, 1, kScanInitial},     {"Color", kTokChannel, 2, kScanInitial},
    {"Color0", kTokChannel, 2, kScanInitial},     {"Normal", kTokChannel, 3, kScanInitial},
    {"TexCoord", kTokChannel, 4, kScanInitial},   {"TexCoord0", kTokChannel, 5, kScanInitial},
    {"TexCoord1", kTokChannel, 6, kScanInitial},  {"TexCoord2", kTokChannel, 7, kScanInitial},
    {"TexCoord3", kTokChannel, 8, kScanInitial},  {"TexCoord4", kTokChannel, 9, kScanInitial},
    {"TexCoord5", kTokChannel, 10, kScanInitial}, {"TexCoord6", kTokChannel, 11, kScanInitial},
    {"TexCoord7", kTokChannel, 12, kScanInitial}, {"Attr0", kTokChannel, 13, kScanInitial},
    {"Attr1", kTokChannel, 14, kScanInitial},     {"Attr2", kTokChannel, 15, kScanInitial},
    {"Attr3", kTokChannel, 16, kScanInitial},     {"Attr4", kTokChannel, 17, kScanInitial},
    {"Attr5", kTokChannel, 18, kScanInitial},     {"Attr6", kTokChannel, 19, kScanInitial},
    {"Attr7", kTokChannel, 20, kScanInitial},     {"Attr8", kTokChannel, 21, kScanInitial},
    {"Attr9", kTokChannel, 22, kScanInitial},     {"Attr10", kTokChannel, 23, kScanInitial},
    {"Attr11", kTokChannel, 24, kScanInitial},    {"Attr12", kTokChannel, 25, kScanInitial},
    {"Attr13", kTokChannel, 26, kScanInitial},    {"Attr14", kTokChannel, 27, kScanInitial},
    {"Attr15", kTokChannel, 28, kScanInitial},
};

// Only the two operations of a Matrix block; the block's other words come from the initial rules
// placed before them.
const KeywordRule kMatrixBlockWords[] = {
    {"Scale", kTokScale, 0, kKeepState},
    {"Translate", kTokTranslate, 0, kKeepState},
};

// Compare functions 1 to 8; False gives 0 and True gives 4, the same value as LEqual.
const KeywordRule kDepthTestWords[] = {
    {"Never", kTokCompareFunction, 1, kScanInitial},    {"Less", kTokCompareFunction, 2, kScanInitial},
    {"Equal", kTokCompareFunction, 3, kScanInitial},    {"LEqual", kTokCompareFunction, 4, kScanInitial},
    {"Greater", kTokCompareFunction, 5, kScanInitial},  {"NotEqual", kTokCompareFunction, 6, kScanInitial},
    {"GEqual", kTokCompareFunction, 7, kScanInitial},   {"Always", kTokCompareFunction, 8, kScanInitial},
    {"False", kTokCompareFunction, 0, kScanInitial},    {"True", kTokCompareFunction, 4, kScanInitial},
};

// Accepts Allways as Always (8), and Off gives the off token rather than a compare value.
const KeywordRule kAlphaTestWords[] = {
    {"Never", kTokCompareFunction, 1, kScanInitial},    {"Less", kTokCompareFunction, 2, kScanInitial},
    {"Equal", kTokCompareFunction, 3, kScanInitial},    {"LEqual", kTokCompareFunction, 4, kScanInitial},
    {"Greater", kTokCompareFunction, 5, kScanInitial},  {"NotEqual", kTokCompareFunction, 6, kScanInitial},
    {"GEqual", kTokCompareFunction, 7, kScanInitial},   {"Always", kTokCompareFunction, 8, kScanInitial},
    {"Allways", kTokCompareFunction, 8, kScanInitial},  {"Off", kTokOff, 0, kScanInitial},
};

// Modes 0 off, 1 on, 2 app, the values of a ZWrite command.
const KeywordRule kDepthWriteWords[] = {
    {"Off", kTokDepthWriteMode, 0, kScanInitial},
    {"On", kTokDepthWriteMode, 1, kScanInitial},
    {"App", kTokDepthWriteMode, 2, kScanInitial},
};

// Colour-material modes 1 to 5.
const KeywordRule kColorMaterialWords[] = {
    {"Ambient", kTokColorMaterialMode, 1, kScanInitial},  {"Diffuse", kTokColorMaterialMode, 2, kScanInitial},
    {"Specular", kTokColorMaterialMode, 3, kScanInitial}, {"Emission", kTokColorMaterialMode, 4, kScanInitial},
    {"AmbientAndDiffuse", kTokColorMaterialMode, 5, kScanInitial},
};

// Every fog word keeps the fog state, so several settings can follow one Fog keyword; Off through
// Exp2 give fog modes 0 to 3.
const KeywordRule kFogWords[] = {
    {"Color", kTokColor, 0, kKeepState},   {"Mode", kTokMode, 0, kKeepState},
    {"Density", kTokDensity, 0, kKeepState}, {"Range", kTokRange, 0, kKeepState},
    {"Off", kTokFogMode, 0, kKeepState},   {"Linear", kTokFogMode, 1, kKeepState},
    {"Exp", kTokFogMode, 2, kKeepState},   {"Exp2", kTokFogMode, 3, kKeepState},
};

// Words of a SetTexture block keep the texture-stage state. The alpha sources are the colour
// source plus 4, the kCombinerAlphaBit of combiner operands, and each is one keyword holding one
// blank, such as "Texture Alpha".
const KeywordRule kTextureStageWords[] = {
    {"SetTexture", kTokSetTexture, 0, kKeepState},
    {"ConstantColor", kTokConstantColor, 0, kKeepState},
    {"Combine", kTokCombine, 0, kKeepState},
    {"One", kTokOne, 0, kKeepState},
    {"Quad", kTokQuad, 0, kKeepState},
    {"Double", kTokDouble, 0, kKeepState},
    {"Lerp", kTokLerp, 0, kKeepState},
    {"Dot3", kTokDot3, 0, kKeepState},
    {"Dot3rgba", kTokDot3rgba, 0, kKeepState},
    {"LightmapMode", kTokLightmapMode, 0, kKeepState},
    {"Bind", kTokBind, 0, kKeepState},
    {"Matrix", kTokMatrix, 0, kEnterMatrixName},
    {"TexGen", kTokTexGen, 0, kScanTexGen},
    {"Previous", kTokCombinerSource, 0, kKeepState},
    {"Texture", kTokCombinerSource, 1, kKeepState},
    {"Constant", kTokCombinerSource, 2, kKeepState},
    {"Primary", kTokCombinerSource, 3, kKeepState},
    {"Previous Alpha", kTokCombinerSource, 4, kKeepState},
    {"Texture Alpha", kTokCombinerSource, 5, kKeepState},
    {"Constant Alpha", kTokCombinerSource, 6, kKeepState},
    {"Primary Alpha", kTokCombinerSource, 7, kKeepState},
    {"2D", kTokTextureDimension, 2, kKeepState},
    {"3D", kTokTextureDimension, 3, kKeepState},
    {"Cube", kTokTextureDimension, 4, kKeepState},
    {"Rect", kTokTextureDimension, 5, kKeepState},
    {"Any", kTokTextureDimension, 6, kKeepState},
};

// Copies a whole word list onto the end of a table, after any initial rules already there.
template <size_t N>
void Append(std::vector<KeywordRule>& rules, const KeywordRule (&extra)[N])
{
    rules.insert(rules.end(), extra, extra + N);
}

// Keeps, in table order, the initial rules whose exclusion bits share none with excluded; 0 keeps
// them all. The bind mask kNotInDerived | kNotInBind is 3, so SetTexture and the dimensions (2)
// and Color (1) are dropped.
std::vector<KeywordRule> InitialRulesWithout(unsigned excluded)
{
    std::vector<KeywordRule> rules;
    for (const InitialRule& entry : kInitialRules)
        if ((entry.exclusion & excluded) == 0)
            rules.push_back(entry.rule);
    return rules;
}

// One table per scanner state, indexed by ScannerState. Tex-gen and matrix-block drop the
// kNotInDerived rules, and bind also drops Color.
std::array<std::vector<KeywordRule>, kScanStateCount> BuildTables()
{
    std::array<std::vector<KeywordRule>, kScanStateCount> tables;
    tables[kScanInitial] = InitialRulesWithout(0);
    tables[kScanTexGen] = InitialRulesWithout(kNotInDerived);
    Append(tables[kScanTexGen], kTexGenModes);
    tables[kScanBind] = InitialRulesWithout(kNotInDerived | kNotInBind);
    Append(tables[kScanBind], kChannels);
    tables[kScanMatrixBlock] = InitialRulesWithout(kNotInDerived);
    Append(tables[kScanMatrixBlock], kMatrixBlockWords);
    // These tables start empty, so each of these states matches only its own words, for example
    // Less only after ZTest or AlphaTest.
    Append(tables[kScanDepthTest], kDepthTestWords);
    Append(tables[kScanAlphaTest], kAlphaTestWords);
    Append(tables[kScanDepthWrite], kDepthWriteWords);
    Append(tables[kScanColorMaterial], kColorMaterialWords);
    Append(tables[kScanFog], kFogWords);
    Append(tables[kScanTextureStage], kTextureStageWords);
    // The colour-mask state has only its letter-run rule; the matrix-name state only brackets and braces.
    return tables;
}

} // namespace

// state indexes the array directly, so it must be below kScanStateCount.
const std::vector<KeywordRule>& KeywordsOfState(ScannerState state)
{
    // Built on the first call; later calls return a reference into the same array, valid for the
    // rest of the run.
    static const std::array<std::vector<KeywordRule>, kScanStateCount> tables = BuildTables();
    return tables[state];
}

} // namespace Brisol
