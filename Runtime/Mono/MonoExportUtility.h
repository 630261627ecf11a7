#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoString MonoString;
namespace Tavik
{
class GameObject;
}

// The script API's operations on engine objects: destruction, creation of game objects, components
// and scriptable objects, lookup by managed type or name, built-in resources and equality. They
// translate managed types into native class IDs or script classes and leave the work to the object
// model, the script manager and the script component.

// Destroys the object after delay seconds, never inside the call; a component is first removed
// from its game object. An object that is gone does nothing.
void DestroyObjectMono(PPtr<Object> object, float delay);
// Destroys the object now, unless physics is delivering its callbacks (then only an error is logged).
// The flag (allow destroying assets) has no effect.
void DestroyObjectMonoImmediate(PPtr<Object> object, bool allowDestroyingAssets);
// Removes the component from its game object and destroys it; logs why when it is refused.
void DelayedDestroyComponentCallback(Object* component, void* unused);

// A new game object with a Transform; a null name gives "New Game Object".
Tavik::GameObject* MonoCreateGameObject(MonoString* name);
// Adds a component by native class or script name; its managed object, or null after logging why.
MonoObject* MonoAddComponent(Tavik::GameObject& gameObject, MonoString* className);

// The managed instance of a new scriptable object of the script of that class name, or null.
MonoObject* CreateScriptableObject(MonoString* className);
// Binds a managed scriptable object under construction to a new native script object, unless it is
// already bound.
void CreateEngineScriptableObject(MonoObject* object);

enum FindMode
{
    kFindAssets = 0,       // every live object except those with hide-flags value 4
    kFindActiveSceneObjects = 1,
    kFindAnything = 2,
};
// The live objects of a managed type (a System.Type) as a managed array of that type; null (after
// logging) for a type that is no engine object type, null for a null type.
MonoArray* FindObjectsOfType(MonoObject* type, FindMode mode);

// The game object's first component matching a managed type: an engine class by native class, any
// other class by script class (subclasses and implemented interfaces included). Null when none.
MonoObject* MonoGetComponentImplementation(Tavik::GameObject& gameObject, MonoObject* type, bool unused);
// The first component of a native component class of that name, else the first script component of
// the script of that class name; null when none.
MonoObject* MonoGetComponentImplementation(Tavik::GameObject& gameObject, const std::string& className);
// Every matching component as a managed Component array; null only for a null or unusable type.
MonoArray* MonoGetComponentsImplementation(Tavik::GameObject& gameObject, MonoObject* type);

// The built-in resource of that name whose class is the type's native class; null when none or when
// it is not of the type.
MonoObject* GetMonoBuiltinResource(MonoObject* type, MonoString* name, int hideFlags);

// Managed equality of engine objects: a reference to an object that is gone equals null.
bool CompareBaseObjects(MonoObject* left, MonoObject* right);
