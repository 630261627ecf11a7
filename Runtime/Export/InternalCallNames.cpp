#include "Runtime/Export/InternalCallNames.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace
{
// Native names of the calls whose names drifted once, kept here so that a new binding of these
// classes cannot drift again.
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
    {"TavikEngine.CharacterController::INTERNAL_CALL_SimpleMove", "CharacterController_SimpleMove"},
    {"TavikEngine.CharacterController::INTERNAL_CALL_Move", "CharacterController_Move"},
    {"TavikEngine.CharacterController::get_isGrounded", "CharacterController_IsGrounded"},
    {"TavikEngine.CharacterController::get_velocity", "CharacterController_GetVelocity"},
    {"TavikEngine.CharacterController::get_collisionFlags", "CharacterController_GetCollisionFlags"},
    {"TavikEngine.CharacterController::get_radius", "CharacterController_GetRadius"},
    {"TavikEngine.CharacterController::set_radius", "CharacterController_SetRadius"},
    {"TavikEngine.CharacterController::get_height", "CharacterController_GetHeight"},
    {"TavikEngine.CharacterController::set_height", "CharacterController_SetHeight"},
    {"TavikEngine.CharacterController::get_center", "CharacterController_GetCenter"},
    {"TavikEngine.CharacterController::set_center", "CharacterController_SetCenter"},
    {"TavikEngine.CharacterController::get_slopeLimit", "CharacterController_GetSlopeLimit"},
    {"TavikEngine.CharacterController::set_slopeLimit", "CharacterController_SetSlopeLimit"},
    {"TavikEngine.CharacterController::get_stepOffset", "CharacterController_GetStepOffset"},
    {"TavikEngine.CharacterController::set_stepOffset", "CharacterController_SetStepOffset"},
    {"TavikEngine.CharacterController::get_detectCollisions", "CharacterController_GetDetectCollisions"},
    {"TavikEngine.CharacterController::set_detectCollisions", "CharacterController_SetDetectCollisions"},
    {"TavikEngine.WWW::get_movie", "WWW_Get_Custom_PropMovie"},
};

// The binding units in registration order, the calls each registers and its classes in table order.
// Handles registers one call more than the fourteen of its two classes' interfaces: the event's
// finalizer frees the command name the engine copied into it.
const InternalCallUnitShape kUnitShapes[] = {
    {"BaseClass", 282, "Object GameObject Component Behaviour Transform MonoBehaviour Input Time LayerMask Application "
                       "AudioClip AudioListener AudioSource Debug Random PlayerPrefs SystemInfo Coroutine "
                       "ScriptableObject AssetUtility RefCounted Resources AssetBundle"},
    {"Animations", 86, "AnimationEvent AnimationClip AnimationCurve Animation AnimationState"},
    {"Graphics", 498, "Light RenderSettings QualitySettings Camera Shader Texture Texture2D Cubemap MeshFilter Mesh "
                      "SkinnedMeshRenderer Material LensFlare Renderer Projector Skybox TextMesh ParticleEmitter "
                      "ParticleAnimator TrailRenderer ParticleRenderer LineRenderer MaterialPropertyBlock Graphics "
                      "LightmapSettings GeometryUtility Screen RenderTexture MovieTexture GL GUIElement GUITexture "
                      "GUIText Font GUILayer"},
    {"GUI", 4, "GUI"},
    {"GUIUtility", 44, "GUIUtility GUIStyle GUISettings GUIClip"},
    {"Handles", 15, "Gizmos Event"},
    {"Math", 26, "Vector3 Quaternion Matrix4x4 Bounds Mathf"},
    {"Networking", 107, "NetworkPlayer NetworkViewID Ping NetworkView Network BitStream MasterServer"},
    {"NewDynamics", 281, "Physics Rigidbody Joint HingeJoint SpringJoint CharacterJoint ConfigurableJoint ConstantForce "
                         "Collider BoxCollider SphereCollider MeshCollider CapsuleCollider RaycastCollider "
                         "WheelCollider RaycastHit PhysicMaterial CharacterController"},
    {"ScriptAssets", 2, "TextAsset"},
    {"Utils", 18, "WWW"},
    {"iPhoneInput", 17, "iPhoneInput iPhoneSettings"},
};

std::string ClassOf(const char* managedName)
{
    const std::string_view name(managedName);
    const std::string_view fullClass = name.substr(0, name.find("::"));
    return std::string(fullClass.substr(fullClass.rfind('.') + 1));
}

// A unit as the registry registers it: its calls and its classes in order, a class named once per
// run of calls.
struct RegisteredUnit
{
    std::string unit;
    int calls = 0;
    std::string classes;
};

std::vector<RegisteredUnit> RegisteredUnits(const InternalCallRegistryTable& registry)
{
    std::vector<RegisteredUnit> units;
    std::string lastClass;
    for (int i = 0; i < registry.callCount; ++i)
    {
        const InternalCallDescription& call = registry.calls[i];
        if (call.nativeFunction == nullptr)
            continue;
        if (units.empty() || units.back().unit != call.unit)
        {
            units.push_back({call.unit, 0, ""});
            lastClass.clear();
        }
        RegisteredUnit& unit = units.back();
        ++unit.calls;
        const std::string klass = ClassOf(call.managedName);
        if (klass != lastClass)
            unit.classes += (unit.classes.empty() ? "" : " ") + klass;
        lastClass = klass;
    }
    return units;
}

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

std::vector<std::string> VerifyInternalCallUnits(const InternalCallRegistryTable& registry)
{
    std::vector<std::string> problems;
    const std::vector<RegisteredUnit> units = RegisteredUnits(registry);
    const size_t expectedCount = std::size(kUnitShapes);
    for (size_t i = 0; i < std::max(units.size(), expectedCount); ++i)
    {
        const std::string position = "unit " + std::to_string(i + 1);
        if (i >= units.size())
        {
            problems.push_back(position + " " + kUnitShapes[i].unit + " registers nothing");
            continue;
        }
        if (i >= expectedCount)
        {
            problems.push_back(position + " " + units[i].unit + " is not a binding unit");
            continue;
        }
        const InternalCallUnitShape& shape = kUnitShapes[i];
        if (units[i].unit != shape.unit)
            problems.push_back(position + " is " + units[i].unit + ", expected " + shape.unit);
        if (units[i].calls != shape.calls)
            problems.push_back(units[i].unit + " registers " + std::to_string(units[i].calls) + " calls, expected " +
                               std::to_string(shape.calls));
        if (units[i].classes != shape.classes)
            problems.push_back(units[i].unit + " registers its classes in the order " + units[i].classes +
                               ", expected " + shape.classes);
    }
    return problems;
}
