/*
 * Connects the script pass library to managed scripts by handing it a table of four callbacks when
 * the module initializes. SetupScript fills the first two instance fields of the script object's
 * class with the material being rendered and, when asked, the current renderer. Each of these is
 * stored only when the field's type accepts it. HasMethod and CallMethod look methods up through
 * the behaviour's MonoScript, and CallMethod converts the managed return value to bool.
 */
#include "External/brisol/Library/ScriptPass.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Shaders/Material.h"

#include <array>
#include <vector>

// Serves script passes: their script objects are scriptable objects made by class name, whose first
// two fields receive the material being rendered and the renderer being drawn.
namespace
{
using ScriptFields = std::array<MonoClassField*, 2>;

// The first two instance fields after the engine object's own, base classes first.
ScriptFields FirstScriptFields(MonoClass* klass)
{
    // Collects the class chain up to, but not including, the engine Object class, then walks it
    // from the base end so base-class fields come first, skipping statics. Example: a base class
    // with one field and a derived class with two give the base field, then the derived class's
    // first field.
    const CommonMonoClasses* common = GetCommonMonoClasses();
    MonoClass* engineObject = common != nullptr ? common->object : nullptr;
    std::vector<MonoClass*> chain;
    for (; klass != nullptr && klass != engineObject; klass = mono_class_get_parent(klass))
        chain.push_back(klass);
    ScriptFields fields{};
    size_t found = 0;
    for (auto it = chain.rbegin(); it != chain.rend() && found < fields.size(); ++it)
    {
        void* iterator = nullptr;
        while (found < fields.size())
        {
            MonoClassField* field = mono_class_get_fields(*it, &iterator);
            if (field == nullptr)
                break;
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
                fields[found++] = field;
        }
    }
    return fields;
}

// Stores the object's wrapper (or null) only in a field whose type takes the managed class of that
// native class: anything else would write a reference over a value or a foreign type.
void AssignIfTaken(MonoObject* instance, MonoClassField* field, int classID, Object* value)
{
    const MonoClassCache* cache = GetMonoClassCachePtr();
    // Rejects a missing field, a missing cache and class IDs beyond the cache's table before the
    // lookup.
    if (field == nullptr || cache == nullptr || classID >= cache->GetClassTableSize())
        return;
    MonoClass* managedClass = cache->ClassIDToMonoClass(classID);
    MonoType* fieldType = mono_field_get_type(field);
    if (managedClass == nullptr || !mono_type_is_reference(fieldType))
        return;
    // Example: a field whose type is the managed material class, or a base class of it, accepts
    // the material. An int or string field is left untouched.
    if (!mono_class_is_assignable_from(mono_class_from_mono_type(fieldType), managedClass))
        return;
    mono_field_set_value(instance, field, ObjectToMonoObjectImpl(value));
}

Object* CreateScript(const std::string& className)
{
    return CreateScriptableObject(className);
}

bool SetupScript(Object& script, bool withRenderer)
{
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&script);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    // Without a MonoBehaviour that has a managed instance, no field is set and the setup reports
    // failure.
    if (instance == nullptr)
        return false;
    Tavik::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShader = 0;
    int pass = 0;
    Tavik::Material::GetCurrentState(material, shader, subShader, pass);
    Object* renderer = nullptr;
    // Only a renderer of type 0 is cast to Renderer. For any other renderer, or when withRenderer
    // is false, the renderer field receives null.
    if (BaseRenderer* drawn = withRenderer ? renderqueue::GetCurrentRenderer() : nullptr)
        if (drawn->GetRendererType() == 0)
            renderer = dynamic_cast<Renderer*>(drawn);
    const ScriptFields fields = FirstScriptFields(mono_object_get_class(instance));
    AssignIfTaken(instance, fields[0], Tavik::Material::GetClassIDStatic(), material);
    AssignIfTaken(instance, fields[1], Renderer::GetClassIDStatic(), renderer);
    return true;
}

MonoMethod* FindScriptMethod(Object& script, const char* method)
{
    const auto* behaviour = dynamic_cast<MonoBehaviour*>(&script);
    const MonoScript* asset = behaviour != nullptr ? behaviour->GetScript() : nullptr;
    return asset != nullptr ? asset->FindMethod(method) : nullptr;
}

bool HasMethod(Object& script, const char* method)
{
    return FindScriptMethod(script, method) != nullptr;
}

bool CallMethod(Object& script, const char* method)
{
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&script);
    if (behaviour == nullptr)
        return false;
    // Calls the method found through the script asset on the behaviour's instance and converts the
    // managed return value to bool.
    return MonoObjectToBool(
        CallMethodChecked(nullptr, behaviour->GetInstance(), FindScriptMethod(script, method), nullptr, behaviour));
}

// The four callbacks are listed in the member order of Brisol::ScriptPassHost.
const Brisol::ScriptPassHost kScriptPassHost = {&CreateScript, &SetupScript, &HasMethod, &CallMethod};

void InitializeScriptPassHostModule()
{
    Brisol::SetScriptPassHost(&kScriptPassHost);
}

const ModuleInitializerRegistration gScriptPassHostModule("ScriptPassHost", &InitializeScriptPassHostModule);
} // namespace
