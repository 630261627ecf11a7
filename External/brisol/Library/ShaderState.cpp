/*
 * Holds a pass's render state and programs and sends them to the graphics device. FloatVal and
 * vec4 hold either literals or an interned property name read from the current shader at each use.
 * ShaderState resets to defaults, merges tags and channels, and records vertex and fragment
 * programs by their type mask. It judges support from the programs and the device's blend
 * capabilities. ApplyShaderState pushes the programs, then fog, depth, offset, colour mask, alpha
 * test, culling, blending, lighting and colours to the device.
 */
#include "External/brisol/Library/ShaderState.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Program.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Utilities/Word.h"

namespace Brisol
{
void FloatVal::SetVal(float value)
{
    m_Value = value;
    m_IsProperty = false;
}

void FloatVal::SetVar(const char* name)
{
    // Only the interned index is kept; PropertyValue turns it back into a name on each read, so a
    // changed property takes effect without rebuilding the state.
    m_Name = FastPropertyName(name).index;
    m_IsProperty = true;
}

float FloatVal::PropertyValue() const
{
    // With no current shader the value is 0.
    return currentShader != nullptr ? currentShader->GetFloat(PropertyNameFromIndex(m_Name)) : 0.0F;
}

void vec4::set(float inX, float inY, float inZ, float inW)
{
    x.SetVal(inX);
    y.SetVal(inY);
    z.SetVal(inZ);
    w.SetVal(inW);
    // -1 clears any property name an earlier SetVar gave this vector.
    m_Property = -1;
}

void vec4::set(const FloatVal& inX, const FloatVal& inY, const FloatVal& inZ, const FloatVal& inW)
{
    x = inX;
    y = inY;
    z = inZ;
    w = inW;
    m_Property = -1;
}

// A three-component value gets w = 1.
void vec4::set(const FloatVal& inX, const FloatVal& inY, const FloatVal& inZ)
{
    set(inX, inY, inZ, FloatVal(1.0F));
}

void vec4::SetVar(const char* name)
{
    m_Property = FastPropertyName(name).index;
}

void vec4::GetProperty(float* out) const
{
    const Vector4f* value =
        currentShader != nullptr ? currentShader->GetVector(PropertyNameFromIndex(m_Property)) : nullptr;
    // A missing vector reads as all zeros.
    for (int i = 0; i < 4; ++i)
        out[i] = value != nullptr ? (*value)[i] : 0.0F;
}

vec4::operator float*() const
{
    // Every call returns the same static array, so each conversion overwrites the previous result.
    static float s_Values[4];
    get(s_Values);
    return s_Values;
}

bool compare_string_insensitive::operator()(const std::string& a, const std::string& b) const
{
    // Case-insensitive order, so names that differ only in case are the same key.
    return stricmp(a.c_str(), b.c_str()) < 0;
}

// unsupportedProgram is set here because Reset leaves it untouched.
ShaderState::ShaderState() : vertexProgram(nullptr), fragmentProgram(nullptr), unsupportedProgram(false)
{
    Reset();
}

// m_Name is not in this list, so the copy starts with an empty name.
ShaderState::ShaderState(const ShaderState& other)
    : depthFunc(other.depthFunc), alphaFunc(other.alphaFunc), alphaRef(other.alphaRef), shininess(other.shininess),
      cullMode(other.cullMode), depthWrite(other.depthWrite), lighting(other.lighting),
      alphaToMask(other.alphaToMask), srcBlend(other.srcBlend), dstBlend(other.dstBlend),
      colorMask(other.colorMask), color(other.color), blendColor(other.blendColor), diffuse(other.diffuse),
      ambient(other.ambient), specular(other.specular), emission(other.emission), shadeModel(other.shadeModel),
      separateSpecular(other.separateSpecular), fogStart(other.fogStart), fogEnd(other.fogEnd),
      fogDensity(other.fogDensity), fogModeValue(other.fogModeValue), fogColor(other.fogColor),
      fogMode(other.fogMode), offsetFactor(other.offsetFactor), offsetUnits(other.offsetUnits),
      channels(other.channels), vertexProgram(other.vertexProgram), fragmentProgram(other.fragmentProgram),
      colorMaterial(other.colorMaterial), lod(other.lod), unsupportedProgram(other.unsupportedProgram),
      m_Tags(other.m_Tags)
{
}

ShaderState::~ShaderState() = default;

// Reset leaves name, tags, channels and unsupportedProgram as they are.
void ShaderState::Reset()
{
    depthFunc = kFuncLEqual;
    alphaFunc = kFuncDisabled;
    alphaRef.SetVal(0);
    shininess.SetVal(0);
    cullMode = kCullBack;
    depthWrite = kDepthWriteApp;
    lighting = false;
    alphaToMask = false;
    srcBlend = kBlendOne;
    dstBlend = kBlendZero;
    colorMask = 15;
    color.set(0, 0, 0, 1);
    blendColor.set(0, 0, 0, 1);
    diffuse.set(0, 0, 0, 1);
    ambient.set(0, 0, 0, 1);
    specular.set(0, 0, 0, 1);
    emission.set(0, 0, 0, 1);
    shadeModel = kShadeSmooth;
    separateSpecular = false;
    fogStart.SetVal(0);
    fogEnd.SetVal(1);
    fogDensity.SetVal(1);
    fogModeValue.SetVal(0);
    fogColor.set(0, 0, 0, 0);
    fogMode = kFogDisabled;
    offsetFactor.SetVal(0);
    offsetUnits.SetVal(0);
    vertexProgram = nullptr;
    fragmentProgram = nullptr;
    colorMaterial = kColorMatDisabled;
    lod = 0;
}

void ShaderState::SetName(const std::string& name)
{
    m_Name = ToUpper(name);
}

void ShaderState::AddTags(const ShaderTagMap& tags)
{
    ShaderTagMap& own = GetTags();
    for (const auto& tag : tags)
        own.insert(tag);
}

void ShaderState::AddChannels(const ChannelAssigns& other)
{
    channels.MergeWith(other);
}

void ShaderState::AddProgram(Program* program)
{
    if (program == nullptr)
        return;
    // One unsupported program marks the state unsupported for good, even if a later program takes
    // its slot.
    if (!program->IsSupported())
        unsupportedProgram = true;
    // Bit 1 takes the vertex slot and bit 2 the fragment slot; a mask of 3 fills both, and a later
    // program overwrites. Channels merge only when at least one slot is claimed.
    const int mask = program->GetSupportedTypes();
    if (mask & 1)
        vertexProgram = program;
    if (mask & 2)
        fragmentProgram = program;
    if (mask != 0)
        program->CollectChannelsAndShadows(channels);
}

bool ShaderState::HasProgram(int mask) const
{
    // Every requested bit needs its program; a mask of 0 is always satisfied.
    if ((mask & 1) && vertexProgram == nullptr)
        return false;
    if ((mask & 2) && fragmentProgram == nullptr)
        return false;
    return true;
}

void ShaderState::CollectChannels(ChannelAssigns& out, bool&)
{
    out.MergeWith(channels);
}

int ShaderState::GetSupportsShadows() const
{
    int flags = 0;
    if (vertexProgram != nullptr)
        flags |= vertexProgram->GetShadowFlags();
    if (fragmentProgram != nullptr)
        flags |= fragmentProgram->GetShadowFlags();
    return flags;
}

bool ShaderState::IsShaderStateSupported() const
{
    if (unsupportedProgram)
        return false;
    if (vertexProgram != nullptr && !vertexProgram->IsSupported())
        return false;
    if (fragmentProgram != nullptr && !fragmentProgram->IsSupported())
        return false;
    const auto isConstantFactor = [](int blend) {
        return blend >= kBlendConstantColor && blend <= kBlendOneMinusConstantAlpha;
    };
    // Constant-colour blend factors need device support for a blend constant.
    if ((isConstantFactor(srcBlend) || isConstantFactor(dstBlend)) && !gGraphicsCaps.hasBlendConstantColor)
        return false;
    // These factor choices end the checks: the result depends only on hasBlendColorOnOtherSide.
    if (srcBlend == kBlendSrcColor || srcBlend == kBlendOneMinusSrcColor || dstBlend == kBlendDstColor ||
        dstBlend == kBlendOneMinusDstColor)
        return gGraphicsCaps.hasBlendColorOnOtherSide;
    return true;
}

bool ShaderState::ApplyShaderState()
{
    GfxDevice& device = *GetGfxDevice();
    const int flags = GetControlFlags();

    SubProgram* vertex = vertexProgram != nullptr ? vertexProgram->GetSubProgram(kShaderVertex) : nullptr;
    SubProgram* fragment = fragmentProgram != nullptr ? fragmentProgram->GetSubProgram(kShaderFragment) : nullptr;
    const GpuProgram* vertexGpu = vertex != nullptr ? vertex->GetGpuProgram() : nullptr;
    const GpuProgram* fragmentGpu = fragment != nullptr ? fragment->GetGpuProgram() : nullptr;
    // A missing program goes to the device as id -1, which it does not count as a program in use.
    const unsigned kNoProgram = static_cast<unsigned>(-1);
    device.SetShaders(static_cast<ShaderImplType>(vertexGpu != nullptr ? vertexGpu->GetImplType() : -1),
                      vertexGpu != nullptr ? vertexGpu->GetGLProgram() : kNoProgram,
                      static_cast<ShaderImplType>(fragmentGpu != nullptr ? fragmentGpu->GetImplType() : -1),
                      fragmentGpu != nullptr ? fragmentGpu->GetGLProgram() : kNoProgram);
    if (vertex != nullptr)
        vertex->ApplySubProgram();
    if (fragment != nullptr)
        fragment->ApplySubProgram();

    // Fog, like the colour mask below, is touched only when the control flags ask, leaving the
    // device's setting otherwise.
    if (flags & kControlFlagFog)
    {
        int mode = fogMode;
        // fogMode -1 takes the mode from fogModeValue, which may be a property: 2.0 gives mode 2,
        // and anything below 0 or above kFogExp2 disables fog.
        if (mode == -1)
        {
            mode = SaturatingCast(fogModeValue.ToFloat());
            if (mode > kFogExp2 || mode < 0)
                mode = kFogDisabled;
        }
        if (mode == kFogDisabled)
            device.DisableFog();
        else
            device.EnableFog(static_cast<FogMode>(mode), fogStart.ToFloat(), fogEnd.ToFloat(), fogDensity.ToFloat(),
                             fogColor);
    }
    device.SetDepthParams(static_cast<DepthWriteMode>(depthWrite), static_cast<CompareFunction>(depthFunc));
    device.SetPolygonOffset(offsetFactor.ToFloat(), offsetUnits.ToFloat());
    if (flags & kControlFlagColorMask)
        device.SetColorWriteMask(colorMask);
    device.SetAlphaTest(static_cast<CompareFunction>(alphaFunc), alphaRef.ToFloat(), alphaToMask);
    device.SetCulling(static_cast<CullMode>(cullMode));
    device.SetBlending(static_cast<BlendMode>(srcBlend), static_cast<BlendMode>(dstBlend));
    device.SetLighting(lighting, separateSpecular);
    device.SetColorMaterial(static_cast<ColorMaterialMode>(colorMaterial));
    // Material colours are sent only with lighting or a vertex program; the colour and blend
    // colour below are always sent.
    if (lighting || vertexProgram != nullptr)
    {
        float ambientValue[4], diffuseValue[4], specularValue[4], emissionValue[4];
        ambient.get(ambientValue);
        diffuse.get(diffuseValue);
        specular.get(specularValue);
        emission.get(emissionValue);
        device.SetMaterial(ambientValue, diffuseValue, specularValue, emissionValue, shininess.ToFloat());
    }
    float colorValue[4], blendColorValue[4];
    color.get(colorValue);
    device.SetColor(colorValue);
    blendColor.get(blendColorValue);
    device.SetBlendColor(blendColorValue);
    // Always reports success.
    return true;
}
} // namespace Brisol
