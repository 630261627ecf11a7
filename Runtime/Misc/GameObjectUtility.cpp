/*
 * Adds and removes components, builds named game objects and primitives, finds game objects by tag
 * and broadcasts messages. AddComponent checks the game object, the class and duplicates. Under an
 * AdditionInProgress guard it then recursively adds the native and script components the class
 * requires, before producing and resetting the new component. Script components must also pass
 * CheckScriptCanBeAttached and then go through SetScript and SetupAwake. Every script query goes
 * through the scriptComponents slot of the engine services. RemoveComponent refuses to remove the
 * last component of its kind while another component requires it.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <utility>

using Tavik::Component;
using Tavik::GameObject;

namespace
{
// Class IDs for the derivation checks and lookups below; every class AddComponent accepts must
// derive from kComponentClassID.
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kColliderClassID = 56;
// Hide flags of the built-in meshes and material given to primitives.
constexpr int kBuiltinResourceHideFlags = 15;

// Script types of a script asset.
constexpr int kScriptTypeAttachable = 0;
// Compared with GetScriptType; any value other than kScriptTypeAttachable means the script cannot
// be attached.
constexpr int kScriptTypeNotCompiled = -1;
constexpr int kScriptTypeClassNotFound = 4;

// The prefix is stripped from names given to the string overload of AddComponent, so
// "TavikEngine.BoxCollider" and "BoxCollider" resolve alike. The namespace is compared without
// case for required script types.
constexpr const char kEnginePrefix[] = "TavikEngine.";
constexpr const char kEngineNamespace[] = "TavikEngine";

ScriptComponentServices& Scripts()
{
    // Dereferenced unchecked, so the slot must be filled before any function here runs.
    return *GetEngineServices().scriptComponents;
}

void SetError(std::string* error, std::string message)
{
    // Callers pass null to ignore the message.
    if (error != nullptr)
        *error = std::move(message);
}

bool IsComponentClass(int classID)
{
    return Object::IsDerivedFromClassID(classID, kComponentClassID);
}

// The additions under way, innermost last: a script whose required components lead back to itself
// would otherwise be added without end.
std::vector<std::pair<int, Object*>> gAdditionsInProgress;

struct AdditionInProgress
{
    // The pair is pushed on construction and popped on destruction, so early returns inside the
    // guarded scope still leave the stack balanced.
    AdditionInProgress(int classID, Object* script) { gAdditionsInProgress.emplace_back(classID, script); }
    ~AdditionInProgress() { gAdditionsInProgress.pop_back(); }
};

bool IsAdditionInProgress(int classID, Object* script)
{
    // Matches only the same class ID together with the same script pointer, so different scripts
    // under the script component class do not block each other.
    return std::find(gAdditionsInProgress.begin(), gAdditionsInProgress.end(), std::make_pair(classID, script)) !=
           gAdditionsInProgress.end();
}

// An addition made on behalf of another one; its failure is logged and does not stop the caller.
void AddNestedComponent(GameObject& gameObject, int classID, Object* script)
{
    std::string nestedError;
    // The nested error is logged and dropped; the outer addition goes on even when a requirement
    // could not be added.
    if (AddComponent(gameObject, classID, script, &nestedError) == nullptr)
        ErrorString(nestedError);
}

void AddRequiredNativeComponents(GameObject& gameObject, int classID)
{
    // A copy: a nested addition may enter new classes into the requirement table.
    const std::vector<int> required = FindRequiredComponentsForComponent(classID);
    // Adds a class only when no component derived from it is present, so an existing subclass
    // already satisfies the requirement.
    for (int requiredClassID : required)
        if (gameObject.CountDerivedComponents(requiredClassID) == 0)
            AddNestedComponent(gameObject, requiredClassID, nullptr);
}

bool HasComponentOfMonoClass(GameObject& gameObject, MonoClass* klass)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        // Null component entries are skipped.
        if (component != nullptr && IsComponentSubclassOfMonoClass(*component, klass))
            return true;
    }
    return false;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Lowers both sides, so "tavikengine" matches the namespace constant.
    return ToLower(a) == ToLower(b);
}

void AddRequiredScriptComponents(GameObject& gameObject, MonoClass* scriptClass)
{
    ScriptComponentServices& scripts = Scripts();
    for (MonoClass* required : scripts.GetRequiredComponents(scriptClass))
    {
        // Null entries and types already present on the game object (a component of a derived type
        // counts) are skipped.
        if (required == nullptr || HasComponentOfMonoClass(gameObject, required))
            continue;
        const int nativeClassID = Object::StringToClassID(scripts.GetClassName(required));
        // An engine-namespace type whose name maps to a native component class is added natively.
        // Anything else is looked up as a script asset and skipped silently when none is found.
        if (EqualsIgnoringCase(scripts.GetClassNamespace(required), kEngineNamespace) && IsComponentClass(nativeClassID))
        {
            AddNestedComponent(gameObject, nativeClassID, nullptr);
            continue;
        }
        if (Object* requiredScript = scripts.FindRuntimeScript(required))
            AddNestedComponent(gameObject, kScriptComponentClassID, requiredScript);
    }
}

int AbstractScriptCheckVersion()
{
    // Parsed once, on the first call, and kept in a function-local static.
    static const int version = GetNumericVersion("2.1a1");
    return version;
}

int ContentVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings the content version is 0.
    return settings != nullptr ? settings->GetNumericVersion() : 0;
}

// The script checks of a script component; false with the error set when the script cannot be
// attached.
bool CheckScriptCanBeAttached(Object* script, std::string* error)
{
    ScriptComponentServices& scripts = Scripts();
    if (script == nullptr)
    {
        SetError(error, "Can't add script behaviour because the script couldn't be found.");
        return false;
    }
    const char* name = script->GetName().c_str();
    const int scriptType = scripts.GetScriptType(*script);
    // The checks run in a fixed order: class not found, then other non-attachable types, then the
    // bound class, then abstractness. Each failure picks its message by whether compile errors
    // exist.
    if (scriptType == kScriptTypeClassNotFound)
    {
        if (scripts.HasCompileErrors())
            SetError(error, Format("Can't add script behaviour %s. You need to fix all compile errors in all scripts "
                                   "first!",
                                   name));
        else
            SetError(error, Format("Can't add script behaviour %s. The scripts file name does not match the name of "
                                   "the class defined in the script!",
                                   name));
        return false;
    }
    if (scriptType != kScriptTypeAttachable)
    {
        // The editor-script message wins even for a script that is not compiled yet, because this
        // test comes before the type test.
        if (scripts.IsEditorScript(*script))
            SetError(error, Format("Can't add script behaviour %s because it is an editor script. To attach a script "
                                   "it needs to be outside the 'Editor' folder.",
                                   name));
        else if (scriptType == kScriptTypeNotCompiled)
            SetError(error, Format("Script %s has not finished compilation yet. Please wait until compilation of the "
                                   "script has finished and try again.",
                                   name));
        else
            SetError(error, Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name));
        return false;
    }
    MonoClass* scriptClass = scripts.GetScriptAssetClass(*script);
    if (scriptClass == nullptr)
    {
        if (scripts.HasCompileErrors())
            SetError(error, Format("Can't add script behaviour '%s'. All scripts need to successfully compile first!",
                                   name));
        else
            SetError(error, Format("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!",
                                   name));
        return false;
    }
    // Abstract classes are refused only when the content version is at or above the version parsed
    // from "2.1a1".
    if (ContentVersion() >= AbstractScriptCheckVersion() && scripts.IsAbstract(scriptClass))
    {
        SetError(error, Format("Can't add script behaviour '%s'. The script class can't be abstract!", name));
        return false;
    }
    return true;
}

struct PrimitiveDescription
{
    const char* name;
    const char* colliderClassName;
    const char* meshName;
};

// Indexed by CreatePrimitive's type: 0 sphere, 1 capsule, 2 cylinder, 3 cube, 4 plane. The
// cylinder also takes a capsule collider.
const PrimitiveDescription kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.mb"},
    {"Capsule", "CapsuleCollider", "New-Capsule.mb"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.mb"},
    {"Cube", "BoxCollider", "Cube.mb"},
    {"Plane", "MeshCollider", "New-Plane.mb"},
};

int32_t BuiltinResourceID(int classID, const char* name)
{
    // 0 when the built-in resource is missing; the callers pass it on as an instance ID.
    Object* resource = GetBuiltinResourceManager().GetResource(classID, name, kBuiltinResourceHideFlags);
    return resource != nullptr ? resource->GetInstanceID() : 0;
}
} // namespace

// The checks run as destroying, component class, duplicate, then cycle. The first one that fails
// sets the error and returns null before anything is added.
Component* AddComponent(GameObject& gameObject, int classID, Object* script, std::string* error)
{
    // A game object being destroyed (its scripts' OnDisable runs then) takes no new components.
    if (gameObject.IsDestroying())
    {
        const std::string& name = script != nullptr ? script->GetName() : Object::ClassIDToString(classID);
        SetError(error, Format("Can't add component '%s' to %s because the game object is being destroyed!",
                               name.c_str(), gameObject.GetName().c_str()));
        return nullptr;
    }
    if (!IsComponentClass(classID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.",
                               Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }
    // A class that allows multiple inclusion may be added again; any other class is refused as
    // soon as a component derived from it exists.
    if (gameObject.CountDerivedComponents(classID) != 0 && !DoesComponentAllowMultipleInclusion(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game "
                               "object!",
                               Object::ClassIDToString(classID).c_str(), gameObject.GetName().c_str()));
        return nullptr;
    }
    // Example: script A requires script B, and B requires A. Adding A pushes A's pair, then adds
    // B, which pushes B's pair and tries A again. A's pair is found here, so that nested addition
    // fails and is logged, while B and then A are still added.
    if (IsAdditionInProgress(classID, script))
    {
        const std::string& name = script != nullptr ? script->GetName() : Object::ClassIDToString(classID);
        SetError(error, Format("Can't add component '%s' to %s because its required components require it in turn!",
                               name.c_str(), gameObject.GetName().c_str()));
        return nullptr;
    }
    const bool isScript = classID == kScriptComponentClassID;
    {
        // Only the required components can lead back to this class: the new component's own Awake
        // may add another of its class.
        const AdditionInProgress inProgress(classID, script);
        // Native requirements are added before the script checks run, so they stay on the game
        // object even when the script is then refused.
        AddRequiredNativeComponents(gameObject, classID);
        if (isScript)
        {
            if (!CheckScriptCanBeAttached(script, error))
                return nullptr;
            // Runs only after the checks passed, so the script asset has a bound class here.
            AddRequiredScriptComponents(gameObject, Scripts().GetScriptAssetClass(*script));
        }
    }

    Object* produced = Object::Produce(classID, 0, kCreateObjectDefault);
    // A failed production returns null; requirements already added above stay in place.
    if (produced == nullptr)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.",
                               Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }
    Component& component = static_cast<Component&>(*produced);
    // Reset before attaching; non-script components are reset again after joining the game object,
    // and scripts are reset again by ResetObject.
    component.Reset();
    gameObject.AddComponent(component);

    // A script's Awake may destroy the component it belongs to.
    const int32_t componentID = component.GetInstanceID();
    if (isScript)
    {
        Scripts().SetScript(component, script);
        Scripts().SetupAwake(component);
        // Returns null with no error message when the script's Awake or reset destroyed its own
        // component.
        if (Object::IDToPointer(componentID) == nullptr)
            return nullptr;
        ResetObject(component);
        if (Object::IDToPointer(componentID) == nullptr)
            return nullptr;
    }
    else
        component.Reset();

    // Only a component that survived every step is marked dirty and returned.
    component.SetDirty();
    return &component;
}

Component* AddComponent(GameObject& gameObject, const std::string& className, std::string* error)
{
    const size_t prefixLength = std::strlen(kEnginePrefix);
    // Compares only the first prefixLength characters; a name shorter than the prefix does not
    // match and is used unchanged.
    const std::string name = className.compare(0, prefixLength, kEnginePrefix) == 0 ? className.substr(prefixLength)
                                                                                   : className;
    const int classID = Object::StringToClassID(name);
    // Native classes win over scripts of the same name; only names that are not component classes
    // are looked up as script assets.
    if (IsComponentClass(classID))
        return AddComponent(gameObject, classID, nullptr, error);
    if (Object* script = Scripts().FindRuntimeScript(name))
        return AddComponent(gameObject, kScriptComponentClassID, script, error);
    // -1 means the name maps to no class at all; any other ID is a class that does not derive from
    // Component.
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name.c_str()));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name.c_str()));
    return nullptr;
}

bool RemoveComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        // A component that belongs to no game object counts as removed: empty error, true, and
        // nothing else done.
        SetError(error, std::string());
        return true;
    }
    ScriptComponentServices& scripts = Scripts();
    const int classID = component.GetClassID();
    // For scripts, "same kind" means the same script class; for native components, the same class
    // ID.
    MonoClass* scriptClass = classID == kScriptComponentClassID ? scripts.GetScriptClass(component) : nullptr;

    int count = 0;
    std::string dependants;
    const auto addDependant = [&dependants](const std::string& name) {
        if (!dependants.empty())
            dependants += ", ";
        dependants += name;
    };
    // Collects every component that requires this class, both natively through the requirement
    // table and as a script requiring a managed type. It also counts components of the same kind,
    // this one included.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        const std::vector<int>& required = FindRequiredComponentsForComponent(entryClassID);
        // binary_search relies on each requirement list being sorted ascending.
        if (std::binary_search(required.begin(), required.end(), classID))
            addDependant(Object::ClassIDToString(entryClassID));

        if (entryClassID == kScriptComponentClassID)
        {
            Component* entry = gameObject->GetComponentAtIndex(i);
            MonoClass* entryScriptClass = entry != nullptr ? scripts.GetScriptClass(*entry) : nullptr;
            if (entryScriptClass == nullptr)
                continue;
            for (MonoClass* requiredType : scripts.GetRequiredComponents(entryScriptClass))
                if (requiredType != nullptr && IsComponentSubclassOfMonoClass(component, requiredType))
                    addDependant(scripts.GetClassName(entryScriptClass) + " (Script)");
            if (entryScriptClass == scriptClass)
                ++count;
        }
        else if (entryClassID == classID)
            ++count;
    }

    // With a dependant present, removal goes ahead only when the count is two or more, that is,
    // when another component of the same kind remains.
    if (!dependants.empty() && count <= 1)
    {
        SetError(error, Format("Can't remove %s because %s depend on it!", GetComponentOrScriptName(component).c_str(),
                               dependants.c_str()));
        return false;
    }
    SetError(error, std::string());
    gameObject->RemoveComponent(component);
    return true;
}

GameObject* CreateGameObject(const std::string& name, const std::vector<std::string>& componentNames)
{
    // Reset and named before components are added by name. Each failing name is logged and
    // skipped, so the game object is returned even when some components are missing.
    GameObject* gameObject = new GameObject(kCreateObjectDefault);
    gameObject->Reset();
    gameObject->SetName(name);
    for (const std::string& componentName : componentNames)
    {
        std::string error;
        if (AddComponent(*gameObject, componentName, &error) == nullptr)
            ErrorString(error);
    }
    return gameObject;
}

GameObject* CreatePrimitive(int type)
{
    // An out-of-range type returns null without creating anything.
    if (type < 0 || type >= static_cast<int>(std::size(kPrimitives)))
        return nullptr;
    const PrimitiveDescription& primitive = kPrimitives[type];
    // Any component may have failed to add, so each lookup below is checked for null.
    GameObject* gameObject = CreateGameObject(primitive.name, {"MeshFilter", primitive.colliderClassName, "MeshRenderer"});

    if (MeshFilter* meshFilter = gameObject->QueryComponent<MeshFilter>())
        meshFilter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(BuiltinResourceID(Mesh::GetClassIDStatic(), primitive.meshName)));
    // The collider is reset again after the mesh filter has its mesh.
    if (Component* collider = gameObject->QueryComponentImplementation(kColliderClassID))
        collider->Reset();
    if (Renderer* renderer = gameObject->QueryComponent<Renderer>())
        renderer->SetMaterial(PPtr<Tavik::Material>::FromInstanceID(
                                  BuiltinResourceID(Tavik::Material::GetClassIDStatic(), "Default-Diffuse.mat")),
                              0);
    return gameObject;
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    List<ListNode<GameObject>>& tagged = Tavik::GetGameObjectManager().taggedNodes;
    // Walked from the back, so this returns the last matching node of the tagged list, and
    // FindGameObjectsWithTag lists matches in reverse list order.
    for (auto node = tagged.rbegin(); node != tagged.rend(); ++node)
    {
        GameObject* gameObject = node->GetData();
        if (gameObject->GetTag() == tag)
            return gameObject;
    }
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& gameObjects)
{
    // The output is cleared first, so with no match it comes back empty.
    gameObjects.clear();
    List<ListNode<GameObject>>& tagged = Tavik::GetGameObjectManager().taggedNodes;
    for (auto node = tagged.rbegin(); node != tagged.rend(); ++node)
    {
        GameObject* gameObject = node->GetData();
        if (gameObject->GetTag() == tag)
            gameObjects.push_back(gameObject);
    }
}

void SendMessageToEveryone(MessageIdentifier message, MessageData data)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kGameObjectClassID, &found);
    // By instance ID: a receiver may destroy other game objects before they get their turn.
    std::vector<int32_t> instanceIDs;
    instanceIDs.reserve(found.size());
    for (Object* object : found)
        instanceIDs.push_back(object->GetInstanceID());
    for (int32_t instanceID : instanceIDs)
    {
        auto* gameObject = static_cast<GameObject*>(Object::IDToPointer(instanceID));
        // Game objects destroyed by an earlier receiver resolve to null and are skipped, as are
        // inactive ones.
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

Component* GetComponentWithScript(GameObject& gameObject, int classID, Object* script)
{
    // Non-script classes use the plain lookup, and script is ignored.
    if (classID != kScriptComponentClassID)
        return gameObject.QueryComponentImplementation(classID);
    ScriptComponentServices& scripts = Scripts();
    MonoClass* scriptClass = script != nullptr ? scripts.GetScriptAssetClass(*script) : nullptr;
    // A null script, or one with no bound class, finds nothing.
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), kScriptComponentClassID))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        MonoClass* instanceClass = scripts.GetInstanceClass(*component);
        // Returns the first script component whose instance class is the script's class or derives
        // from it; components without a managed instance are skipped.
        if (instanceClass != nullptr && scripts.IsSubclassOf(instanceClass, scriptClass))
            return component;
    }
    return nullptr;
}

bool IsComponentSubclassOfMonoClass(Component& component, MonoClass* klass)
{
    ScriptComponentServices& scripts = Scripts();
    const int classID = component.GetClassID();
    // Native components go through the managed class bound to their class ID; an unbound class or
    // a null klass gives false.
    MonoClass* componentClass =
        classID == kScriptComponentClassID ? scripts.GetScriptClass(component) : scripts.ClassIDToMonoClass(classID);
    return componentClass != nullptr && klass != nullptr && scripts.IsSubclassOf(componentClass, klass);
}

void ResetObject(Object& object)
{
    // The ID is taken before Reset and AwakeFromLoad so that destruction by script code can be
    // detected afterwards.
    const int32_t id = object.GetInstanceID();
    object.Reset();
    object.AwakeFromLoad(kDefaultAwakeFromLoad); // may run script code that destroys the object
    if (Object* awake = Object::IDToPointer(id))
        awake->SetDirty();
}

std::string GetComponentOrScriptName(Component& component)
{
    if (component.GetClassID() == kScriptComponentClassID)
        if (Object* script = Scripts().GetScript(component))
            return script->GetName() + " (Script)";
    // Used for native components and for script components that have no script asset.
    return component.GetClassName();
}
