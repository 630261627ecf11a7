/*
 * Implements the script API's object operations by turning a managed System.Type or a class name
 * into either a native class ID or a script class, then asking the object model for matching
 * objects. In component lookups, engine-image classes that are not script classes are matched to a
 * native class by simple name; other classes are matched against the script class of each script
 * component that has a managed instance. Results go back as managed wrappers from
 * ObjectToMonoObjectImpl, packed into managed arrays when several match. Both destroy functions
 * send components through DelayedDestroyComponentCallback.
 */
#include "Runtime/Mono/MonoExportUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

namespace
{
const char* const kExportFile = "Runtime/Mono/MonoExportUtility";
constexpr int kComponentClassID = 2;

bool IsClassOrDerived(MonoClass* klass, MonoClass* wanted)
{
    // The false argument to mono_class_is_subclass_of leaves interfaces out, so only the class
    // itself and its subclasses match.
    return klass == wanted || mono_class_is_subclass_of(klass, wanted, false);
}

// Subclasses and implemented interfaces count.
bool IsClassDerivedOrImplementing(MonoClass* klass, MonoClass* wanted)
{
    return klass == wanted || mono_class_is_subclass_of(klass, wanted, true);
}

// The class a System.Type stands for when it is of the class kind; null otherwise.
MonoClass* ClassOfClassKind(MonoObject* type)
{
    if (type == nullptr)
        return nullptr;
    MonoType* runtimeType = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type));
    // Arrays, value types and generic instances have other type kinds and yield null, so component
    // lookups by such types find nothing.
    if (runtimeType == nullptr || mono_type_get_type(runtimeType) != MONO_TYPE_CLASS)
        return nullptr;
    return mono_type_get_class(runtimeType);
}

// A class of the engine assembly that is not the script base class or one of its subclasses: it is
// matched to a native class by its simple name.
bool IsEngineClass(MonoClass* klass)
{
    const MonoClassCache* cache = GetMonoClassCachePtr();
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // The class must come from the engine image, and without a class cache nothing counts; when
    // the common classes or the script base class are missing, every engine-image class counts as
    // an engine class.
    if (cache == nullptr || mono_class_get_image(klass) != cache->GetEngineImage())
        return false;
    return common == nullptr || common->monoBehaviour == nullptr || !IsClassOrDerived(klass, common->monoBehaviour);
}

MonoClass* ScriptClassOf(const Tavik::GameObject& gameObject, int index)
{
    // Only components whose native class derives from the script component class can carry a
    // script class.
    if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(index), kScriptComponentClassID))
        return nullptr;
    auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(index));
    // A script component without a managed instance yields null, so lookups by script class pass
    // over it.
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour->GetScriptClass() : nullptr;
}

// The first script component whose script class is the class, derives from it or implements it.
MonoObject* FirstScriptComponent(const Tavik::GameObject& gameObject, MonoClass* wanted)
{
    const int count = gameObject.GetComponentCount();
    for (int i = 0; i < count; ++i)
    {
        MonoClass* scriptClass = ScriptClassOf(gameObject, i);
        if (scriptClass != nullptr && IsClassDerivedOrImplementing(scriptClass, wanted))
            return ObjectToMonoObjectImpl(gameObject.GetComponentAtIndex(i));
    }
    return nullptr;
}

MonoObject* FirstNativeComponent(const Tavik::GameObject& gameObject, int classID)
{
    return ObjectToMonoObjectImpl(gameObject.QueryComponentImplementation(classID));
}

MonoArray* NewObjectArray(MonoClass* elementClass, const std::vector<MonoObject*>& objects)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, objects[i]);
    return array;
}

// A native script object of the script, belonging to no game object; the instance given becomes its
// managed instance (a new one is made for null).
MonoBehaviour& NewScriptObject(MonoScript& script, MonoObject* instance)
{
    auto* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(&script), instance);
    // ResetObject runs after SetScript, on an object already bound to the script and to the
    // instance.
    ResetObject(*behaviour);
    return *behaviour;
}
} // namespace

void DestroyObjectMono(PPtr<Object> object, float delay)
{
    Object* target = object;
    if (target == nullptr)
        return;
    if (target->IsDerivedFrom(kComponentClassID))
        CallDelayed(DelayedDestroyComponentCallback, object, delay, nullptr, 0.0f, nullptr,
                    kRunFixedFrameRate | kRunDynamicFrameRate);
    else
        DestroyObjectDelayed(target, delay);
}

void DestroyObjectMonoImmediate(PPtr<Object> object, bool)
{
    // This check comes before the object is resolved, so the error is logged even when the object
    // is already gone.
    if (GetDisableImmediateDestruction())
    {
        DebugStringToFile("Destroying object immediately is not permitted during physics trigger and contact "
                          "callbacks. You must use Destroy instead.",
                          0, kExportFile, __LINE__, kLogModeError, static_cast<Object*>(object));
        return;
    }
    Object* target = object;
    if (target == nullptr)
        return;
    if (target->IsDerivedFrom(kComponentClassID))
        DelayedDestroyComponentCallback(target, nullptr);
    else
        DestroyObject(target);
}

void DelayedDestroyComponentCallback(Object* component, void*)
{
    std::string error;
    auto& removed = *static_cast<Tavik::Component*>(component);
    // A refusal with an empty error message is silent; the component then stays and is not
    // destroyed.
    if (RemoveComponent(removed, &error))
        DestroyObject(component);
    else if (!error.empty())
        DebugStringToFile("Can't remove component.\n" + error, 0, kExportFile, __LINE__, kLogModeLog, component);
}

Tavik::GameObject* MonoCreateGameObject(MonoString* name)
{
    const std::string converted = name != nullptr ? MonoStringToCpp(name) : std::string("New Game Object");
    return CreateGameObject(converted, {"Transform"});
}

MonoObject* MonoAddComponent(Tavik::GameObject& gameObject, MonoString* className)
{
    std::string error;
    // On failure AddComponent fills error; that text is logged against the game object and the
    // caller gets null.
    Tavik::Component* component = AddComponent(gameObject, MonoStringToCpp(className), &error);
    if (component != nullptr)
        return ObjectToMonoObjectImpl(component);
    DebugStringToFile(error, 0, kExportFile, __LINE__, kLogModeLog, &gameObject);
    return nullptr;
}

MonoObject* CreateScriptableObject(MonoString* className)
{
    MonoBehaviour* created = CreateScriptableObject(MonoStringToCpp(className));
    return created != nullptr ? created->GetInstance() : nullptr;
}

void CreateEngineScriptableObject(MonoObject* object)
{
    // A nonzero instance ID means a native object already backs this managed object, so a second
    // one is never created.
    if (object == nullptr || GetManagedObjectFields(object).instanceID != 0)
        return;
    MonoClass* klass = mono_object_get_class(object);
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScript(klass) : nullptr;
    const char* refusal = nullptr;
    // Checks run in order and the first failure picks the message: no runtime script for the
    // class, then a script not derived from ScriptableObject (either kind), then a script whose
    // class did not compile.
    if (script == nullptr)
        refusal = "Instance of %s couldn't be created because there is no script with that name.";
    else if (script->GetScriptType() != MonoScript::kScriptTypeScriptableObjectDerived &&
             script->GetScriptType() != MonoScript::kScriptTypeEditorScriptableObjectDerived)
        refusal = "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
    else if (script->GetClass() == nullptr)
        refusal = "Instance of %s couldn't be created. All script needs to successfully compile first!";
    if (refusal != nullptr)
    {
        DebugStringToFile(Format(refusal, mono_class_get_name(klass)), 0, kExportFile, __LINE__, kLogModeError);
        return;
    }
    // The managed object under construction becomes the instance of the new native object, so no
    // fresh managed instance is made.
    NewScriptObject(*script, object);
}

MonoArray* FindObjectsOfType(MonoObject* type, FindMode mode)
{
    MonoClass* wanted = mono_reflection_type_get_class(type);
    if (wanted == nullptr)
        return nullptr;
    const int classID = GetClassIDFromMonoClass(wanted);
    if (classID == -1)
    {
        DebugStringToFile(std::string("FindAllObjectsOfType: The type has to be derived from Object. Type is ") +
                              mono_class_get_name(wanted) + ".",
                          0, kExportFile, __LINE__, kLogModeError);
        return nullptr;
    }
    std::vector<int32_t> instanceIDs;
    // Collects the instance IDs of every object derived from that native class; the loop below
    // filters them and drops IDs that no longer resolve to an object.
    Object::FindAllDerivedObjects(classID, &instanceIDs);
    std::vector<MonoObject*> found;
    for (const int32_t instanceID : instanceIDs)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // The whole flag value is compared, so only objects whose hide flags equal
        // kHideFlagKeepAcrossLevelLoad exactly are left out, and kFindAnything keeps even those.
        if (mode != kFindAnything && object->GetHideFlags() == Object::kHideFlagKeepAcrossLevelLoad)
            continue;
        // Active-scene mode also needs IsActiveSceneObject, which leaves out persistent objects
        // and inactive game objects and components.
        if (mode == kFindActiveSceneObjects && !IsActiveSceneObject(*object))
            continue;
        MonoObject* managed = ObjectToMonoObjectImpl(object);
        if (managed == nullptr)
            continue;
        // For script components the native class test is not enough: the class of their managed
        // instance must also be the type, derive from it or implement it.
        if (object->IsDerivedFrom(kScriptComponentClassID) &&
            !IsClassDerivedOrImplementing(mono_object_get_class(managed), wanted))
            continue;
        found.push_back(managed);
    }
    // The array is typed by the requested class and is empty, not null, when nothing matched.
    return NewObjectArray(wanted, found);
}

MonoObject* MonoGetComponentImplementation(Tavik::GameObject& gameObject, MonoObject* type, bool)
{
    MonoClass* wanted = ClassOfClassKind(type);
    if (wanted == nullptr)
        return nullptr;
    // Engine classes go through the native class table, found by the class's simple name with its
    // namespace ignored; a name with no class ID gives null.
    if (IsEngineClass(wanted))
    {
        const int classID = Object::StringToClassID(mono_class_get_name(wanted));
        return classID != -1 ? FirstNativeComponent(gameObject, classID) : nullptr;
    }
    return FirstScriptComponent(gameObject, wanted);
}

MonoObject* MonoGetComponentImplementation(Tavik::GameObject& gameObject, const std::string& className)
{
    const int classID = Object::StringToClassID(className);
    // A native class name that is not a component class falls through to the script lookup by
    // class name.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, kComponentClassID))
        return FirstNativeComponent(gameObject, classID);
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScript(className) : nullptr;
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    return FirstScriptComponent(gameObject, script->GetClass());
}

MonoArray* MonoGetComponentsImplementation(Tavik::GameObject& gameObject, MonoObject* type)
{
    MonoClass* wanted = ClassOfClassKind(type);
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (wanted == nullptr || common == nullptr || common->component == nullptr)
        return nullptr;
    std::vector<MonoObject*> found;
    if (IsEngineClass(wanted))
    {
        const int classID = Object::StringToClassID(mono_class_get_name(wanted));
        // An engine class whose name has no native class ID gives an empty array, because the loop
        // condition fails before the first component.
        for (int i = 0; classID != -1 && i < gameObject.GetComponentCount(); ++i)
            if (Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), classID))
                if (MonoObject* managed = ObjectToMonoObjectImpl(gameObject.GetComponentAtIndex(i)))
                    found.push_back(managed);
    }
    else
    {
        const int count = gameObject.GetComponentCount();
        for (int i = 0; i < count; ++i)
        {
            MonoClass* scriptClass = ScriptClassOf(gameObject, i);
            if (scriptClass != nullptr && IsClassDerivedOrImplementing(scriptClass, wanted))
                found.push_back(ObjectToMonoObjectImpl(gameObject.GetComponentAtIndex(i)));
        }
    }
    return NewObjectArray(common->component, found);
}

MonoObject* GetMonoBuiltinResource(MonoObject* type, MonoString* name, int hideFlags)
{
    MonoClass* wanted = mono_reflection_type_get_class(type);
    if (wanted == nullptr)
        return nullptr;
    const int classID = GetClassIDFromMonoClass(wanted);
    if (classID == -1)
        return nullptr;
    Object* resource = GetBuiltinResourceManager().GetResource(classID, MonoStringToCpp(name), hideFlags);
    MonoObject* managed = ObjectToMonoObjectImpl(resource);
    // The check uses IsClassOrDerived, so a type that is only an interface of the resource's class
    // gives null.
    if (managed == nullptr || !IsClassOrDerived(mono_object_get_class(managed), wanted))
        return nullptr;
    return managed;
}

bool CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    // Null references read as instance ID 0 and go through the same lookup as any other ID.
    const int leftID = left != nullptr ? GetManagedObjectFields(left).instanceID : 0;
    const int rightID = right != nullptr ? GetManagedObjectFields(right).instanceID : 0;
    const bool leftNull = static_cast<Object*>(PPtr<Object>::FromInstanceID(leftID)) == nullptr;
    const bool rightNull = static_cast<Object*>(PPtr<Object>::FromInstanceID(rightID)) == nullptr;
    // Example: a wrapper of a destroyed object compared with null gives true, since both sides
    // resolve to no object; two live wrappers are equal only when their IDs match.
    if (leftNull || rightNull)
        return leftNull && rightNull;
    return leftID == rightID;
}
