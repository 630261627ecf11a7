/*
 * Turns a pass's tags into its option word, works out which mesh channels feed which vertex
 * inputs, and drives the device when drawing. IsPassSupported makes the device object for the
 * texture stages, and ApplyPass later hands that object to the device, so support is tested before
 * a pass is applied. Passes are reference-counted. A UsePass placeholder resolves its text to the
 * named passes of another shader's first subshader and wraps each one in a PassReference, which
 * holds a reference and forwards drawing, tags and channels to the shared pass.
 */
#include "External/brisol/Library/Pass.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Program.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/ShaderLookup.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Brisol
{
const char* const kPassLightModeTypeNames[kLightModeCount] = {
    "VERTEX",   "VERTEXORNONE", "VERTEXONLY",     "PIXELONLY", "PIXEL",        "VERTEXORPIXEL",
    "VERTEXANDPIXEL", "PIXELORNONE", "NONE", "ALWAYS",    "SHADOWCASTER", "SHADOWCOLLECTOR",
};

const char* const kPassRenderOptionNames[1] = {"SOFTVEGETATION"};

namespace
{
// Bits 0, 1 and 2 are all set, so with no LIGHTTEXCOUNT tag every count is allowed, the same word
// a tag of "012" gives.
constexpr uint32_t kAnyLightTextureCount = 7;

const std::string* FindTag(const ShaderTagMap& tags, const char* name)
{
    const auto found = tags.find(name);
    return found != tags.end() ? &found->second : nullptr;
}
} // namespace

Pass::Pass() = default;

Pass::Pass(const ShaderState& state) : ShaderState(state)
{
}

Pass::~Pass()
{
    if (m_SetTextures.IsValid())
        GfxDevice::DeleteSetTextures(m_SetTextures);
    // A destroyed pass must not remain the current one, or currentPass would point at freed
    // memory.
    if (currentPass == this)
        currentPass = nullptr;
}

void Pass::Release()
{
    // The count starts at 1 for the creator, so a pass that was never shared is deleted by its
    // first Release.
    if (m_ReferenceCount == 1)
        delete this;
    else
        --m_ReferenceCount;
}

void Pass::SetTexEnvs(const std::vector<TextureBinding*>& bindings)
{
    for (TextureBinding* binding : bindings)
    {
        // Each binding is copied by value, so the parser's heap copy can be deleted at once; the
        // stages keep the parser's order.
        m_TexEnvs.push_back(*binding);
        delete binding;
    }
}

void Pass::SetupPassOptions()
{
    const ShaderTagMap& tags = GetTags();

    uint32_t lightMode = kLightModeVertexOrNone;
    if (const std::string* value = FindTag(tags, "LIGHTMODE"))
    {
        // Starts out of range so that an unmatched name can be detected; names compare without
        // regard to case, so "Pixel" gives 4.
        lightMode = kLightModeCount;
        for (int i = 0; i < kLightModeCount; ++i)
            if (stricmp(value->c_str(), kPassLightModeTypeNames[i]) == 0)
            {
                lightMode = static_cast<uint32_t>(i);
                break;
            }
        if (lightMode == kLightModeCount)
        {
            DebugStringToFile("Invalid lightMode: " + *value, 0, "External/brisol/Library/pass", 264, kLogModeError);
            // An unknown light mode is logged and falls back to VertexOnly, whereas a missing tag
            // means VertexOrNone.
            lightMode = kLightModeVertexOnly;
        }
    }

    uint32_t requiredOptions = 0;
    if (const std::string* value = FindTag(tags, "REQUIREOPTIONS"))
        if (ToUpper(*value).find(kPassRenderOptionNames[0]) != std::string::npos)
            requiredOptions |= kPassRenderOptionSoftVegetation;

    uint32_t lightTextureCounts = kAnyLightTextureCount;
    if (const std::string* value = FindTag(tags, "LIGHTTEXCOUNT"))
    {
        // The tag lists the allowed counts as digits, and each digit d sets bit d, so "01" gives
        // 3; any other character is logged and skipped.
        lightTextureCounts = 0;
        for (const char c : *value)
        {
            if (c >= '0' && c <= '2')
                lightTextureCounts |= 1u << (c - '0');
            else
                DebugStringToFile("Invalid character in LightTexCount - must be 0, 1, or 2", 0,
                                  "External/brisol/Library/pass", 293, kLogModeError);
        }
    }

    // Example: LIGHTMODE Pixel with no other tags gives 0 | 4 << 16 | 7 << 24 = 0x07040000.
    m_PassOptions = requiredOptions | lightMode << 16 | lightTextureCounts << 24;
}

bool Pass::ApplyPass()
{
    currentPass = this;
    GpuProgram::s_NumTexturesApplied = 0;
    const bool ok = ApplyShaderState();
    GfxDevice& device = *GetGfxDevice();
    // With a fragment program active, the units counted in s_NumTexturesApplied while the state
    // was applied come first, so the fixed stages start after them; otherwise they start at unit
    // 0.
    const int firstUnit = device.IsShaderActive(kShaderFragment) ? GpuProgram::s_NumTexturesApplied : 0;
    device.ApplySetTextures(m_SetTextures, firstUnit);
    return ok;
}

bool Pass::IsPassSupported()
{
    if (!IsShaderStateSupported())
        return false;
    // True when lighting, a vertex program, a colour binding or colour material is in use; it is
    // passed to the device along with the stages.
    const bool perVertexColor = lighting || vertexProgram != nullptr ||
                                channels.GetSourceForTarget(kVertexCompColor) != -1 ||
                                colorMaterial != kColorMatDisabled;
    // A repeated support test releases the previous device object before making a new one.
    if (m_SetTextures.IsValid())
        GfxDevice::DeleteSetTextures(m_SetTextures);
    m_SetTextures = GfxDevice::CreateSetTextures(static_cast<int>(m_TexEnvs.size()), m_TexEnvs.data(), perVertexColor,
                                                 separateSpecular);
    return m_SetTextures.IsValid();
}

Pass* Pass::Clone() const
{
    Pass* clone = new Pass(static_cast<const ShaderState&>(*this));
    clone->m_TexEnvs = m_TexEnvs;
    return clone;
}

void Pass::CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture)
{
    // A pass that binds nothing gets the default bindings. With a vertex program, the generic
    // texcoord target is dropped. Otherwise a generic texcoord binding is spread over the stages.
    if (channels.GetTargetMap() == 0)
    {
        BuildDefaultChannels();
    }
    else if (vertexProgram != nullptr)
    {
        channels.Unbind(kVertexCompTexCoord);
    }
    else
    {
        const int source = channels.GetSourceForTarget(kVertexCompTexCoord);
        if (source != -1)
        {
            const PropertySheet* properties = currentShader != nullptr ? currentShader->GetProperties() : nullptr;
            for (size_t i = 0; i < m_TexEnvs.size(); ++i)
            {
                // Only stages whose texture in the current shader's properties has texgen disabled
                // take mesh coordinates. With no current shader, no stage is bound. For example,
                // stage 1 with texgen off binds the source to TexCoord0 + 1.
                const TexEnv* texEnv = properties != nullptr
                                           ? properties->GetTexEnv(PropertyNameFromIndex(m_TexEnvs[i].textureName))
                                           : nullptr;
                if (texEnv != nullptr && texEnv->GetTexGen() == kTexGenDisabled)
                    channels.Bind(static_cast<ShaderChannel>(source),
                                  static_cast<VertexComponent>(kVertexCompTexCoord0 + i));
            }
            // The generic target is removed once its source has been copied to the per-stage
            // targets.
            channels.Unbind(kVertexCompTexCoord);
        }
    }
    ShaderState::CollectChannels(out, requiresRenderTexture);
}

void Pass::BuildDefaultChannels()
{
    // Position is always bound; normals are bound only with lighting, and colours only with colour
    // material.
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (lighting)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (colorMaterial != kColorMatDisabled)
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (size_t i = 0; i < m_TexEnvs.size(); ++i)
    {
        TextureDimension dimension;
        TexGenMode texGen;
        // Each stage's texgen mode, looked up by its texture name, decides what is bound for stage
        // i.
        GetTexEnvInfoFromName(PropertyNameFromIndex(m_TexEnvs[i].textureName), dimension, texGen);
        BindChannelsForTexGen(channels, texGen, static_cast<int>(i));
    }
    if (fragmentProgram != nullptr)
        fragmentProgram->CollectFragmentChannels(channels);
}

UsePass::UsePass(const char* text) : m_Text(text)
{
}

Pass* UsePass::Clone() const
{
    return new UsePass(m_Text.c_str());
}

bool UsePass::ResolveUsePasses(std::vector<Pass*>& out)
{
    // Splits at the last slash, so the shader name may itself contain slashes: "A/B/PASS" gives
    // shader "A/B" and pass "PASS". No slash, or a leading slash, is a syntax error.
    const size_t separator = m_Text.rfind('/');
    if (separator == std::string::npos || separator == 0)
    {
        AddParseError("UsePass: unable to separate shader/passname part in '" + m_Text + "'", -1,
                      kParseErrorSyntax);
        return false;
    }
    IntShader* shader = FindBrisolShader(m_Text.substr(0, separator));
    // A missing shader, or one without subshaders, gives false without an error.
    if (shader == nullptr || shader->GetSubShaders().empty())
        return false;
    shader->GetSubShaders()[0]->FindNamedPasses(m_Text.substr(separator + 1), out);
    // Each entry of out becomes a reference that keeps the found pass alive; the destructor's
    // Release gives it back.
    for (Pass*& pass : out)
        pass = new PassReference(pass);
    return true;
}

UsePass::PassReference::PassReference(Pass* pass) : m_Pass(pass)
{
    m_Pass->Ref();
    m_Name = m_Pass->GetName();
}

UsePass::PassReference::~PassReference()
{
    m_Pass->Release();
}

void UsePass::PassReference::CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture)
{
    m_Pass->CollectChannels(out, requiresRenderTexture);
}
} // namespace Brisol
