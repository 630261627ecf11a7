/*
 * Sets up the library once: the maximum shader LOD, a fresh base state, and a global property
 * sheet holding the common colours and matrices and the RGBA encode and decode vectors. It also
 * clears the current lightmap. Helpers copy material or fog values between two states and clear
 * the device buffers.
 */
#include "External/brisol/Library/GlobalShaderState.h"

#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/ShaderState.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/Color.h"

namespace Brisol
{
ShaderState* baseState = nullptr;

namespace
{
bool s_IsInitialized = false;
} // namespace

void InitBrisol()
{
    // Later calls return at once, so the global sheet and base state are built only on the first
    // call.
    if (s_IsInitialized)
        return;
    s_IsInitialized = true;
    g_GlobalMaximumShaderLOD = 2147483647;
    SetBaseState(nullptr);

    GlobalPropertySheet* globals = new GlobalPropertySheet();
    for (const CommonColorProperty color :
         {kSceneAmbient, kMultiModelAmbient, kPPLAmbient, kModelAmbient, kMultiAmbient, kAddFog, kMultiplyFog})
        globals->AddCommonColor(color);
    globals->AddCommonMatrix(kObject2World);
    globals->AddCommonMatrix(kWorld2Object);
    globals->AddCommonColor(kObjectSpaceCameraPos);

    globals->SetVector(FastPropertyName("_RGBAEncodeDot"), 1.0F, 255.0F, 65025.0F, 160581376.0F);
    // Each decode component is the reciprocal of the matching encode component, e.g. 1/255 =
    // 0.003921569 and 1/65025 (255 squared) ≈ 1.53787e-05.
    globals->SetVector(FastPropertyName("_RGBADecodeDot"), 1.0F, 0.003921569F, 1.5378700e-05F, 6.2273724e-09F);
    const float bias = gGraphicsCaps.rgbaEncodeBias;
    globals->SetVector(FastPropertyName("_RGBAEncodeBias"), bias, bias, bias, bias);
    SetGlobalProperties(kShaderGlobalSheet, globals);

    ClearCurrentLightmap();
}

void SetBaseState(const ShaderState* state)
{
    // Copied before the old state goes: the argument may be the base state itself.
    ShaderState* replacement = state != nullptr ? new ShaderState(*state) : new ShaderState();
    // The copy's channel assignments are reset, so the base state never carries bindings over from
    // the state it was copied from.
    replacement->channels = ChannelAssigns();
    delete baseState;
    baseState = replacement;
}

void CopyMaterialVals(const ShaderState* from, ShaderState* to)
{
    to->ambient = from->ambient;
    to->diffuse = from->diffuse;
    to->specular = from->specular;
    to->emission = from->emission;
    to->shininess = from->shininess;
}

void CopyFogVals(const ShaderState* from, ShaderState* to)
{
    to->fogColor = from->fogColor;
    to->fogMode = from->fogMode;
    to->fogModeValue = from->fogModeValue;
    to->fogDensity = from->fogDensity;
    to->fogStart = from->fogStart;
    to->fogEnd = from->fogEnd;
}

void ClearBuffers(bool clearColor, bool clearDepth, const ColorRGBAf& color, float depth)
{
    GetGfxDevice()->Clear(clearColor, clearDepth, color.GetPtr(), depth);
}
} // namespace Brisol
