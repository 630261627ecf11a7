/*
 * Wraps a shader script as an asset. The Brisol library parses the script into an IntShader that
 * the object owns; when parsing fails, the object stands on the shared default IntShader, which is
 * never deleted here. PostLoad then gathers default and static properties and finds the shadow
 * passes. DestroyOwnedIntShader must run before every reparse, and it clears the library's current
 * shader and pass when they point into what it frees. Static property setters push values into
 * each registered material user, and class-wide helpers reload all shaders in two steps.
 */
#include "Runtime/Shaders/Shader.h"

#include "External/brisol/Library/BrisolParseShader.h"
#include "External/brisol/Library/ChannelAssigns.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <strings.h>

template class TransferRedirects<Shader, TextAsset>;

// The shader and subshader of the last SetExistingPass; the destructor resets them when that
// shader goes.
Shader* Shader::s_CurrentShader = nullptr;
int Shader::s_CurrentSubshaderIndex = 0;

namespace
{
const char* const kDefaultShaderText =
    "Shader \"Default\" {\n"
    "\tSubShader {\n"
    "\t\tLighting on\n"
    "\t\tMaterial {\n"
    "\t\t\tAmbient (.5,.5,.5,1)\n"
    "\t\t\tDiffuse (.5,.5,.5,1)\n"
    "\t\t\tSpecular (.1,.1,.1)\n"
    "\t\t}\n"
    "\t\tPass {}\n"
    "\t\tPass {\n"
    "\t\t\tMaterial {Diffuse (.5,0,0)}\n"
    "\t\t\tCull Front\n"
    "\t\t\tZWrite On\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

const char* const kBaseStateText =
    "Shader \"__BaseState__\" {\n"
    "\tSubShader {\n"
    "\t\tFog { Mode [_FogMode] range [_FogStart], [_FogEnd] density [_FogDensity] Color [_FogColor] }\n"
    "\t\tCull Back\n"
    "\t\tZTest Lequal\n"
    "\t\tLighting Off\n"
    "\t\tPass {}\n"
    "\t}\n"
    "}\n";

// Made once by InitializeShaderLibrary and shared by every shader whose parse failed.
Brisol::IntShader* gDefaultBrisolShader = nullptr;
Brisol::PropertySheet* gDefaultProps = nullptr;
Shader* gDefaultShader = nullptr;
const int kBuildVersion2_1 = GetNumericVersion("2.1a1");

// The first shader made in a run starts the library: base state, then the default shader.
void InitializeShaderLibrary()
{
    // The flag is set before the work, so later calls from every constructor and from
    // GetDefaultIntShader return at once.
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Brisol::InitBrisol();
    // The base-state shader is used only to hand its first subshader to SetBaseState and is
    // deleted right after. If it fails to parse, no base state is set.
    if (Brisol::IntShader* base = Brisol::ParseShader(kBaseStateText))
    {
        Brisol::SetBaseState(base->GetSubShaders()[0]);
        delete base;
    }
    gDefaultBrisolShader = Brisol::ParseShader(kDefaultShaderText);
    if (gDefaultBrisolShader != nullptr)
        gDefaultProps = gDefaultBrisolShader->MakeProperties();
}

void ReportShaderError(const std::string& message, const Object* object)
{
    // Messages are cut as the console's fixed buffer would.
    DebugStringToFile(message.substr(0, 254), 0, "Runtime/Shaders/Shader", 0, kLogModeError, object);
}
} // namespace

// Walks all subshaders in order and returns the first pass whose LIGHTMODE value equals the
// library's name for lightMode, ignoring case. An out-of-range mode or no match gives null.
Brisol::Pass* FindLightModePass(const Brisol::IntShader& shader, int lightMode)
{
    if (lightMode < 0 || lightMode >= Brisol::kLightModeCount)
        return nullptr;
    for (const Brisol::SubShader* subShader : shader.GetSubShaders())
        for (Brisol::Pass* pass : subShader->GetPasses())
        {
            const Brisol::ShaderTagMap& tags = pass->GetTags();
            // The key must be upper case exactly; only the value is compared without case.
            const auto found = tags.find("LIGHTMODE");
            if (found != tags.end() && strcasecmp(found->second.c_str(), Brisol::kPassLightModeTypeNames[lightMode]) == 0)
                return pass;
        }
    return nullptr;
}

// A new shader first stands on the default IntShader, and PostLoad fills its sheets from it before
// any script is parsed.
Shader::Shader(ObjectCreationMode mode) : TransferRedirects(mode)
{
    InitializeShaderLibrary();
    m_IntShader = gDefaultBrisolShader;
    PostLoad();
}

Shader::~Shader()
{
    if (s_CurrentShader == this)
    {
        s_CurrentShader = nullptr;
        s_CurrentSubshaderIndex = 0;
    }
    // The materials' record of the last pass set up must not point at a shader that is gone.
    if (Tavik::s_CurrentShader == this)
        Tavik::s_CurrentShader = nullptr;
    DestroyOwnedIntShader();
    // Only non-persistent shaders drop their entry from the script mapper.
    if (!IsPersistent())
        if (ScriptMapper* mapper = GetScriptMapperPtr())
            mapper->RemoveShader(*this);
    m_MaterialUsers.clear();
}

void Shader::DestroyOwnedIntShader()
{
    // The shared default is never deleted. m_IntShader ends null in every case, so a caller must
    // Parse again before the shader is drawn.
    if (m_IntShader != gDefaultBrisolShader && m_IntShader != nullptr)
    {
        // The library must not keep drawing state of a shader that is gone.
        if (Brisol::currentShader == m_IntShader)
        {
            Brisol::currentShader = nullptr;
            Brisol::currentPass = nullptr;
        }
        for (const Brisol::SubShader* subShader : m_IntShader->GetSubShaders())
            for (const Brisol::Pass* pass : subShader->GetPasses())
                if (Brisol::currentPass == pass)
                    Brisol::currentPass = nullptr;
        delete m_IntShader;
    }
    m_IntShader = nullptr;
}

int Shader::GetClassID() const
{
    return GetClassIDStatic();
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Awoken again (a reload of its data), the shader lets go of what it parsed before.
    DestroyOwnedIntShader();
    Parse(GetScript());
    PostLoad();
}

void Shader::Parse(const std::string& text)
{
    // Parse does not free the previous IntShader, so every caller runs DestroyOwnedIntShader
    // first. The shadow passes are cleared until PostLoad finds new ones.
    m_NeedsParsing = false;
    m_IntShader = Brisol::ParseShader(text.c_str());
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // A failed parse, or one with no subshaders, leaves the shader on the default, which
    // IsSupported reports as false. Only the empty case is reported here.
    if (m_IntShader == nullptr)
    {
        m_IntShader = gDefaultBrisolShader;
    }
    else if (m_IntShader->GetSubShaders().empty())
    {
        ReportShaderError(Format("No valid subshaders in '%s'.shader", m_IntShader->GetName().c_str()), this);
        delete m_IntShader;
        m_IntShader = gDefaultBrisolShader;
    }
}

void Shader::PostLoad()
{
    if (m_IntShader == nullptr)
        return;
    m_IntShader->PostLoad();
    if (const Brisol::PropertySheet* defaults = m_IntShader->GetDefaultProperties())
        m_DefaultProperties.AddProperties(*defaults);
    if (const Brisol::PropertySheet* statics = m_IntShader->GetStaticProperties())
    {
        m_StaticProperties.AddProperties(*statics);
        m_StaticProperties.CullUnusedProperties(*statics);
    }
    m_ShadowCasterPass = FindLightModePass(*m_IntShader, Brisol::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindLightModePass(*m_IntShader, Brisol::kLightModeShadowCollector);
}

bool Shader::SetScript(const std::string& script)
{
    // The text is stored without dirtying the asset. The result says whether the text parsed into
    // a usable shader.
    SetScriptDontDirty(script);
    DestroyOwnedIntShader();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(GetScript());
    PostLoad();
    return IsSupported();
}

std::string Shader::GetScriptClassName() const
{
    return m_IntShader != nullptr ? m_IntShader->GetName() : std::string();
}

const std::string& Shader::GetName() const
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Projects whose build version is below "2.1a1", and shaders with no IntShader, keep the
    // asset's own name. All others, including when there are no build settings, report the name
    // declared in the script.
    if (m_IntShader == nullptr || (settings != nullptr && settings->GetNumericVersion() < kBuildVersion2_1))
        return Super::GetName();
    return m_IntShader->GetName();
}

bool Shader::IsSupported() const
{
    // The object GetDefault makes stands on the default too, so it is never supported.
    return m_IntShader != gDefaultBrisolShader;
}

Brisol::PropertySheet* Shader::MakeProperties() const
{
    return m_IntShader != nullptr ? m_IntShader->MakeProperties() : new Brisol::PropertySheet();
}

const std::string& Shader::GetTag(const std::string& name, bool firstSubShaderOnly,
                                  const std::string& defaultValue) const
{
    return m_IntShader != nullptr ? m_IntShader->GetTag(name, firstSubShaderOnly, defaultValue) : defaultValue;
}

int Shader::GetSubShaderWithTagValue(const std::string& name, const std::string& value) const
{
    // Returns the index of the first subshader whose tag has exactly that value, or -1 when there
    // is none or no IntShader.
    if (m_IntShader == nullptr)
        return -1;
    const std::vector<Brisol::SubShader*>& subShaders = m_IntShader->GetSubShaders();
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        const Brisol::ShaderTagMap& tags = subShaders[i]->GetTags();
        const auto found = tags.find(name);
        if (found != tags.end() && found->second == value)
            return static_cast<int>(i);
    }
    return -1;
}

const Brisol::ChannelAssigns& Shader::GetChannels() const
{
    static const Brisol::ChannelAssigns kNone;
    // Follows the library's current pass, whichever shader applied it; when there is none, an
    // empty shared set.
    return Brisol::currentPass != nullptr ? Brisol::currentPass->GetChannels() : kNone;
}

uint32_t Shader::GetSourceChannelsMask(int subShaderIndex) const
{
    if (m_IntShader == nullptr || subShaderIndex < 0 ||
        subShaderIndex >= static_cast<int>(m_IntShader->GetSubShaders().size()))
        return 0;
    return m_IntShader->GetSubShaders()[subShaderIndex]->GetChannels().GetSourceMap();
}

void Shader::BecameVisible()
{
    if (m_IntShader != nullptr && !m_IntShader->GetSubShaders().empty())
        for (Brisol::Pass* pass : m_IntShader->GetSubShaders()[0]->GetPasses())
            pass->BecameVisible();
}

void Shader::BecameInvisible()
{
    if (m_IntShader != nullptr && !m_IntShader->GetSubShaders().empty())
        for (Brisol::Pass* pass : m_IntShader->GetSubShaders()[0]->GetPasses())
            pass->BecameInvisible();
}

bool Shader::SetPass(int subShaderIndex, int passIndex)
{
    // Scripts reach this with any index: one that does not exist is reported instead of applied, and
    // the current pass stays.
    if (!HasPass(subShaderIndex, passIndex))
    {
        ReportShaderError(Format("Shader '%s' has no pass %d in subshader %d", GetName().c_str(), passIndex,
                                 subShaderIndex),
                          this);
        return false;
    }
    return SetExistingPass(subShaderIndex, passIndex);
}

bool Shader::SetExistingPass(int subShaderIndex, int passIndex)
{
    s_CurrentShader = this;
    s_CurrentSubshaderIndex = subShaderIndex;
    // The shared default draws with the sheet made from the default text, or with its own defaults
    // when that sheet was never made.
    if (m_IntShader == gDefaultBrisolShader)
        m_IntShader->SetProperties(gDefaultProps != nullptr ? gDefaultProps : m_IntShader->GetDefaultProperties());
    Brisol::currentShader = m_IntShader;
    // The callback is cleared before it is called, so it runs once, and one it sets while running
    // is kept for the next pass.
    if (Brisol::g_CleanupFunction != nullptr)
    {
        void (*cleanup)() = Brisol::g_CleanupFunction;
        Brisol::g_CleanupFunction = nullptr;
        cleanup();
    }
    // Callers other than SetPass must pass an existing subshader and pass.
    return m_IntShader->GetSubShaders()[subShaderIndex]->GetPass(passIndex)->ApplyPass();
}

void Shader::AddMaterialUser(Tavik::Material& material, ListNode<Tavik::Material>& node)
{
    // The material's sheet is built here so static values are copied in at registration; later
    // changes arrive through the SetStatic methods.
    Brisol::PropertySheet& sheet = material.GetOrBuildProperties();
    if (m_IntShader != nullptr && m_IntShader->GetStaticProperties() != nullptr)
        sheet.AddSheet(*m_IntShader->GetStaticProperties(), true);
    m_MaterialUsers.push_back(node);
}

void Shader::SetStaticFloat(Brisol::FastPropertyName name, float value)
{
    // A float name missing from m_StaticProperties is still written to every user material; only a
    // known name is stored and dirties the asset. Textures work the same way, while SetStaticColor
    // stops early for an unknown name.
    if (const auto found = m_StaticProperties.m_Floats.find(name); found != m_StaticProperties.m_Floats.end())
    {
        found->second = value;
        SetDirty();
    }
    for (ListNode<Tavik::Material>& user : m_MaterialUsers)
        user.GetData()->GetOrBuildProperties().SetFloat(name, value);
}

void Shader::SetStaticTexture(Brisol::FastPropertyName name, Texture* texture)
{
    if (const auto found = m_StaticProperties.m_TexEnvs.find(name); found != m_StaticProperties.m_TexEnvs.end())
    {
        found->second.m_Texture = PPtr<Texture>(texture);
        SetDirty();
    }
    for (ListNode<Tavik::Material>& user : m_MaterialUsers)
        user.GetData()->GetOrBuildProperties().SetTexture(name, texture);
}

void Shader::SetStaticColor(Brisol::FastPropertyName name, const ColorRGBAf& color)
{
    const auto found = m_StaticProperties.m_Colors.find(name);
    if (found == m_StaticProperties.m_Colors.end())
        return;
    found->second = color;
    SetDirty();
    for (ListNode<Tavik::Material>& user : m_MaterialUsers)
        user.GetData()->GetOrBuildProperties().SetVector(name, color.r, color.g, color.b, color.a);
}

float Shader::GetStaticFloat(Brisol::FastPropertyName name) const
{
    // The float and color getters read the IntShader's static sheet, unlike GetStaticTexture,
    // which reads m_StaticProperties. A missing name gives 0 or transparent black.
    const Brisol::PropertySheet* statics = m_IntShader != nullptr ? m_IntShader->GetStaticProperties() : nullptr;
    const float* value = statics != nullptr ? statics->FindFloat(name) : nullptr;
    return value != nullptr ? *value : 0.0F;
}

ColorRGBAf Shader::GetStaticColor(Brisol::FastPropertyName name) const
{
    const Brisol::PropertySheet* statics = m_IntShader != nullptr ? m_IntShader->GetStaticProperties() : nullptr;
    const ColorRGBAf* value = statics != nullptr ? statics->FindColor(name) : nullptr;
    return value != nullptr ? *value : ColorRGBAf(0, 0, 0, 0);
}

Texture* Shader::GetStaticTexture(Brisol::FastPropertyName name) const
{
    const auto found = m_StaticProperties.m_TexEnvs.find(name);
    return found != m_StaticProperties.m_TexEnvs.end() ? static_cast<Texture*>(found->second.m_Texture) : nullptr;
}

void Shader::ReportIncludesAndFallback(RemapPPtrTransfer& transfer)
{
    // Reports the include texts and the fallback shader to a remapping transfer as references.
    // Without a script mapper, the include list is empty and the fallback is null.
    ScriptMapper* mapper = GetScriptMapperPtr();
    std::vector<PPtr<TextAsset>> includes;
    if (mapper != nullptr)
        mapper->GetIncludedScripts(*this, includes);
    transfer.Transfer(includes, "usedScriptsPPtrHack", 1);
    if (m_IntShader != nullptr && !m_IntShader->GetFallback().empty())
    {
        PPtr<Shader> fallback(mapper != nullptr ? mapper->GetShader(m_IntShader->GetFallback()) : nullptr);
        transfer.Transfer(fallback, "m_Fallback", 1);
    }
}

Shader* Shader::GetDefault()
{
    if (gDefaultShader == nullptr)
    {
        // Made lazily with hide flags 13 and kept for the run; the constructor leaves it on the
        // default IntShader.
        gDefaultShader = new Shader(kCreateObjectDefault);
        gDefaultShader->SetHideFlags(13);
    }
    return gDefaultShader;
}

Brisol::IntShader* Shader::GetDefaultIntShader()
{
    InitializeShaderLibrary();
    return gDefaultBrisolShader;
}

int Shader::GetGlobalMaximumShaderLOD()
{
    return Brisol::g_GlobalMaximumShaderLOD;
}

void Shader::SetGLobalMaximumShaderLOD(int lod)
{
    // An unchanged limit returns at once. Otherwise every loaded shader reruns only its
    // IntShader's PostLoad.
    if (lod == Brisol::g_GlobalMaximumShaderLOD)
        return;
    Brisol::g_GlobalMaximumShaderLOD = lod;
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(GetClassIDStatic(), &ids);
    for (const int32_t id : ids)
        if (Shader* shader = static_cast<Shader*>(Object::IDToPointer(id)); shader != nullptr && shader->m_IntShader)
            shader->m_IntShader->PostLoad();
}

void Shader::DeleteAllShaders(std::vector<int32_t>& ids)
{
    // The first step of ReloadAllShaders frees each parsed IntShader, marks its shader for parsing
    // and leaves all ids for RecreateAllShaders. The library's current shader and pass are cleared
    // first, so they never point into freed objects.
    ids.clear();
    Object::FindAllDerivedObjects(GetClassIDStatic(), &ids);
    Brisol::currentShader = nullptr;
    Brisol::currentPass = nullptr;
    for (const int32_t id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::IDToPointer(id));
        if (shader == nullptr || shader->m_IntShader == gDefaultBrisolShader)
            continue;
        shader->DestroyOwnedIntShader();
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
        // If the shader is not recreated first, FindBrisolShader parses it on its next lookup.
        shader->m_NeedsParsing = true;
    }
}

void Shader::RecreateAllShaders(const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::IDToPointer(id));
        // Ids that no longer resolve, and the default shader object, are skipped.
        if (shader == nullptr || shader == gDefaultShader)
            continue;
        // A shader that already stood on the default one still owns nothing.
        if (shader->m_IntShader != gDefaultBrisolShader)
            shader->DestroyOwnedIntShader();
        shader->Parse(shader->GetScript());
        shader->PostLoad();
    }
}

void Shader::ReloadAllShaders()
{
    std::vector<int32_t> ids;
    DeleteAllShaders(ids);
    RecreateAllShaders(ids);
}

void Shader::RegisterClass()
{
    // TextAsset is registered first, because Shader registers with it as its base.
    if (!Object::IsClassRegistered(TextAsset::GetClassIDStatic()))
        TextAsset::RegisterClass();
    RegisterClassWithBase<Shader>("Shader", false);
}

Object* Shader::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Shader>(mode);
}

void ForceInclude_Shader()
{
}

namespace
{
void InitializeShaderModule()
{
    RegisterInitializeClassCallback(Shader::GetClassIDStatic(), &Shader::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gShaderModule("Shader", &InitializeShaderModule);
} // namespace
