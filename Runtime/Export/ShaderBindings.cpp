// The internal calls of TavikEngine.Shader: lookup by name, keywords, levels of detail, the global
// shader properties and the shader-wide values of one shader.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Keywords.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
// Global sheet 0, which every pass reads its global values from; made with the shader library.
Brisol::GlobalPropertySheet& GlobalShaderProperties()
{
    // InitBrisol runs before every lookup, so the sheet is asked for only after the library is set
    // up.
    Brisol::InitBrisol();
    return *Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
}

// The global texture stage of the name; a name without one is reported for the call and gives null.
Brisol::TexEnv* GlobalTextureStage(MonoString* propertyName, const char* call)
{
    // Both callers skip their change when this returns null, after the error is logged.
    Brisol::TexEnv* texEnv = GlobalShaderProperties().GetTexEnv(MonoStringToProperty(propertyName));
    if (texEnv == nullptr)
        DebugStringToFile(std::string(call) + ": no global texture named " + MonoStringToCpp(propertyName) +
                              "; nothing is changed",
                          0, kGraphicsBindingsFile, 0, kLogModeError);
    return texEnv;
}
} // namespace

void Shader_CUSTOM_ClearAll()
{
    Shader::ReloadAllShaders();
}

MonoObject* Shader_CUSTOM_Find(MonoString* name)
{
    // Without a script mapper the lookup yields null.
    const ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
        return nullptr;
    return ObjectToMonoObjectImpl(mapper->GetShader(MonoStringToCpp(name)));
}

MonoBoolean Shader_IsSupported(Reference<Shader> self)
{
    return self.GetReference()->IsSupported() ? 1 : 0;
}

void Shader_CUSTOM_EnableKeyword(MonoString* keyword)
{
    // The keyword is built from its name and then switched on or off for every shader;
    // DisableKeyword mirrors this.
    keywords::Enable(keywords::Create(MonoStringToCpp(keyword)));
}

void Shader_CUSTOM_DisableKeyword(MonoString* keyword)
{
    keywords::Disable(keywords::Create(MonoStringToCpp(keyword)));
}

int32_t Shader_Get_Custom_PropMaximumLOD(Reference<Shader> self)
{
    // The level of detail lives on the internal shader; the global limit below is a static of
    // Shader.
    return self.GetReference()->GetIntShader()->GetMaximumShaderLOD();
}

void Shader_Set_Custom_PropMaximumLOD(Reference<Shader> self, int32_t value)
{
    self.GetReference()->GetIntShader()->SetMaximumShaderLOD(value);
}

int32_t Shader_Get_Custom_PropGlobalMaximumLOD()
{
    return Shader::GetGlobalMaximumShaderLOD();
}

void Shader_Set_Custom_PropGlobalMaximumLOD(int32_t value)
{
    Shader::SetGLobalMaximumShaderLOD(value);
}

int32_t Shader_Get_Custom_PropRenderQueue(Reference<Shader> self)
{
    return self.GetReference()->GetIntShader()->GetRenderQueue();
}

void Shader_CUSTOM_SetGlobalColor(MonoString* propertyName, const ColorRGBAf& color)
{
    // The color is stored as a four-component vector in r, g, b, a order.
    GlobalShaderProperties().SetVector(MonoStringToProperty(propertyName), color.r, color.g, color.b, color.a);
}

void Shader_CUSTOM_SetGlobalFloat(MonoString* propertyName, float value)
{
    GlobalShaderProperties().SetFloat(MonoStringToProperty(propertyName), value);
}

// Unlike a material's texture, a global texture must exist.
void Shader_CUSTOM_SetGlobalTexture(MonoString* propertyName, Reference<Texture> tex)
{
    Texture* texture = tex.GetReference();
    GlobalShaderProperties().SetTexture(MonoStringToProperty(propertyName), texture);
}

void Shader_CUSTOM_SetGlobalMatrix(MonoString* propertyName, const Matrix4x4f& mat)
{
    GlobalShaderProperties().SetMatrix(MonoStringToProperty(propertyName), mat);
}

void Shader_CUSTOM_SetGlobalTexGenMode(MonoString* propertyName, int32_t mode)
{
    // The integer is cast straight to TexGenMode.
    if (Brisol::TexEnv* texEnv = GlobalTextureStage(propertyName, "SetGlobalTexGenMode"))
        texEnv->SetTexGen(static_cast<TexGenMode>(mode));
}

// The stage then reads its texture matrix from the global matrix property of that name.
void Shader_CUSTOM_SetGlobalTextureMatrixName(MonoString* propertyName, MonoString* matrixName)
{
    if (Brisol::TexEnv* texEnv = GlobalTextureStage(propertyName, "SetGlobalTextureMatrixName"))
        texEnv->SetMatrixName(MonoStringToProperty(matrixName).index);
}

void Shader_CUSTOM_SetStaticFloat(Reference<Shader> self, MonoString* propertyName, float value)
{
    // Shader-wide values are kept per shader and keyed by the property derived from the name.
    self.GetReference()->SetStaticFloat(MonoStringToProperty(propertyName), value);
}

float Shader_CUSTOM_GetStaticFloat(Reference<Shader> self, MonoString* propertyName)
{
    return self.GetReference()->GetStaticFloat(MonoStringToProperty(propertyName));
}

void Shader_CUSTOM_SetStaticColor(Reference<Shader> self, MonoString* propertyName, const ColorRGBAf& color)
{
    self.GetReference()->SetStaticColor(MonoStringToProperty(propertyName), color);
}

ColorRGBAf Shader_CUSTOM_GetStaticColor(Reference<Shader> self, MonoString* propertyName)
{
    return self.GetReference()->GetStaticColor(MonoStringToProperty(propertyName));
}

// A null or destroyed texture clears the shader-wide texture.
void Shader_CUSTOM_SetStaticTexture(Reference<Shader> self, MonoString* propertyName, Reference<Texture> texture)
{
    Shader* shader = self.GetReference();
    shader->SetStaticTexture(MonoStringToProperty(propertyName), texture.GetOptionalReference());
}

MonoObject* Shader_CUSTOM_GetStaticTexture(Reference<Shader> self, MonoString* propertyName)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetStaticTexture(MonoStringToProperty(propertyName)));
}

int32_t Shader_CUSTOM_PropertyToID(MonoString* name)
{
    // The same index MonoStringToProperty gives every other call, so an ID and its name select the
    // same property.
    return MonoStringToProperty(name).index;
}
