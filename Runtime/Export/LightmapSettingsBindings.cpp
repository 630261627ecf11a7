// The internal calls of LightmapSettings: the scene's lightmap list as managed LightmapData records.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <string>
#include <vector>

namespace
{
// The managed record and its one field, looked up by name in the engine assembly.
struct LightmapDataMono
{
    // Used both to create each record and as the element class of the returned array.
    MonoClass* klass;
    // The record's texture reference, read and written directly with mono_field_get_value and
    // mono_field_set_value.
    MonoClassField* lightmap;
};

LightmapDataMono GetLightmapDataClass()
{
    // The lookup runs again on every call and nothing is cached. Only the field is checked,
    // because it is null whenever the image or the class is missing.
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "TavikEngine", "LightmapData") : nullptr;
    MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, "m_Lightmap") : nullptr;
    if (field == nullptr)
        RaiseMonoException("The LightmapData class is not loaded.");
    return {klass, field};
}

MonoObject* LightmapDataToMono(const LightmapDataMono& mono, const LightmapData& data)
{
    // Each lightmap gets a fresh managed record.
    MonoObject* record = mono_object_new(mono_domain_get(), mono.klass);
    MonoObject* texture = ObjectToMonoObjectImpl(static_cast<Texture2D*>(data.m_Lightmap));
    mono_field_set_value(record, mono.lightmap, texture);
    return record;
}

// A null record has no texture field to read: refused like a null engine object.
LightmapData LightmapDataToCpp(const LightmapDataMono& mono, MonoObject* record)
{
    if (record == nullptr)
        RaiseNullException(std::string());
    MonoObject* texture = nullptr;
    // Copies the reference held in the record's field into texture.
    mono_field_get_value(record, mono.lightmap, &texture);
    LightmapData data;
    // The lookup is optional, so a record with no texture is accepted.
    data.m_Lightmap = PPtr<Texture2D>(Reference<Texture2D>(texture).GetOptionalReference());
    return data;
}
} // namespace

MonoArray* LightmapSettings_Get_Custom_PropLightmaps()
{
    const LightmapDataMono mono = GetLightmapDataClass();
    const LightmapSettings* settings = GetLightmapSettings();
    static const std::vector<LightmapData> kNone;
    // Without lightmap settings, the shared empty list is used and an empty array of records comes
    // back.
    const std::vector<LightmapData>& lightmaps = settings != nullptr ? settings->GetLightmaps() : kNone;
    MonoArray* array = mono_array_new(mono_domain_get(), mono.klass, lightmaps.size());
    for (size_t i = 0; i < lightmaps.size(); ++i)
        mono_array_setref(array, i, LightmapDataToMono(mono, lightmaps[i]));
    return array;
}

void LightmapSettings_Set_Custom_PropLightmaps(MonoArray* value)
{
    if (value == nullptr)
        RaiseNullException(std::string());
    const LightmapDataMono mono = GetLightmapDataClass();
    const size_t count = mono_array_length(value);
    // All records are converted into a local list first, and the settings receive it in one
    // SetLightmaps call.
    std::vector<LightmapData> lightmaps(count);
    for (size_t i = 0; i < count; ++i)
        lightmaps[i] = LightmapDataToCpp(mono, mono_array_get(value, MonoObject*, i));
    // Without lightmap settings the converted list is discarded.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(lightmaps);
}
