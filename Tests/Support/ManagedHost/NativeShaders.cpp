// TavikTests.NativeShaders: shaders listed by name as mainData's script mapper lists them, and what
// the shader and material calls leave in the global shader properties and in property blocks.
#include "Tests/Support/ManagedHost/NativeShaders.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/MonoMaterialPropertyBlock.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
ScriptMapper& InstalledScriptMapper()
{
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        return *mapper;
    auto* mapper = new ScriptMapper(kCreateObjectDefault);
    GetManagerContext().m_Managers[ManagerContext::kScriptMapper] = mapper;
    return *mapper;
}

Brisol::GlobalPropertySheet& GlobalSheet()
{
    Brisol::InitBrisol();
    return *Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
}

Brisol::FastPropertyName Name(MonoString* name)
{
    return Brisol::FastPropertyName(MonoStringToCpp(name).c_str());
}

// A new shader parsed from the text, listed under the name given, as a data folder's script mapper
// lists a shader that this device cannot run under its own name.
MonoObject* NativeShaders_AddShaderNamed(MonoString* text, MonoString* name)
{
    auto* shader = new Shader(kCreateObjectDefault);
    shader->SetScript(MonoStringToCpp(text));
    ScriptMapper::ShaderMap& shaders = InstalledScriptMapper().GetShaders();
    shaders.GetObjectToNameForEditing().emplace(PPtr<Shader>(shader),
                                               name != nullptr ? MonoStringToCpp(name) : shader->GetName());
    shaders.Rebuild();
    return ObjectToMonoObjectImpl(shader);
}

// A new shader parsed from the text, listed under the name it declares.
MonoObject* NativeShaders_AddShader(MonoString* text)
{
    return NativeShaders_AddShaderNamed(text, nullptr);
}

Vector4f NativeShaders_GlobalVector(MonoString* name)
{
    return GlobalSheet().GetVector(Name(name));
}

float NativeShaders_GlobalFloat(MonoString* name)
{
    return GlobalSheet().GetFloat(Name(name));
}

MonoBoolean NativeShaders_HasGlobalMatrix(MonoString* name)
{
    return GlobalSheet().FindMatrix(Name(name)) != nullptr;
}

// A global texture property with no texture bound, as render textures and lightmaps make them.
void NativeShaders_AddGlobalTextureProperty(MonoString* name)
{
    GlobalSheet().SetTexture(Name(name), nullptr);
}

// Tex-gen mode, matrix-property id, identity flag (1/0) and change count of the global texture
// property; all -1 when the sheet has none.
void NativeShaders_GlobalTexEnv(MonoString* name, int32_t* texGen, int32_t* matrixName, int32_t* identity,
                                int32_t* changeCount)
{
    const Brisol::TexEnv* texEnv = GlobalSheet().GetTexEnv(Name(name));
    *texGen = texEnv != nullptr ? texEnv->GetTexGen() : -1;
    *matrixName = texEnv != nullptr ? texEnv->GetMatrixName() : -1;
    *identity = texEnv != nullptr ? (texEnv->IsIdentity() ? 1 : 0) : -1;
    *changeCount = texEnv != nullptr ? texEnv->GetChangeCount() : -1;
}
// The instance ID of the texture bound to the global texture property; 0 when none, -1 without a stage.
int32_t NativeShaders_GlobalTextureID(MonoString* name)
{
    const Brisol::TexEnv* texEnv = GlobalSheet().GetTexEnv(Name(name));
    return texEnv != nullptr ? texEnv->GetTextureInstanceID() : -1;
}

// The same for the material's run-time values, which draws read.
int32_t NativeShaders_MaterialTextureID(MonoObject* material, MonoString* name)
{
    auto* target = static_cast<Tavik::Material*>(GetManagedObjectFields(material).nativeObject);
    const Brisol::TexEnv* texEnv = target->GetOrBuildProperties().GetTexEnv(Name(name));
    return texEnv != nullptr ? texEnv->GetTextureInstanceID() : -1;
}

MonoBoolean NativeShaders_IsKeywordEnabled(MonoString* keyword)
{
    return keywords::GetCurrentKeywords()->test(keywords::Create(MonoStringToCpp(keyword)));
}

// Bytes in use and the reference count of a managed property block's native block.
int32_t NativeShaders_BlockUsedSize(MonoObject* block)
{
    return GetMonoMaterialPropertyBlock(block)->block.GetUsedSize();
}

int32_t NativeShaders_BlockReferenceCount(MonoObject* block)
{
    return GetMonoMaterialPropertyBlock(block)->referenceCount;
}

// Writes the block's records into the material's run-time values, as a draw with the block does.
void NativeShaders_ApplyBlock(MonoObject* block, MonoObject* material)
{
    auto* target = static_cast<Tavik::Material*>(GetManagedObjectFields(material).nativeObject);
    GetMonoMaterialPropertyBlock(block)->block.ApplyToMaterial(target);
}
} // namespace

void RegisterNativeShaders()
{
    mono_add_internal_call("TavikTests.NativeShaders::AddShader", reinterpret_cast<const void*>(&NativeShaders_AddShader));
    mono_add_internal_call("TavikTests.NativeShaders::AddShaderNamed",
                           reinterpret_cast<const void*>(&NativeShaders_AddShaderNamed));
    mono_add_internal_call("TavikTests.NativeShaders::GlobalVector",
                           reinterpret_cast<const void*>(&NativeShaders_GlobalVector));
    mono_add_internal_call("TavikTests.NativeShaders::GlobalFloat",
                           reinterpret_cast<const void*>(&NativeShaders_GlobalFloat));
    mono_add_internal_call("TavikTests.NativeShaders::HasGlobalMatrix",
                           reinterpret_cast<const void*>(&NativeShaders_HasGlobalMatrix));
    mono_add_internal_call("TavikTests.NativeShaders::AddGlobalTextureProperty",
                           reinterpret_cast<const void*>(&NativeShaders_AddGlobalTextureProperty));
    mono_add_internal_call("TavikTests.NativeShaders::GlobalTexEnv",
                           reinterpret_cast<const void*>(&NativeShaders_GlobalTexEnv));
    mono_add_internal_call("TavikTests.NativeShaders::GlobalTextureID",
                           reinterpret_cast<const void*>(&NativeShaders_GlobalTextureID));
    mono_add_internal_call("TavikTests.NativeShaders::MaterialTextureID",
                           reinterpret_cast<const void*>(&NativeShaders_MaterialTextureID));
    mono_add_internal_call("TavikTests.NativeShaders::IsKeywordEnabled",
                           reinterpret_cast<const void*>(&NativeShaders_IsKeywordEnabled));
    mono_add_internal_call("TavikTests.NativeShaders::BlockUsedSize",
                           reinterpret_cast<const void*>(&NativeShaders_BlockUsedSize));
    mono_add_internal_call("TavikTests.NativeShaders::BlockReferenceCount",
                           reinterpret_cast<const void*>(&NativeShaders_BlockReferenceCount));
    mono_add_internal_call("TavikTests.NativeShaders::ApplyBlock", reinterpret_cast<const void*>(&NativeShaders_ApplyBlock));
}
