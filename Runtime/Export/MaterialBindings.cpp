// The internal calls of TavikEngine.Material: its shader, its property values by name, passes for
// immediate drawing, and the materials scripts create.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Export/GraphicsBindingUtility.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <algorithm>

namespace
{
// The material's run-time sheet, built first when it has none.
Brisol::PropertySheet& RuntimeSheet(Tavik::Material& material)
{
    return material.GetOrBuildProperties();
}
} // namespace

MonoObject* Material_GetShader(Reference<Tavik::Material> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetShader());
}

// A null or destroyed shader clears the material's shader.
void Material_SetShader(Reference<Tavik::Material> self, Reference<Shader> value)
{
    Tavik::Material* material = self.GetReference();
    material->SetShader(value.GetOptionalReference());
}

void Material_CUSTOM_SetColor(Reference<Tavik::Material> self, MonoString* propertyName, const ColorRGBAf& color)
{
    // Every call converts the property name again with MonoStringToProperty; nothing is cached
    // here.
    self.GetReference()->SetColor(MonoStringToProperty(propertyName), color);
}

ColorRGBAf Material_CUSTOM_GetColor(Reference<Tavik::Material> self, MonoString* propertyName)
{
    return self.GetReference()->GetColor(MonoStringToProperty(propertyName));
}

// A null or destroyed texture clears the property.
void Material_CUSTOM_SetTexture(Reference<Tavik::Material> self, MonoString* propertyName, Reference<Texture> texture)
{
    Tavik::Material* material = self.GetReference();
    material->SetTexture(MonoStringToProperty(propertyName), texture.GetOptionalReference());
}

MonoObject* Material_CUSTOM_GetTexture(Reference<Tavik::Material> self, MonoString* propertyName)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetTexture(MonoStringToProperty(propertyName)));
}

void Material_CUSTOM_Internal_GetTextureOffset(Reference<Tavik::Material> mat, MonoString* name, Vector2f& output)
{
    // The result goes to the caller's out parameter instead of being returned; the scale getter
    // below works the same way.
    output = mat.GetReference()->GetTextureOffset(MonoStringToProperty(name));
}

void Material_CUSTOM_Internal_GetTextureScale(Reference<Tavik::Material> mat, MonoString* name, Vector2f& output)
{
    output = mat.GetReference()->GetTextureScale(MonoStringToProperty(name));
}

void Material_CUSTOM_SetTextureOffset(Reference<Tavik::Material> self, MonoString* propertyName, const Vector2f& offset)
{
    self.GetReference()->SetTextureOffset(MonoStringToProperty(propertyName), offset);
}

void Material_CUSTOM_SetTextureScale(Reference<Tavik::Material> self, MonoString* propertyName, const Vector2f& scale)
{
    self.GetReference()->SetTextureScale(MonoStringToProperty(propertyName), scale);
}

void Material_CUSTOM_SetMatrix(Reference<Tavik::Material> self, MonoString* propertyName, const Matrix4x4f& matrix)
{
    self.GetReference()->SetMatrix(MonoStringToProperty(propertyName), matrix);
}

Matrix4x4f Material_CUSTOM_GetMatrix(Reference<Tavik::Material> self, MonoString* propertyName)
{
    return self.GetReference()->GetMatrix(MonoStringToProperty(propertyName));
}

void Material_CUSTOM_SetFloat(Reference<Tavik::Material> self, MonoString* propertyName, float value)
{
    self.GetReference()->SetFloat(MonoStringToProperty(propertyName), value);
}

float Material_CUSTOM_GetFloat(Reference<Tavik::Material> self, MonoString* propertyName)
{
    return self.GetReference()->GetFloat(MonoStringToProperty(propertyName));
}

MonoBoolean Material_CUSTOM_HasProperty(Reference<Tavik::Material> self, MonoString* propertyName)
{
    return self.GetReference()->HasProperty(MonoStringToProperty(propertyName)) ? 1 : 0;
}

// Without searchFallbacks only the first subshader's tags count.
MonoString* Material_CUSTOM_GetTag(Reference<Tavik::Material> self, MonoString* tag, MonoBoolean searchFallbacks,
                                   MonoString* defaultValue)
{
    const Tavik::Material* material = self.GetReference();
    const std::string defaultText = MonoStringToCpp(defaultValue);
    return MonoStringNew(material->GetTag(MonoStringToCpp(tag), searchFallbacks == 0, defaultText));
}

// Floats and vectors of the receiver become start's blended towards end's.
void Material_CUSTOM_Lerp(Reference<Tavik::Material> self, Reference<Tavik::Material> start,
                          Reference<Tavik::Material> end, float t)
{
    Tavik::Material* from = start.GetReference();
    Tavik::Material* to = end.GetReference();
    Tavik::Material* material = self.GetReference();
    // RuntimeSheet may build a sheet, so even the two source materials can change here.
    const Brisol::PropertySheet& fromSheet = RuntimeSheet(*from);
    const Brisol::PropertySheet& toSheet = RuntimeSheet(*to);
    Brisol::PropertySheet& sheet = RuntimeSheet(*material);
    // t is clamped first: 1.5 blends as 1 and gives end's values, and -0.2 gives start's values.
    sheet.LerpProperties(fromSheet, toSheet, std::clamp(t, 0.0F, 1.0F));
}

int32_t Material_GetPassCount(Reference<Tavik::Material> self)
{
    return self.GetReference()->GetPassCount();
}

// The material's colour becomes the fixed-function colour before the pass applies.
MonoBoolean Material_CUSTOM_SetPass(Reference<Tavik::Material> self, int32_t pass)
{
    Tavik::Material* material = self.GetReference();
    HandlePassSetup(pass, *material);
    // The result of SetPass reaches the managed side as 1 or 0.
    return material->SetPass(pass) ? 1 : 0;
}

int32_t Material_GetRenderQueue(Reference<Tavik::Material> self)
{
    return self.GetReference()->GetRenderQueue();
}

// A queue set here stays when the shader changes.
void Material_SetRenderQueue(Reference<Tavik::Material> self, int32_t value)
{
    self.GetReference()->SetCustomRenderQueue(value);
}

void Material_CUSTOM_Internal_CreateWithString(MonoObject* mono, MonoString* contents)
{
    // The managed object is taken first, and SetWrappedPtr then ties the new material to it.
    CreationReceiver(mono);
    const MonoUtf8 text = MonoStringToUtf8(contents);
    // A null contents string gives an empty source text.
    Tavik::Material* material = Tavik::Material::CreateMaterial(text != nullptr ? text.get() : "", 0);
    SetWrappedPtr(mono, material);
}

void Material_CUSTOM_Internal_CreateWithShader(MonoObject* mono, Reference<Shader> shader)
{
    CreationReceiver(mono);
    // Builds the material from the shader alone.
    Tavik::Material* material = Tavik::Material::CreateMaterial(*shader.GetReference(), 0);
    SetWrappedPtr(mono, material);
}

void Material_CUSTOM_Internal_CreateWithMaterial(MonoObject* mono, Reference<Tavik::Material> source)
{
    CreationReceiver(mono);
    // Builds the material from another material.
    Tavik::Material* material = Tavik::Material::CreateMaterial(*source.GetReference(), 0);
    SetWrappedPtr(mono, material);
}

// The receiver's run-time values become a copy of the source's; its saved values stay.
void Material_CUSTOM_CopyPropertiesFromMaterial(Reference<Tavik::Material> self, Reference<Tavik::Material> mat)
{
    Tavik::Material* material = self.GetReference();
    Tavik::Material* source = mat.GetReference();
    // Reading the source through RuntimeSheet builds its sheet if it has none.
    material->CopyRuntimePropertiesFrom(RuntimeSheet(*source));
}
