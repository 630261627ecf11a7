/*
 * Tests the object services that scripts reach through the fixture class ObjectApi: deferred and
 * immediate destruction, creating game objects and script instances, finding objects by type and
 * mode, getting and adding components, built-in resources, and equality of destroyed objects.
 * Every call goes through Api, which invokes a static method of ObjectApi with an argument array.
 * Types are chosen by their index into the fixture's type table. Wrappers lead back to native
 * objects through their stored instance ID. Objects the fixture should clean up are handed to Own.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Mono/ScriptServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Indices of the fixture's type table (ObjectApi.Types).
enum FixtureType
{
    // These numbers are positions in ObjectApi.Types and must follow its order. Each one is passed
    // by address as an int.
    kObjectType = 0,
    kGameObjectType = 1,
    kListenerType = 2,
    kHearsInterface = 3,
    kBaseInvokerType = 4,
    kBehaviourType = 5,
    kComponentType = 6,
    kResourcesType = 7,
    kNullType = 8,
};

class ScriptObjectServicesTest : public ScriptServicesTest
{
protected:
    // Bound once per test. Tests add it as a script component or register it with the script
    // manager.
    MonoScript& listener = BoundScript("Listener");

    MonoObject* Api(const char* method, std::initializer_list<void*> arguments) const
    {
        // Copies the arguments into a contiguous array for the invoke. As the tests below pass
        // them, objects go in as pointers and ints as pointers to the int.
        std::vector<void*> list(arguments);
        return runtime.InvokeStatic("", "ObjectApi", method, list.data());
    }
    // Returns the managed wrapper of a native object. The tests compare wrappers by pointer.
    static MonoObject* Wrapper(Object& object) { return ObjectToMonoObjectImpl(&object); }
    bool Same(MonoObject* left, MonoObject* right) const
    {
        // ObjectApi.Same returns a boxed bool, which is unboxed here.
        return *static_cast<MonoBoolean*>(mono_object_unbox(Api("Same", {left, right}))) != 0;
    }
    Object* Native(MonoObject* managed) const
    {
        // The wrapper's instanceID field leads back to the native object, and a null wrapper gives
        // null.
        return managed != nullptr ? Object::IDToPointer(GetManagedObjectFields(managed).instanceID) : nullptr;
    }
    // The managed objects a lookup returned, or null for a null array.
    static std::vector<MonoObject*>* Elements(MonoObject* array, std::vector<MonoObject*>& out)
    {
        // A null array stays null, so a caller can tell a refused lookup from an empty result.
        if (array == nullptr)
            return nullptr;
        auto* managed = reinterpret_cast<MonoArray*>(array);
        for (int i = 0; i < mono_array_length_safe(managed); ++i)
            out.push_back(mono_array_get(managed, MonoObject*, i));
        return &out;
    }
    MonoBehaviour& ScriptAt(Tavik::GameObject& gameObject, int index)
    {
        // The cast assumes a MonoBehaviour, so callers pass only the indices where they added
        // script components.
        return *static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(index));
    }
};

TEST_F(ScriptObjectServicesTest, DestroyWaitsForTheNextPassAndRemovesComponentsFirst)
{
    // Not passed to Own, because the pass below destroys it.
    Tavik::GameObject& doomed = *CreateGameObject("doomed", {"Transform"});
    const int doomedID = doomed.GetInstanceID();
    Tavik::GameObject& holder = *Own(CreateGameObject("holder", {"Transform"}));
    AddComponent(holder, kScriptComponentClassID, &listener, nullptr);
    MonoBehaviour& script = ScriptAt(holder, 1);

    Api("Destroy", {Wrapper(doomed)});
    Api("Destroy", {script.GetInstance()});
    // A null argument is accepted and does nothing.
    Api("Destroy", {nullptr});
    // Destroy only queues: both the game object and the script are still there until Pass runs.
    EXPECT_NE(Object::IDToPointer(doomedID), nullptr);
    EXPECT_EQ(holder.GetComponentCount(), 2);
    Pass(0.01);
    EXPECT_EQ(Object::IDToPointer(doomedID), nullptr);
    // The script component is removed, leaving holder with just its Transform.
    EXPECT_EQ(holder.GetComponentCount(), 1);
}

TEST_F(ScriptObjectServicesTest, DestroyImmediateIsRefusedDuringPhysicsCallbacks)
{
    Tavik::GameObject& target = *Own(CreateGameObject("target", {"Transform"}));
    const int targetID = target.GetInstanceID();
    // With immediate destruction disabled, as during physics callbacks, DestroyImmediate logs a
    // refusal, while Destroy is still queued.
    SetDisableImmediateDestruction(true);
    const std::string log = CaptureStdout([&] { Api("DestroyImmediate", {Wrapper(target)}); });
    Api("Destroy", {Wrapper(target)});
    SetDisableImmediateDestruction(false);
    EXPECT_NE(log.find("Destroying object immediately is not permitted during physics trigger and contact "
                       "callbacks. You must use Destroy instead."),
              std::string::npos)
        << log;
    EXPECT_NE(Object::IDToPointer(targetID), nullptr);
    // Taken off the owned list, because the pass below destroys it and the fixture must not
    // destroy it a second time.
    owned.erase(std::find(owned.begin(), owned.end(), &target));
    Pass(0.01);
    EXPECT_EQ(Object::IDToPointer(targetID), nullptr);
}

TEST_F(ScriptObjectServicesTest, NewGameObjectsAreNamedBoundOnceAndHaveATransform)
{
    struct Case
    {
        MonoString* name;
        const char* expected;
    };
    // A null name gets the default "New Game Object". An empty name is kept empty rather than
    // replaced by the default.
    const Case cases[] = {{nullptr, "New Game Object"}, {MonoStringNew(""), ""}, {MonoStringNew("Stone"), "Stone"}};
    for (const Case& check : cases)
    {
        MonoObject* made = Api("Make", {check.name});
        auto* gameObject = dynamic_cast<Tavik::GameObject*>(Native(made));
        ASSERT_NE(gameObject, nullptr) << check.expected;
        Own(gameObject);
        EXPECT_EQ(gameObject->GetName(), check.expected);
        EXPECT_NE(gameObject->QueryComponent<Transform>(), nullptr);
        // The native object's wrapper is the one Make returned, so the object is bound to a single
        // managed object.
        EXPECT_EQ(ObjectToMonoObjectImpl(gameObject), made);
    }
}

TEST_F(ScriptObjectServicesTest, CreateInstanceMakesScriptableObjectsAndRefusesOtherScripts)
{
    // Both scripts are registered so CreateInstance can find them by name. Listener is then
    // refused for not deriving from ScriptableObject, and an unregistered name is reported as
    // unknown.
    manager.AddRuntimeScript(PPtr<MonoScript>(&BoundScript("Settings")));
    manager.AddRuntimeScript(PPtr<MonoScript>(&listener));
    std::string log = CaptureStdout([&] { EXPECT_EQ(Api("CreateInstance", {MonoStringNew("Listener")}), nullptr); });
    EXPECT_NE(log.find("Instance of Listener couldn't be created. The the script class needs to derive from "
                       "ScriptableObject."),
              std::string::npos)
        << log;
    log = CaptureStdout([&] { EXPECT_EQ(Api("CreateInstance", {MonoStringNew("Nothing")}), nullptr); });
    EXPECT_NE(log.find("Instance of Nothing couldn't be created because there is no script with that name."),
              std::string::npos)
        << log;

    std::vector<Object*> before;
    Object::FindObjectsOfType(MonoBehaviour::GetClassIDStatic(), &before);
    MonoObject* created = Api("CreateInstance", {MonoStringNew("Settings")});
    MonoObject* constructed = Api("NewSettings", {});
    std::vector<Object*> after;
    Object::FindObjectsOfType(MonoBehaviour::GetClassIDStatic(), &after);
    // CreateInstance and the constructor call through NewSettings each add one MonoBehaviour, so
    // the count grows by two.
    EXPECT_EQ(after.size(), before.size() + 2);
    for (MonoObject* managed : {created, constructed})
    {
        auto* native = dynamic_cast<MonoBehaviour*>(Native(managed));
        ASSERT_NE(native, nullptr);
        Own(native);
        EXPECT_EQ(native->GetInstance(), managed);
        // Made either way, each has its managed instance and no game object.
        EXPECT_EQ(native->GetGameObjectPtr(), nullptr);
    }
}

TEST_F(ScriptObjectServicesTest, FindObjectsOfTypeModes)
{
    Tavik::GameObject& active = *Own(CreateGameObject("active", {"Transform"}));
    AddComponent(active, kScriptComponentClassID, &listener, nullptr);
    Tavik::GameObject& inactive = *Own(CreateGameObject("inactive", {"Transform"}));
    AddComponent(inactive, kScriptComponentClassID, &listener, nullptr);
    // The game object and its script are both inactive now, which mode 1 must leave out.
    inactive.Deactivate(Tavik::kNormalDeactivate);
    Tavik::GameObject& hidden = *Own(CreateGameObject("hidden", {"Transform"}));
    hidden.SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
    Tavik::GameObject& asset = *Own(CreateGameObject("asset", {}));
    asset.Deactivate(Tavik::kNormalDeactivate);
    asset.SetIsPersistent(true);
    Object& material = *Own(Object::Produce(Tavik::Material::GetClassIDStatic(), 0, kCreateObjectDefault));

    struct Case
    {
        FixtureType type;
        int mode;
        std::vector<Object*> included;
        std::vector<Object*> excluded;
    };
    Object* activeScript = active.GetComponentAtIndex(1);
    Object* inactiveScript = inactive.GetComponentAtIndex(1);
    // Mode 0 includes inactive and persistent objects but not the one kept across level loads.
    // Mode 1 finds only active scene objects and the material. Mode 2 finds everything. A script
    // type finds only that script's components.
    const Case cases[] = {
        {kObjectType, 0, {&active, &inactive, &asset, &material}, {&hidden}},
        {kObjectType, 1, {&active, &material, activeScript}, {&inactive, &asset, &hidden, inactiveScript}},
        {kObjectType, 2, {&active, &inactive, &asset, &material, &hidden}, {}},
        {kGameObjectType, 1, {&active}, {&material, activeScript}},
        {kListenerType, 0, {activeScript, inactiveScript}, {&active}},
        {kListenerType, 1, {activeScript}, {inactiveScript}},
    };
    for (const Case& check : cases)
    {
        int type = check.type;
        int mode = check.mode;
        std::vector<MonoObject*> elements;
        ASSERT_NE(Elements(Api("Find", {&type, &mode}), elements), nullptr);
        for (Object* object : check.included)
            EXPECT_NE(std::count(elements.begin(), elements.end(), Wrapper(*object)), 0)
                << "type " << type << " mode " << mode << " " << object->GetName();
        for (Object* object : check.excluded)
            EXPECT_EQ(std::count(elements.begin(), elements.end(), Wrapper(*object)), 0)
                << "type " << type << " mode " << mode << " " << object->GetName();
    }
    // Reset once the checks are done.
    asset.SetIsPersistent(false);

    int type = kHearsInterface;
    int mode = 1;
    // An interface type is refused with a log line naming it, and a null type gives null.
    const std::string log = CaptureStdout([&] { EXPECT_EQ(Api("Find", {&type, &mode}), nullptr); });
    EXPECT_NE(log.find("FindAllObjectsOfType: The type has to be derived from Object. Type is IHears."),
              std::string::npos)
        << log;
    type = kNullType;
    EXPECT_EQ(Api("Find", {&type, &mode}), nullptr);
}

TEST_F(ScriptObjectServicesTest, GetComponentByEngineClassScriptClassInterfaceAndName)
{
    Tavik::GameObject& holder = *Own(CreateGameObject("holder", {"Transform"}));
    AddComponent(holder, kScriptComponentClassID, &BoundScript("Sender"), nullptr);
    AddComponent(holder, kScriptComponentClassID, &listener, nullptr);
    AddComponent(holder, kScriptComponentClassID, &BoundScript("DerivedInvoker"), nullptr);
    manager.AddRuntimeScript(PPtr<MonoScript>(&listener));
    MonoObject* gameObject = Wrapper(holder);
    MonoObject* transform = Wrapper(*holder.GetComponentAtIndex(0));
    MonoObject* sender = ScriptAt(holder, 1).GetInstance();
    MonoObject* listening = ScriptAt(holder, 2).GetInstance();
    MonoObject* derived = ScriptAt(holder, 3).GetInstance();

    struct ByType
    {
        int type;
        MonoObject* expected;
    };
    // Component finds the Transform and Behaviour the first script. An interface or base class
    // finds the script that implements it or derives from it. A type with no component on the
    // holder gives null.
    for (const ByType& check : {ByType{kComponentType, transform}, ByType{kBehaviourType, sender},
                                ByType{kHearsInterface, listening}, ByType{kBaseInvokerType, derived},
                                ByType{kListenerType, listening}, ByType{kGameObjectType, nullptr},
                                ByType{kResourcesType, nullptr}, ByType{kNullType, nullptr}})
    {
        int type = check.type;
        EXPECT_EQ(Api("Get", {gameObject, &type}), check.expected) << type;
    }

    struct ByName
    {
        const char* name;
        MonoObject* expected;
    };
    // Names match script classes and engine component classes. An engine class not on the object
    // and an unknown name give null.
    for (const ByName& check : {ByName{"Listener", listening}, ByName{"Transform", transform},
                                ByName{"Material", nullptr}, ByName{"Nothing", nullptr}})
        EXPECT_EQ(Api("GetByName", {gameObject, MonoStringNew(check.name)}), check.expected) << check.name;
}

// Adding a component by name goes to the script host as start-up installs it: a script of the loaded
// script manager is found by its class name, and a name of no class and no script is unknown.
TEST_F(ScriptObjectServicesTest, AddingByNameFindsTheScriptManagersScriptsOnly)
{
    manager.AddRuntimeScript(PPtr<MonoScript>(&listener));
    Tavik::GameObject& holder = *Own(CreateGameObject("holder", {"Transform"}));
    std::string error;
    auto* added = static_cast<MonoBehaviour*>(AddComponent(holder, "Listener", &error));
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(added->GetClassID(), kScriptComponentClassID);
    EXPECT_EQ(added->GetScript(), &listener);
    EXPECT_NE(added->GetInstance(), nullptr);

    // A name that is neither an engine class nor a registered script fails with this error and
    // adds nothing, leaving Transform and Listener.
    EXPECT_EQ(AddComponent(holder, "Player", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Player' doesn't exist!");
    EXPECT_EQ(holder.GetComponentCount(), 2);
}

TEST_F(ScriptObjectServicesTest, GetComponentsGivesComponentArraysEmptyForUnknownEngineClasses)
{
    Tavik::GameObject& holder = *Own(CreateGameObject("holder", {"Transform"}));
    AddComponent(holder, kScriptComponentClassID, &listener, nullptr);
    AddComponent(holder, kScriptComponentClassID, &BoundScript("DerivedInvoker"), nullptr);
    MonoObject* gameObject = Wrapper(holder);
    struct Case
    {
        int type;
        std::vector<MonoObject*> expected;
    };
    // An interface or base class selects only the matching scripts. An engine class with no
    // component on the holder gives an empty array, not null.
    const Case cases[] = {
        {kBehaviourType, {ScriptAt(holder, 1).GetInstance(), ScriptAt(holder, 2).GetInstance()}},
        {kBaseInvokerType, {ScriptAt(holder, 2).GetInstance()}},
        {kHearsInterface, {ScriptAt(holder, 1).GetInstance()}},
        {kResourcesType, {}},
    };
    for (const Case& check : cases)
    {
        int type = check.type;
        MonoObject* array = Api("GetAll", {gameObject, &type});
        ASSERT_NE(array, nullptr) << type;
        // Whatever type is requested, the array's element class is Component.
        EXPECT_STREQ(mono_class_get_name(mono_class_get_element_class(mono_object_get_class(array))), "Component");
        std::vector<MonoObject*> elements;
        Elements(array, elements);
        EXPECT_EQ(elements, check.expected) << type;
    }
    int type = kNullType;
    EXPECT_EQ(Api("GetAll", {gameObject, &type}), nullptr);
}

TEST_F(ScriptObjectServicesTest, BuiltinResourcesOfNoEngineTypeAreNull)
{
    // int{} converts the enumerators to the int that the call passes by address.
    for (int type : {int{kHearsInterface}, int{kNullType}})
        EXPECT_EQ(Api("Builtin", {&type, MonoStringNew("Default-Diffuse.mat")}), nullptr) << type;
}

TEST_F(ScriptObjectServicesTest, DestroyingARequiredComponentLogsAndKeepsIt)
{
    Tavik::GameObject& gameObject = *Own(CreateGameObject("viewer", {"Transform", "Camera"}));
    Tavik::Component* transform = gameObject.GetComponentAtIndex(0);
    ASSERT_NE(transform, nullptr);
    // Camera needs the Transform. Destroy queues the removal, and the refusal is logged when the
    // pass runs it.
    Api("Destroy", {Wrapper(*transform)});
    const std::string log = CaptureStdout([&] { Pass(0.01); });
    EXPECT_NE(log.find("Can't remove component.\nCan't remove Transform because Camera depend on it!"),
              std::string::npos)
        << log;
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), transform);
}

TEST_F(ScriptObjectServicesTest, DestroyedObjectsEqualNullAndEachOther)
{
    // Neither is passed to Own, since both are destroyed below.
    Tavik::GameObject& first = *CreateGameObject("first", {});
    Tavik::GameObject& second = *CreateGameObject("second", {});
    Tavik::GameObject& live = *Own(CreateGameObject("live", {}));
    MonoObject* firstWrapper = Wrapper(first);
    MonoObject* secondWrapper = Wrapper(second);
    MonoObject* liveWrapper = Wrapper(live);
    // Pinned GC handles keep both wrappers alive while their native objects are destroyed. The
    // handles are freed at the end.
    const uint32_t pins[] = {mono_gchandle_new(firstWrapper, true), mono_gchandle_new(secondWrapper, true)};
    EXPECT_TRUE(Same(firstWrapper, firstWrapper));
    EXPECT_FALSE(Same(firstWrapper, secondWrapper));
    EXPECT_FALSE(Same(firstWrapper, nullptr));
    DestroyObject(&first);
    // Once destroyed, a wrapper equals null, two destroyed wrappers equal each other, and a live
    // wrapper equals neither.
    EXPECT_TRUE(Same(firstWrapper, nullptr));
    EXPECT_FALSE(Same(firstWrapper, liveWrapper));
    DestroyObject(&second);
    EXPECT_TRUE(Same(firstWrapper, secondWrapper));
    EXPECT_TRUE(Same(nullptr, nullptr));
    for (const uint32_t pin : pins)
        mono_gchandle_free(pin);
}
} // namespace
