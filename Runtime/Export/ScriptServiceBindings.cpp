// The internal calls of invokes, messages by name to game objects, and the creation, lookup,
// destruction and comparison of engine objects.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/MonoInvokes.h"
#include "Runtime/Mono/MonoMessageSends.h"
#include "Runtime/Mono/MonoExceptions.h"

namespace
{
// A detached component raises a managed exception instead of handing a null game object on; every
// Component_ message and lookup call goes through this so it acts on the owning game object.
Tavik::GameObject& AttachedGameObject(Reference<Tavik::Component> component)
{
    Tavik::GameObject* gameObject = component.GetReference()->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseMonoException("The component is not attached to any game object!");
    return *gameObject;
}

// The object a managed reference names; null for a null reference.
PPtr<Object> Named(MonoObject* object)
{
    // The instance ID comes from the managed object's fields, not from a native pointer; a null
    // reference gives ID 0.
    return PPtr<Object>::FromInstanceID(object != nullptr ? GetManagedObjectFields(object).instanceID : 0);
}
} // namespace

// Invoke and InvokeRepeating share InvokeDelayed; Invoke passes a repeat rate of 0.0 where
// InvokeRepeating passes the caller's rate.
void MonoBehaviour_CUSTOM_Invoke(Reference<MonoBehaviour> self, MonoString* methodName, float time)
{
    InvokeDelayed(*self.GetReference(), methodName, time, 0.0f);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(Reference<MonoBehaviour> self, MonoString* methodName,
                                                        float time, float repeatRate)
{
    InvokeDelayed(*self.GetReference(), methodName, time, repeatRate);
}

void MonoBehaviour_CUSTOM_CancelInvoke(Reference<MonoBehaviour> self, MonoString* methodName)
{
    // The overload with a name cancels that method; Internal_CancelInvokeAll uses the one without.
    CancelInvoke(*self.GetReference(), methodName);
}

void MonoBehaviour_CUSTOM_Internal_CancelInvokeAll(Reference<MonoBehaviour> self)
{
    CancelInvoke(*self.GetReference());
}

MonoBoolean MonoBehaviour_CUSTOM_IsInvoking(Reference<MonoBehaviour> self, MonoString* methodName)
{
    // Same split as CancelInvoke: by name here, all invokes in Internal_IsInvokingAll.
    return IsInvoking(*self.GetReference(), methodName);
}

MonoBoolean MonoBehaviour_CUSTOM_Internal_IsInvokingAll(Reference<MonoBehaviour> self)
{
    return IsInvoking(*self.GetReference());
}

void GameObject_CUSTOM_SendMessage(Reference<Tavik::GameObject> self, MonoString* methodName,
                                                 MonoObject* value, int32_t options)
{
    // The options are passed on unchanged; the Component_ versions below do the same on the
    // attached game object.
    SendMonoMessage(*self.GetReference(), methodName, value, options);
}

void GameObject_CUSTOM_SendMessageUpwards(Reference<Tavik::GameObject> self, MonoString* methodName,
                                                        MonoObject* value, int32_t options)
{
    SendMonoMessageUpwards(*self.GetReference(), methodName, value, options);
}

void GameObject_CUSTOM_BroadcastMessage(Reference<Tavik::GameObject> self, MonoString* methodName,
                                                      MonoObject* value, int32_t options)
{
    BroadcastMonoMessage(*self.GetReference(), methodName, value, options);
}

void Component_CUSTOM_SendMessage(Reference<Tavik::Component> self, MonoString* methodName,
                                                MonoObject* value, int32_t options)
{
    SendMonoMessage(AttachedGameObject(self), methodName, value, options);
}

void Component_CUSTOM_SendMessageUpwards(Reference<Tavik::Component> self, MonoString* methodName,
                                                       MonoObject* value, int32_t options)
{
    SendMonoMessageUpwards(AttachedGameObject(self), methodName, value, options);
}

void Component_CUSTOM_BroadcastMessage(Reference<Tavik::Component> self, MonoString* methodName,
                                                     MonoObject* value, int32_t options)
{
    BroadcastMonoMessage(AttachedGameObject(self), methodName, value, options);
}

void GameObject_CUSTOM_Internal_CreateGameObject(MonoObject* mono, MonoString* name)
{
    // The receiver is set up before the native object exists; only a non-null result is bound, so
    // a failed creation leaves the managed object without one.
    CreationReceiver(mono);
    Tavik::GameObject* gameObject = MonoCreateGameObject(name);
    if (gameObject != nullptr)
        SetWrappedPtr(mono, gameObject);
}

MonoObject* GameObject_CUSTOM_AddComponent(Reference<Tavik::GameObject> self, MonoString* className)
{
    return MonoAddComponent(*self.GetReference(), className);
}

MonoObject* GameObject_CUSTOM_GetComponent(Reference<Tavik::GameObject> self, MonoObject* type)
{
    // Lookup by managed type; GetComponentByName converts the name to a C++ string for the other
    // overload.
    return MonoGetComponentImplementation(*self.GetReference(), type, false);
}

MonoObject* GameObject_CUSTOM_GetComponentByName(Reference<Tavik::GameObject> self, MonoString* type)
{
    return MonoGetComponentImplementation(*self.GetReference(), MonoStringToCpp(type));
}

MonoArray* GameObject_CUSTOM_GetComponents(Reference<Tavik::GameObject> self, MonoObject* type)
{
    // Returns every match as an array, where GetComponent returns one.
    return MonoGetComponentsImplementation(*self.GetReference(), type);
}

MonoObject* Component_CUSTOM_GetComponent(Reference<Tavik::Component> self, MonoObject* type)
{
    return MonoGetComponentImplementation(AttachedGameObject(self), type, false);
}

MonoArray* Component_CUSTOM_GetComponents(Reference<Tavik::Component> self, MonoObject* type)
{
    return MonoGetComponentsImplementation(AttachedGameObject(self), type);
}

void Object_CUSTOM_Destroy(MonoObject* obj, float t)
{
    // Destroy and DestroyObject both schedule the destruction after t; a null reference names
    // instance ID 0.
    DestroyObjectMono(Named(obj), t);
}

void Object_CUSTOM_DestroyObject(MonoObject* obj, float t)
{
    DestroyObjectMono(Named(obj), t);
}

void Object_CUSTOM_DestroyImmediate(MonoObject* obj, MonoBoolean allowDestroyingAssets)
{
    // The managed flag is turned into a bool for the immediate path.
    DestroyObjectMonoImmediate(Named(obj), allowDestroyingAssets != 0);
}

MonoArray* Object_CUSTOM_FindObjectsOfType(MonoObject* type)
{
    // The find calls differ only in scope: active scene objects, assets, or anything.
    return FindObjectsOfType(type, kFindActiveSceneObjects);
}

MonoArray* Object_CUSTOM_FindSceneObjectsOfType(MonoObject* type)
{
    return FindObjectsOfType(type, kFindActiveSceneObjects);
}

MonoArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(MonoObject* type)
{
    return FindObjectsOfType(type, kFindAssets);
}

MonoArray* Object_CUSTOM_FindObjectsOfTypeAll(MonoObject* type)
{
    return FindObjectsOfType(type, kFindAnything);
}

MonoBoolean Object_CUSTOM_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    return CompareBaseObjects(lhs, rhs);
}

// Script components are made by the engine, which binds their managed instance; one made with new
// stays without a native object.
void MonoBehaviour_CUSTOM_MonoBehaviour(MonoObject*) {}

void ScriptableObject_SetDirty(Reference<MonoBehaviour> self)
{
    self.GetReference()->SetDirty();
}

void ScriptableObject_CUSTOM_ScriptableObject(MonoObject* self)
{
    // Unlike the empty MonoBehaviour constructor, this builds the engine object for the managed
    // instance.
    CreateEngineScriptableObject(self);
}

MonoObject* ScriptableObject_CUSTOM_CreateInstance(MonoString* className)
{
    // Creation by class name, returning the new managed object.
    return CreateScriptableObject(className);
}

MonoObject* Resources_CUSTOM_GetBuiltinResource(MonoObject* type, MonoString* path, int32_t hideFlags)
{
    return GetMonoBuiltinResource(type, path, hideFlags);
}
