/*
 * Answers the questions a pass's SetTexture stages ask of the device and of the shader being
 * applied: whether a property's texture can be shown here, what dimension and tex-gen mode the
 * shader gives it, which TexEnv a stage uses, and which vertex channels its coordinate generation
 * reads. The shader look-ups go through the global currentShader, so they answer for whichever
 * shader is set when called.
 */
#include "External/brisol/Library/TextureBinding.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"

namespace Brisol
{
bool IsTexEnvSupported(const FastPropertyName& name, TextureDimension dimension, TexGenMode)
{
    if (dimension == kTexDimCUBE && !gGraphicsCaps.hasCubeMaps)
        return false;
    if (dimension == kTexDim3D && !gGraphicsCaps.has3DTextures)
        return false;
    if (dimension == kTexDimRect && !gGraphicsCaps.hasRectangleTextures)
        return false;
    // Light attenuation textures are refused by property name alone, whatever dimension they are
    // asked for with.
    if (!gGraphicsCaps.hasLightAttenuationTextures)
    {
        static const FastPropertyName lightTexture("_LightTexture0");
        static const FastPropertyName lightTextureB("_LightTextureB0");
        if (name == lightTexture || name == lightTextureB)
            return false;
    }
    return true;
}

void GetTexEnvInfoFromName(const FastPropertyName& name, TextureDimension& dimension, TexGenMode& mode)
{
    // With no current shader both outputs are -1, the value the stage enums keep for a property no
    // look-up knows.
    if (currentShader == nullptr)
    {
        dimension = static_cast<TextureDimension>(-1);
        mode = static_cast<TexGenMode>(-1);
        return;
    }
    currentShader->GetTexEnvInfo(name, dimension, mode);
}

TexEnv* GetTexEnvForBinding(const TextureBinding& binding)
{
    TexEnv* texEnv = IntShader::GetTexEnvOf(currentShader, PropertyNameFromIndex(binding.textureName));
    if (binding.matrixName != -1)
        texEnv->SetMatrixName(binding.matrixName);
    return texEnv;
}

void BindChannelsForTexGen(ChannelAssigns& out, int texGenMode, int stage)
{
    switch (texGenMode)
    {
    case kTexGenSphereMap:
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
        out.Bind(kShaderChannelNormal, kVertexCompNormal);
        break;
    case kTexGenObject:
        break;
    default:
        // Disabled, eye-linear and any other mode read the stage's own coordinate set: for stage 2
        // the first texture coordinate channel is fed from kVertexCompTexCoord0 + 2.
        out.Bind(kShaderChannelTexCoord0, static_cast<VertexComponent>(kVertexCompTexCoord0 + stage));
        break;
    }
}
} // namespace Brisol
