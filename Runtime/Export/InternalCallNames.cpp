#include "Runtime/Export/InternalCallNames.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace
{
// The names of the engine's interface descriptions for the script-hosting calls whose native
// names drifted once; a new binding of these classes is checked against them.
const InternalCallNativeName kNativeNames[] = {
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_Invoke", "MonoBehaviour_CUSTOM_Invoke"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_InvokeRepeating", "MonoBehaviour_CUSTOM_InvokeRepeating"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_CancelInvoke", "MonoBehaviour_CUSTOM_CancelInvoke"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_Internal_CancelInvokeAll", "MonoBehaviour_CUSTOM_Internal_CancelInvokeAll"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_IsInvoking", "MonoBehaviour_CUSTOM_IsInvoking"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_Internal_IsInvokingAll", "MonoBehaviour_CUSTOM_Internal_IsInvokingAll"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_StartCoroutine_Auto", "MonoBehaviour_CUSTOM_StartCoroutine_Auto"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_StartCoroutine", "MonoBehaviour_CUSTOM_StartCoroutine"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_StopCoroutine", "MonoBehaviour_CUSTOM_StopCoroutine"},
    {"TavikEngine.MonoBehaviour::INTERNAL_CALL_StopAllCoroutines", "MonoBehaviour_CUSTOM_StopAllCoroutines"},
    {"TavikEngine.Coroutine::INTERNAL_CALL_ReleaseCoroutine", "Coroutine_CUSTOM_ReleaseCoroutine"},
    {"TavikEngine.GameObject::INTERNAL_CALL_SendMessage", "GameObject_CUSTOM_SendMessage"},
    {"TavikEngine.GameObject::INTERNAL_CALL_SendMessageUpwards", "GameObject_CUSTOM_SendMessageUpwards"},
    {"TavikEngine.GameObject::INTERNAL_CALL_BroadcastMessage", "GameObject_CUSTOM_BroadcastMessage"},
    {"TavikEngine.GameObject::INTERNAL_CALL_Internal_CreateGameObject", "GameObject_CUSTOM_Internal_CreateGameObject"},
    {"TavikEngine.GameObject::INTERNAL_CALL_AddComponent", "GameObject_CUSTOM_AddComponent"},
    {"TavikEngine.GameObject::INTERNAL_CALL_GetComponent", "GameObject_CUSTOM_GetComponent"},
    {"TavikEngine.GameObject::INTERNAL_CALL_GetComponentByName", "GameObject_CUSTOM_GetComponentByName"},
    {"TavikEngine.GameObject::INTERNAL_CALL_GetComponents", "GameObject_CUSTOM_GetComponents"},
    {"TavikEngine.Object::INTERNAL_CALL_Destroy", "Object_CUSTOM_Destroy"},
    {"TavikEngine.Object::INTERNAL_CALL_DestroyObject", "Object_CUSTOM_DestroyObject"},
    {"TavikEngine.Object::INTERNAL_CALL_DestroyImmediate", "Object_CUSTOM_DestroyImmediate"},
    {"TavikEngine.Object::INTERNAL_CALL_FindObjectsOfType", "Object_CUSTOM_FindObjectsOfType"},
    {"TavikEngine.Object::INTERNAL_CALL_FindSceneObjectsOfType", "Object_CUSTOM_FindSceneObjectsOfType"},
    {"TavikEngine.Object::INTERNAL_CALL_FindObjectsOfTypeIncludingAssets", "Object_CUSTOM_FindObjectsOfTypeIncludingAssets"},
    {"TavikEngine.Object::INTERNAL_CALL_FindObjectsOfTypeAll", "Object_CUSTOM_FindObjectsOfTypeAll"},
    {"TavikEngine.Object::INTERNAL_CALL_CompareBaseObjects", "Object_CUSTOM_CompareBaseObjects"},
    {"TavikEngine.ScriptableObject::.ctor", "ScriptableObject_CUSTOM_ScriptableObject"},
    {"TavikEngine.ScriptableObject::INTERNAL_CALL_CreateInstance", "ScriptableObject_CUSTOM_CreateInstance"},
    {"TavikEngine.Resources::INTERNAL_CALL_GetBuiltinResource", "Resources_CUSTOM_GetBuiltinResource"},
    {"TavikEngine.Component::INTERNAL_CALL_GetComponent", "Component_CUSTOM_GetComponent"},
    {"TavikEngine.Component::INTERNAL_CALL_GetComponents", "Component_CUSTOM_GetComponents"},
    {"TavikEngine.Component::INTERNAL_CALL_SendMessage", "Component_CUSTOM_SendMessage"},
    {"TavikEngine.Component::INTERNAL_CALL_SendMessageUpwards", "Component_CUSTOM_SendMessageUpwards"},
    {"TavikEngine.Component::INTERNAL_CALL_BroadcastMessage", "Component_CUSTOM_BroadcastMessage"},
};

const InternalCallDescription* FindCall(const InternalCallRegistryTable& registry, const char* managedName)
{
    for (int i = 0; i < registry.callCount; ++i)
        if (std::strcmp(registry.calls[i].managedName, managedName) == 0)
            return &registry.calls[i];
    return nullptr;
}
} // namespace

std::vector<std::string> VerifyInternalCallNames(const InternalCallRegistryTable& registry)
{
    std::vector<std::string> problems;
    for (const InternalCallNativeName& name : kNativeNames)
    {
        const InternalCallDescription* call = FindCall(registry, name.managedName);
        if (call == nullptr)
            problems.push_back(std::string(name.managedName) + " is not registered");
        else if (call->nativeFunction == nullptr)
            problems.push_back(std::string(name.managedName) + " is declared unregistered");
        else if (std::strcmp(call->nativeFunction, name.nativeFunction) != 0)
            problems.push_back(std::string(name.managedName) + " is registered with " + call->nativeFunction +
                               ", named " + name.nativeFunction);
    }
    for (int i = 0; i < registry.callCount; ++i)
        if (registry.calls[i].nativeFunction != nullptr &&
            std::string_view(registry.calls[i].nativeFunction).find("_CUSTOM_INTERNAL_CALL_") != std::string_view::npos)
            problems.push_back(std::string(registry.calls[i].managedName) + " has the native name " +
                               registry.calls[i].nativeFunction + ", which repeats INTERNAL_CALL_");
    return problems;
}
