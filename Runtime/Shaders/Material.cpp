/*
 * Material keeps saved property values in m_SavedProperties, which are marked dirty when changed,
 * and a runtime Brisol sheet built on demand from the shader's defaults with the saved values laid
 * over them. Getters and most setters go through GetOrBuildProperties. Setters always write the
 * runtime sheet and update a saved value only when one exists under that name. SetPass binds the
 * sheet to the shader and records the applied material, shader and pass in file-level globals that
 * GetCurrentState reads. The file also creates materials, hands out per-owner copies and registers
 * the class.
 */
#include "Runtime/Shaders/Material.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Utilities/LogAssert.h"

template class TransferRedirects<Tavik::Material, NamedObject>;

namespace Tavik
{
// Record of the last pass applied, written by SetPass and SetPassWithShader and read by
// GetCurrentState; the destructor clears s_CurrentMaterial when it names the material being
// destroyed.
Material* s_CurrentMaterial = nullptr;
Shader* s_CurrentShader = nullptr;
int s_CurrentSubshaderIndex = 0;
int s_CurrentPassIndex = 0;

namespace
{
Material* s_DefaultMaterial = nullptr;

// GetMatrix returns a reference, so the fallback has to outlive the call; a function-local static
// is built once, on first use.
const Matrix4x4f& IdentityMatrix()
{
    static const Matrix4x4f identity;
    return identity;
}
} // namespace

// The shader-user node carries this material; AddMaterialUser links it into a shader's list, and
// ListBase::RemoveNode unlinks it.
Material::Material(ObjectCreationMode mode) : TransferRedirects(mode), m_ShaderUserNode(this)
{
}

Material::~Material()
{
    // Culling results that still hold this material are dropped before it goes.
    auto* scene = static_cast<Tavik::Scene*>(GetManagerPtrFromContext(ManagerContext::kScene));
    if (scene != nullptr && scene->CheckForMaterialUsed(this))
        GetEngineServices().rendering->FlushCullers();
    if (s_CurrentMaterial == this)
        s_CurrentMaterial = nullptr;
    // The runtime sheet goes first, so no shader keeps reading it; the node is unlinked last.
    DeleteRuntimeProperties();
    ListBase::RemoveNode(m_ShaderUserNode);
}

int Material::GetClassID() const
{
    return GetClassIDStatic();
}

void Material::DeleteRuntimeProperties()
{
    // Three parsed shaders are checked: Brisol's current shader, this material's own shader and
    // s_CurrentShader. Any of them still bound to this sheet is switched to its default properties
    // before the sheet is deleted.
    if (m_RuntimeProperties == nullptr)
        return;
    // A parsed shader that still reads this sheet goes back to its own defaults.
    const Object* live = Object::IDToPointer(m_Shader.GetInstanceID());
    // The own shader is looked up through its instance ID and used only if the object exists and
    // derives from Shader.
    const Shader* own = live != nullptr && live->IsDerivedFrom(Shader::GetClassIDStatic()) ? static_cast<const Shader*>(live)
                                                                                         : nullptr;
    for (Brisol::IntShader* shader : {Brisol::currentShader, own != nullptr ? own->GetIntShader() : nullptr,
                                      s_CurrentShader != nullptr ? s_CurrentShader->GetIntShader() : nullptr})
        if (shader != nullptr && shader->GetProperties() == m_RuntimeProperties)
            shader->SetProperties(shader->GetDefaultProperties());
    delete m_RuntimeProperties;
    m_RuntimeProperties = nullptr;
}

void Material::FollowShaderQueue(const Shader& shader)
{
    // While kScriptQueueBit is clear, the render queue follows the shader's. Once it is set, the
    // stored queue is kept. A shader without a parsed IntShader changes nothing.
    if ((m_RenderQueue & kScriptQueueBit) == 0 && shader.GetIntShader() != nullptr)
        m_RenderQueue = shader.GetIntShader()->GetRenderQueue();
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The loaded saved values take effect when the sheet is next built lazily; the node is
    // unlinked until BuildProperties links it again.
    DeleteRuntimeProperties();
    ListBase::RemoveNode(m_ShaderUserNode);
    const Shader* shader = GetShader();
    FollowShaderQueue(*shader);
    // GetShader falls back to the default shader, so the visibility flag comes from whichever
    // shader will draw.
    m_WantsVisibilityEvents =
        shader->GetIntShader() != nullptr && shader->GetIntShader()->GetWantsVisibilityEvents() ? 1 : 0;
}

void Material::Reset()
{
    Super::Reset();
    DeleteRuntimeProperties();
    ListBase::RemoveNode(m_ShaderUserNode);
    // The saved values are replaced by the shader's defaults, then the sheet is built from them.
    m_SavedProperties = TavikPropertySheet();
    m_SavedProperties.AddProperties(GetShader()->GetDefaultProperties());
    BuildProperties();
}

void Material::BuildProperties()
{
    DeleteRuntimeProperties();
    Shader* own = m_Shader;
    Shader* shader = own != nullptr ? own : Shader::GetDefault();
    FollowShaderQueue(*shader);
    m_RuntimeProperties = shader->MakeProperties();

    // Both checks run as separate statements so neither is skipped; one error message covers
    // either set having had a texture of the wrong type.
    const bool defaultsCleared = shader->GetDefaultProperties().Validate(*m_RuntimeProperties);
    const bool savedCleared = m_SavedProperties.Validate(*m_RuntimeProperties);
    if (defaultsCleared || savedCleared)
        DebugStringToFile("The material had textures of the wrong type assigned. Texture bindings cleared", 0,
                          "Runtime/Shaders/Material", 0, kLogModeError, this);

    // Defaults are assigned first and saved values second, so a saved value wins where both define
    // a name.
    shader->GetDefaultProperties().AssignDefinedPropertiesTo(*m_RuntimeProperties);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_RuntimeProperties);
    // Only the material's own shader records it as a user; the default fallback does not.
    if (own != nullptr)
        own->AddMaterialUser(*this, m_ShaderUserNode);
}

void Material::CopyRuntimePropertiesFrom(const Brisol::PropertySheet& source)
{
    // Copied before the old sheet goes: the source may be this material's own sheet.
    auto* copy = new Brisol::PropertySheet(source);
    DeleteRuntimeProperties();
    m_RuntimeProperties = copy;
}

Brisol::PropertySheet& Material::GetOrBuildProperties()
{
    // Builds the sheet on first use; the sheet is built again after AwakeFromLoad, Reset or any
    // other call that deleted it.
    if (m_RuntimeProperties == nullptr)
        BuildProperties();
    return *m_RuntimeProperties;
}

float Material::GetFloat(Brisol::FastPropertyName name)
{
    const float* value = GetOrBuildProperties().FindFloat(name);
    // Missing names give 0 for floats, (0,0,0,0) for colours and the shared static matrix for
    // matrices.
    return value != nullptr ? *value : 0.0F;
}

ColorRGBAf Material::GetColor(Brisol::FastPropertyName name)
{
    const ColorRGBAf* value = GetOrBuildProperties().FindColor(name);
    return value != nullptr ? *value : ColorRGBAf(0, 0, 0, 0);
}

const Matrix4x4f& Material::GetMatrix(Brisol::FastPropertyName name)
{
    const Matrix4x4f* value = GetOrBuildProperties().FindMatrix(name);
    return value != nullptr ? *value : IdentityMatrix();
}

bool Material::HasProperty(Brisol::FastPropertyName name)
{
    return GetOrBuildProperties().HasProperty(name);
}

Texture* Material::GetTexture(Brisol::FastPropertyName name)
{
    // The sheet is built, but the answer comes from the saved texture environments: a name absent
    // there returns null even after SetTexture, which updates only saved entries that already
    // exist.
    GetOrBuildProperties();
    const auto found = m_SavedProperties.m_TexEnvs.find(name);
    return found != m_SavedProperties.m_TexEnvs.end() ? static_cast<Texture*>(found->second.m_Texture) : nullptr;
}

Vector2f Material::GetTextureScale(Brisol::FastPropertyName name) const
{
    // Read without building the sheet; missing names give scale (1,1) and offset (0,0).
    const auto found = m_SavedProperties.m_TexEnvs.find(name);
    return found != m_SavedProperties.m_TexEnvs.end() ? found->second.m_Scale : Vector2f(1.0F, 1.0F);
}

Vector2f Material::GetTextureOffset(Brisol::FastPropertyName name) const
{
    const auto found = m_SavedProperties.m_TexEnvs.find(name);
    return found != m_SavedProperties.m_TexEnvs.end() ? found->second.m_Offset : Vector2f(0.0F, 0.0F);
}

void Material::SetFloat(Brisol::FastPropertyName name, float value)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    // Only a name already saved is updated and marks the material dirty; e.g. setting a float that
    // only the runtime sheet has changes the sheet and leaves the saved data untouched.
    if (const auto saved = m_SavedProperties.m_Floats.find(name); saved != m_SavedProperties.m_Floats.end())
    {
        saved->second = value;
        SetDirty();
    }
    runtime.SetFloat(name, value);
}

void Material::SetColor(Brisol::FastPropertyName name, const ColorRGBAf& color)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    if (const auto saved = m_SavedProperties.m_Colors.find(name); saved != m_SavedProperties.m_Colors.end())
    {
        saved->second = color;
        SetDirty();
    }
    runtime.SetVector(name, color.r, color.g, color.b, color.a);
}

void Material::SetColorIndexed(Brisol::FastPropertyName name, int component, float value)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    const auto saved = m_SavedProperties.m_Colors.find(name);
    // Components 0 to 3 map to r, g, b, a; any other index leaves the saved colour alone but is
    // still passed to the runtime sheet.
    if (saved != m_SavedProperties.m_Colors.end() && component >= 0 && component < 4)
    {
        float* channels[] = {&saved->second.r, &saved->second.g, &saved->second.b, &saved->second.a};
        *channels[component] = value;
        SetDirty();
    }
    runtime.SetVectorIndexed(name, component, value);
}

void Material::SetTexture(Brisol::FastPropertyName name, Texture* texture)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    if (const auto saved = m_SavedProperties.m_TexEnvs.find(name); saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Texture = PPtr<Texture>(texture);
        SetDirty();
    }
    runtime.SetTexture(name, texture);
}

void Material::SetTextureOffset(Brisol::FastPropertyName name, const Vector2f& offset)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    if (const auto saved = m_SavedProperties.m_TexEnvs.find(name); saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Offset = offset;
        SetDirty();
    }
    runtime.SetTextureOffset(name, offset.x, offset.y);
}

void Material::SetTextureScale(Brisol::FastPropertyName name, const Vector2f& scale)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    if (const auto saved = m_SavedProperties.m_TexEnvs.find(name); saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        SetDirty();
    }
    runtime.SetTextureScale(name, scale.x, scale.y);
}

void Material::SetTextureScaleAndOffsetIndexed(Brisol::FastPropertyName name, int index, float value)
{
    Brisol::PropertySheet& runtime = GetOrBuildProperties();
    const auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end() && index >= 0 && index < 4)
    {
        TavikPropertySheet::TavikTexEnv& entry = saved->second;
        // Indices 0 and 1 set the scale's x and y, 2 and 3 the offset's x and y; e.g. index 2
        // writes m_Offset.x.
        float* elements[] = {&entry.m_Scale.x, &entry.m_Scale.y, &entry.m_Offset.x, &entry.m_Offset.y};
        *elements[index] = value;
        SetDirty();
    }
    runtime.SetTextureScaleAndOffsetIndexed(name, index, value);
}

void Material::SetMatrix(Brisol::FastPropertyName name, const Matrix4x4f& matrix)
{
    // Matrices and texture rotations are written only to the runtime sheet, so they are not saved
    // or marked dirty, and a rebuild of the sheet does not bring them back.
    GetOrBuildProperties().SetMatrix(name, matrix);
}

void Material::SetTextureRotation(Brisol::FastPropertyName name, float degrees)
{
    GetOrBuildProperties().SetTextureRotation(name, degrees);
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    // The node is unlinked first; BuildProperties links it to the new shader.
    ListBase::RemoveNode(m_ShaderUserNode);
    if (shader == nullptr)
    {
        // With null, only the reference and the queue change; the runtime sheet is left as it was.
        m_Shader = PPtr<Shader>();
        SetDirty();
        FollowShaderQueue(*Shader::GetDefault());
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    // The new shader's defaults are added to the saved values before the rebuild.
    m_SavedProperties.AddProperties(shader->GetDefaultProperties());
    BuildProperties();
    if (shader->GetIntShader() != nullptr && shader->GetIntShader()->GetRequiresRenderTexture())
        GetEngineServices().rendering->SetRender2TextureRequired(true);
    SetDirty();
}

int Material::GetPassCount() const
{
    const Brisol::IntShader* shader = GetShader()->GetIntShader();
    // Counts the passes of the first subshader only; 0 when there is no parsed shader or it has no
    // subshaders.
    if (shader == nullptr || shader->GetSubShaders().empty())
        return 0;
    return shader->GetSubShaders()[0]->GetPassCount();
}

const std::string& Material::GetTag(const std::string& tag, bool firstSubShaderOnly,
                                    const std::string& defaultValue) const
{
    // Only the material's own shader is asked here, not the default fallback; without one,
    // defaultValue is returned.
    const Shader* shader = m_Shader;
    return shader != nullptr ? shader->GetTag(tag, firstSubShaderOnly, defaultValue) : defaultValue;
}

bool Material::GetRequiresRenderToTexture() const
{
    const Shader* shader = m_Shader;
    return shader != nullptr && shader->GetIntShader() != nullptr && shader->GetIntShader()->GetRequiresRenderTexture();
}

bool Material::SetPass(int pass)
{
    Shader* shader = m_Shader;
    // A refused pass is reported and not recorded: the current pass stays.
    Shader* const target = shader != nullptr ? shader : Shader::GetDefault();
    // Only subshader 0 is checked.
    if (!target->HasPass(0, pass))
        return target->SetPass(0, pass);
    s_CurrentMaterial = this;
    s_CurrentSubshaderIndex = 0;
    s_CurrentPassIndex = pass;
    // Only the material's own shader gets this sheet bound; the default shader draws with whatever
    // sheet it already has.
    if (shader != nullptr)
    {
        Brisol::PropertySheet& sheet = GetOrBuildProperties();
        if (shader->GetIntShader() != nullptr)
            shader->GetIntShader()->SetProperties(&sheet);
    }
    else
    {
        shader = Shader::GetDefault();
    }
    const bool applied = shader->SetExistingPass(0, pass);
    // s_CurrentShader is set after the pass is applied, unlike in SetPassWithShader, which records
    // the shader before applying.
    s_CurrentShader = shader;
    return applied;
}

bool Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    // The shader must not be null; it is used before any check.
    if (!shader->HasPass(subShader, pass))
        return shader->SetPass(subShader, pass);
    s_CurrentMaterial = this;
    s_CurrentShader = shader;
    s_CurrentSubshaderIndex = subShader;
    s_CurrentPassIndex = pass;
    Brisol::PropertySheet& sheet = GetOrBuildProperties();
    if (shader->GetIntShader() != nullptr)
        shader->GetIntShader()->SetProperties(&sheet);
    return shader->SetExistingPass(subShader, pass);
}

void Material::BecameVisible()
{
    GetShader()->BecameVisible();
}

void Material::BecameInvisible()
{
    GetShader()->BecameInvisible();
}

void Material::GetCurrentState(Material*& material, Shader*& shader, int& subShader, int& pass)
{
    material = s_CurrentMaterial;
    shader = s_CurrentShader;
    subShader = s_CurrentSubshaderIndex;
    pass = s_CurrentPassIndex;
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags)
{
    auto* material = new Material(kCreateObjectDefault);
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    // The new material is named after the shader, starts from its defaults and is linked to it by
    // BuildProperties.
    material->m_Shader = PPtr<Shader>(&shader);
    material->m_SavedProperties.AddProperties(shader.GetDefaultProperties());
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const char* shaderText, int hideFlags)
{
    auto* shader = new Shader(kCreateObjectDefault);
    shader->SetHideFlags(hideFlags);
    // A null text becomes an empty script; the new shader gets the same hide flags as the
    // material.
    shader->SetScript(shaderText != nullptr ? shaderText : "");
    return CreateMaterial(*shader, hideFlags);
}

Material* Material::CreateMaterial(const Material& source, int hideFlags)
{
    auto* material = new Material(kCreateObjectDefault);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    // Shader and saved values are copied, but the runtime sheet and render queue are not;
    // BuildProperties sets the queue from the shader unless kScriptQueueBit is set.
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddProperties(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

Material* Material::GetDefault()
{
    // Created on the first call; later calls return the same material.
    if (s_DefaultMaterial == nullptr)
    {
        s_DefaultMaterial = new Material(kCreateObjectDefault);
        s_DefaultMaterial->SetHideFlags(13);
    }
    return s_DefaultMaterial;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object& owner)
{
    // A null material is replaced by the built-in Default-Diffuse.mat; if that is unavailable, an
    // error naming the owner is logged and null is returned.
    if (material == nullptr)
    {
        material = static_cast<Material*>(
            GetBuiltinResourceManager().GetResource(GetClassIDStatic(), "Default-Diffuse.mat", 0));
        if (material == nullptr)
        {
            ErrorStringObject("No material to instantiate: the built-in Default-Diffuse.mat is not available", &owner);
            return nullptr;
        }
    }
    // A material already owned by this owner is returned as is, so repeated calls for one owner do
    // not keep cloning.
    if (material->m_OwnerInstanceID == owner.GetInstanceID())
        return material;

    auto* instance = new Material(kCreateObjectDefault);
    instance->SetName(material->GetName() + " (Instance)");
    instance->m_Shader = material->m_Shader;
    instance->m_OwnerInstanceID = owner.GetInstanceID();
    // The owner's copy draws in the same place of the render queue as the shared material.
    instance->m_RenderQueue = material->m_RenderQueue;
    // The runtime sheet is copied deeply when one exists; otherwise the copy builds its own on
    // first use.
    if (material->m_RuntimeProperties != nullptr)
        instance->m_RuntimeProperties = new Brisol::PropertySheet(*material->m_RuntimeProperties);
    instance->m_SavedProperties = material->m_SavedProperties;
    // The copy is linked to the shader directly, since BuildProperties is not called here.
    if (Shader* shader = instance->m_Shader)
        shader->AddMaterialUser(*instance, instance->m_ShaderUserNode);
    return instance;
}

void Material::RegisterClass()
{
    RegisterClassWithBase<Material>("Material", false);
}

Object* Material::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Material>(mode);
}
} // namespace Tavik

void ForceInclude_Material()
{
}

namespace
{
void InitializeMaterialModule()
{
    RegisterInitializeClassCallback(Tavik::Material::GetClassIDStatic(), &Tavik::Material::RegisterClass, nullptr,
                                    nullptr);
}

// Constructed during static initialization, this object registers InitializeMaterialModule under
// the name Material; that callback in turn registers the class's initializer.
const ModuleInitializerRegistration gMaterialModule("Material", &InitializeMaterialModule);
} // namespace
