#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;

// Building and editing game objects for the script API, the script host and level loading. The
// functions that can fail for reasons a user causes write the reason into the error text passed
// (when not null) and return null or false; the caller decides whether to log it.

// Class ID of the script component.
constexpr int kScriptComponentClassID = 114;

// Adds a component of class classID (with the components it requires); for the script component
// classID 114, script is the script asset to attach. A game object being destroyed takes none.
Tavik::Component* AddComponent(Tavik::GameObject& gameObject, int classID, Object* script, std::string* error);
// Adds a component by native class name (an optional "TavikEngine." prefix is dropped) or by the
// name of a script class.
Tavik::Component* AddComponent(Tavik::GameObject& gameObject, const std::string& className, std::string* error);

// Detaches the component unless another component depends on it; the caller then destroys it.
// True when detached (or when it has no game object); error is emptied on success.
bool RemoveComponent(Tavik::Component& component, std::string* error);

// A new active game object with the named components added in order; failed additions are logged.
Tavik::GameObject* CreateGameObject(const std::string& name, const std::vector<std::string>& componentNames);

// Primitive shapes of CreatePrimitive.
enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
};
// A game object with mesh filter, collider and renderer for the shape; null for any other type.
Tavik::GameObject* CreatePrimitive(int type);

// The active game object with the tag filed most recently; null when none.
Tavik::GameObject* FindGameObjectWithTag(uint32_t tag);
// Clears the array, then fills it with every active game object with the tag, most recent first.
void FindGameObjectsWithTag(uint32_t tag, std::vector<Tavik::GameObject*>& gameObjects);

// Sends the message to every active game object.
void SendMessageToEveryone(MessageIdentifier message, MessageData data);

// For a class other than 114 the first component deriving from it; for 114 the first script
// component whose managed instance is of the script's class or a subclass of it.
Tavik::Component* GetComponentWithScript(Tavik::GameObject& gameObject, int classID, Object* script);

// Whether the component's managed class (its script class for a script component) is klass or
// derives from it.
bool IsComponentSubclassOfMonoClass(Tavik::Component& component, MonoClass* klass);

// Reset, then AwakeFromLoad with the default mode, then marked dirty.
void ResetObject(Object& object);

// The script asset's name + " (Script)" for a script component with a script asset; otherwise the
// class name.
std::string GetComponentOrScriptName(Tavik::Component& component);
