// The internal calls of TavikEngine.GameObject, Component and Behaviour: built-in components, tags,
// layers, activation and the searches by tag and path.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

using Tavik::Component;
using Tavik::GameObject;

namespace
{
// The component's game object; a component without one raises.
GameObject& GetGameObjectThrow(Reference<Component> component)
{
    // The component itself is resolved with GetReference. Only a missing game object raises here,
    // with the message below.
    GameObject* gameObject = component.GetReference()->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseMonoException("The component is not attached to any game object!");
    return *gameObject;
}

uint32_t ExtractTagThrowing(MonoString* name)
{
    const std::string tagName = MonoStringToCpp(name);
    // StringToTag answers -1 for an unknown name. For example, "Foo" raises "Tag: Foo is not
    // defined!"
    const int tag = StringToTag(tagName);
    if (tag == -1)
        RaiseMonoException("Tag: " + tagName + " is not defined!");
    // Only a non-negative tag reaches this cast.
    return static_cast<uint32_t>(tag);
}

MonoString* TagName(const GameObject& gameObject)
{
    const std::string name = TagToString(gameObject.GetTag());
    // An empty name means the object's tag number has no name, so getting the tag raises instead
    // of returning an empty string.
    if (name.empty())
        RaiseMonoException("GameObject has undefined tag!");
    return MonoStringNew(name);
}

void SetActive(GameObject& gameObject, MonoBoolean value)
{
    // Any nonzero value activates. False deactivates in the normal deactivation mode.
    if (value != 0)
        gameObject.Activate();
    else
        gameObject.Deactivate(Tavik::kNormalDeactivate);
}
} // namespace

MonoObject* GameObject_CUSTOM_CreatePrimitive(int32_t type)
{
    // The type is passed to CreatePrimitive unchecked.
    return ObjectToMonoObjectImpl(CreatePrimitive(type));
}

MonoBoolean GameObject_GetIsStatic(Reference<GameObject> self)
{
    return self.GetReference()->GetIsStatic() ? 1 : 0;
}

void GameObject_SetIsStatic(Reference<GameObject> self, MonoBoolean value)
{
    self.GetReference()->SetIsStatic(value != 0);
}

MonoObject* GameObject_Get_Custom_PropTransform(Reference<GameObject> self)
{
    // Each GameObject component getter queries self by class ID. The Component versions below go
    // through GetGameObjectThrow instead, so on a detached component they raise.
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Transform::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropCamera(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Camera::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropLight(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Light::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropAnimation(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Animation::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropRenderer(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Renderer::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropRigidbody(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Rigidbody::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropConstantForce(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(
        self.GetReference()->QueryComponentImplementation(ConstantForce::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropCollider(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(Collider::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropHingeJoint(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(
        self.GetReference()->QueryComponentImplementation(Tavik::HingeJoint::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropGuiText(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(GUIText::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropGuiElement(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(
        self.GetReference()->QueryComponentImplementation(GUIElement::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropGuiTexture(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(
        self.GetReference()->QueryComponentImplementation(GUITexture::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropAudio(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(AudioSource::GetClassIDStatic()));
}

// No network view is ever registered, so this is always null.
MonoObject* GameObject_Get_Custom_PropNetworkView(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->QueryComponentImplementation(NetworkView::GetClassIDStatic()));
}

MonoObject* GameObject_Get_Custom_PropParticleEmitter(Reference<GameObject> self)
{
    return ObjectToMonoObjectImpl(
        self.GetReference()->QueryComponentImplementation(ParticleEmitter::GetClassIDStatic()));
}

int32_t GameObject_GetLayer(Reference<GameObject> self)
{
    return self.GetReference()->GetLayer();
}

void GameObject_SetLayer(Reference<GameObject> self, int32_t value)
{
    // The layer is passed to SetLayer with no range check here.
    self.GetReference()->SetLayer(value);
}

MonoBoolean GameObject_Get_Custom_PropActive(Reference<GameObject> self)
{
    // This reads the game object's own active state.
    return self.GetReference()->IsActive() ? 1 : 0;
}

void GameObject_Set_Custom_PropActive(Reference<GameObject> self, MonoBoolean value)
{
    SetActive(*self.GetReference(), value);
}

MonoString* GameObject_Get_Custom_PropTag(Reference<GameObject> self)
{
    return TagName(*self.GetReference());
}

// The receiver is resolved before the tag name is checked.
void GameObject_Set_Custom_PropTag(Reference<GameObject> self, MonoString* value)
{
    GameObject* gameObject = self.GetReference();
    // The tag number stored here has already passed ExtractTagThrowing.
    gameObject->SetTag(ExtractTagThrowing(value));
}

// The tag name is checked before the receiver is resolved.
MonoBoolean GameObject_CUSTOM_CompareTag(Reference<GameObject> self, MonoString* tag)
{
    const uint32_t tagNumber = ExtractTagThrowing(tag);
    return self.GetReference()->GetTag() == tagNumber ? 1 : 0;
}

MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(MonoString* tag)
{
    // An unknown tag raises before any search is made.
    return ObjectToMonoObjectImpl(FindGameObjectWithTag(ExtractTagThrowing(tag)));
}

MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(MonoString* tag)
{
    // Matches are gathered into a native vector, then converted into a managed array typed with
    // GameObject's class ID.
    std::vector<GameObject*> gameObjects;
    FindGameObjectsWithTag(ExtractTagThrowing(tag), gameObjects);
    return ContainerToMonoObjectArray(gameObjects, GameObject::GetClassIDStatic());
}

void GameObject_CUSTOM_StopAnimation(Reference<GameObject>)
{
    // This only logs an error; the game object is not touched.
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

MonoObject* GameObject_CUSTOM_Find(MonoString* name)
{
    const std::string path = MonoStringToCpp(name);
    // Only active transforms are searched, so a path leading to an inactive object answers null.
    Transform* transform = FindActiveTransformWithPath(path.c_str());
    return transform != nullptr ? ObjectToMonoObjectImpl(transform->GetGameObjectPtr()) : nullptr;
}

MonoObject* Component_Get_Custom_PropTransform(Reference<Component> self)
{
    // On a detached component, these getters raise through GetGameObjectThrow.
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Transform::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropCamera(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Camera::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropLight(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Light::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropAnimation(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Animation::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropRenderer(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Renderer::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropRigidbody(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(Rigidbody::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropConstantForce(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(ConstantForce::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropCollider(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(Collider::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropHingeJoint(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(Tavik::HingeJoint::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropGuiText(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(GetGameObjectThrow(self).QueryComponentImplementation(GUIText::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropGuiElement(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(GUIElement::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropGuiTexture(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(GUITexture::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropAudio(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(AudioSource::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropNetworkView(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(NetworkView::GetClassIDStatic()));
}

MonoObject* Component_Get_Custom_PropParticleEmitter(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(
        GetGameObjectThrow(self).QueryComponentImplementation(ParticleEmitter::GetClassIDStatic()));
}

// A component without a game object answers null instead of raising.
MonoObject* Component_Get_Custom_PropGameObject(Reference<Component> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetGameObjectPtr());
}

MonoBoolean Component_Get_Custom_PropActive(Reference<Component> self)
{
    // This reads the component's own IsActive, but the setter below activates or deactivates the
    // whole game object.
    return self.GetReference()->IsActive() ? 1 : 0;
}

void Component_Set_Custom_PropActive(Reference<Component> self, MonoBoolean value)
{
    // On a detached component, setting active raises.
    SetActive(GetGameObjectThrow(self), value);
}

MonoString* Component_Get_Custom_PropTag(Reference<Component> self)
{
    // Raises if the component is detached or its game object's tag has no name.
    return TagName(GetGameObjectThrow(self));
}

void Component_Set_Custom_PropTag(Reference<Component> self, MonoString* value)
{
    GameObject& gameObject = GetGameObjectThrow(self);
    // As in the GameObject tag setter, the receiver (here its game object) is resolved before the
    // tag name is checked.
    gameObject.SetTag(ExtractTagThrowing(value));
}

MonoBoolean Component_CUSTOM_CompareTag(Reference<Component> self, MonoString* tag)
{
    // The tag name is checked first, so an unknown tag raises even on a detached component.
    const uint32_t tagNumber = ExtractTagThrowing(tag);
    return GetGameObjectThrow(self).GetTag() == tagNumber ? 1 : 0;
}

MonoBoolean Behaviour_GetEnabled(Reference<Behaviour> self)
{
    return self.GetReference()->GetEnabled() ? 1 : 0;
}

void Behaviour_SetEnabled(Reference<Behaviour> self, MonoBoolean value)
{
    // Any nonzero byte enables the behaviour.
    self.GetReference()->SetEnabled(value != 0);
}
