/*
 * Supplies the fixture that the game-object tests derive from. RegisterGameObjectTestClasses makes
 * two fake component classes known once per process. FakeScriptHost acts as the script-component
 * service: script assets, their classes and component assignments live in maps that tests fill
 * directly, and fake managed classes are passed around as MonoClass pointers made by
 * reinterpreting their addresses. GameObjectTestWithDoubles registers the classes and installs the
 * host in SetUp, records the objects a test makes, and destroys them in TearDown. gDoubleCalls is
 * a process-wide log that the doubles append to and that each SetUp clears.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/TextAsset.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/FakeComponentClass.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Test doubles for the component classes and services that the game-object utilities and bounds
// reach, so that their tests run without those subsystems: classes registered under the IDs and names
// engine code looks up, and recording implementations of the engine-service slots.

// What the doubles were asked, in order.
inline std::vector<std::string> gDoubleCalls;

// A behaviour that logs its resets and awakening and joins no update list.
class RecordingBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    explicit RecordingBehaviour(ObjectCreationMode mode) : Behaviour(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void Reset() override
    {
        // The base reset runs before the entry is logged.
        Super::Reset();
        gDoubleCalls.push_back("Reset");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        // The mode is logged as a number, so mode 0 gives "AwakeFromLoad0".
        gDoubleCalls.push_back("AwakeFromLoad" + std::to_string(mode));
    }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    static int GetClassIDStatic() { return 976; }
    static void RegisterClass() {}
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<RecordingBehaviour>(mode); }
};

// A transform subclass, to show that a required class is satisfied by a derived one.
using DerivedTestTransform = FakeComponentClass<975, Transform>;

inline void RegisterGameObjectTestClasses()
{
    // A function-local static runs the lambda once per process, so repeated calls from every
    // fixture SetUp never register anything twice; InitializeAllClasses runs after both
    // registrations.
    static const bool registered = [] {
        EnsureClassesRegistered();
        RegisterFakeClass<RecordingBehaviour>("RecordingBehaviour");
        RegisterFakeClass<DerivedTestTransform>("DerivedTestTransform");
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

// A managed class as the fake script host knows it.
struct FakeMonoClass
{
    std::string name;
    std::string nameSpace;
    // The chain that FakeScriptHost::IsSubclassOf follows; null ends it.
    const FakeMonoClass* parent = nullptr;
    bool isAbstract = false;
    // GetRequiredComponents returns this list as it stands; entries may be null, or classes that
    // no script or native class maps to.
    std::vector<MonoClass*> required;
};

inline MonoClass* AsMonoClass(FakeMonoClass& klass)
{
    // The fake's own address serves as the opaque MonoClass pointer, and AsFake turns it back;
    // only pointers made by AsMonoClass may be passed through AsFake.
    return reinterpret_cast<MonoClass*>(&klass);
}

inline const FakeMonoClass* AsFake(MonoClass* klass)
{
    return reinterpret_cast<const FakeMonoClass*>(klass);
}

struct FakeScriptHost final : ScriptComponentServices
{
    struct ScriptInfo
    {
        int type = 0;
        bool isEditorScript = false;
        MonoClass* klass = nullptr;
    };

    // Tests fill scripts and nativeClasses directly; assigned records which script SetScript gave
    // each component.
    std::map<Object*, ScriptInfo> scripts;
    std::map<Tavik::Component*, Object*> assigned;
    std::map<int, MonoClass*> nativeClasses;
    bool compileErrors = false;

    // operator[] adds a default ScriptInfo for an unknown script, so that script reads as type 0,
    // not an editor script, and with no class.
    int GetScriptType(Object& script) override { return scripts[&script].type; }
    bool IsEditorScript(Object& script) override { return scripts[&script].isEditorScript; }
    MonoClass* GetScriptAssetClass(Object& script) override { return scripts[&script].klass; }
    bool HasCompileErrors() override { return compileErrors; }
    Object* FindRuntimeScript(const std::string& className) override
    {
        // Returns the first script, in the map's pointer order, whose class has that name; scripts
        // without a class are skipped.
        for (auto& [script, info] : scripts)
            if (info.klass != nullptr && AsFake(info.klass)->name == className)
                return script;
        return nullptr;
    }
    Object* FindRuntimeScript(MonoClass* klass) override
    {
        for (auto& [script, info] : scripts)
            if (info.klass == klass)
                return script;
        return nullptr;
    }
    void SetScript(Tavik::Component& behaviour, Object* script) override
    {
        // A later call overwrites the earlier assignment; the log shows the script's name, or
        // "null".
        assigned[&behaviour] = script;
        gDoubleCalls.push_back("SetScript " + (script != nullptr ? script->GetName() : std::string("null")));
    }
    // What the scripts' Awake does, when a test gives it something to do.
    std::function<void(Tavik::Component&)> awake;
    void SetupAwake(Tavik::Component& behaviour) override
    {
        gDoubleCalls.push_back("SetupAwake");
        if (awake)
            awake(behaviour);
    }
    Object* GetScript(Tavik::Component& behaviour) override
    {
        // Unlike operator[], find adds no entry for a component that was never assigned.
        const auto found = assigned.find(&behaviour);
        return found != assigned.end() ? found->second : nullptr;
    }
    MonoClass* GetScriptClass(Tavik::Component& behaviour) override
    {
        Object* script = GetScript(behaviour);
        return script != nullptr ? scripts[script].klass : nullptr;
    }
    MonoClass* GetInstanceClass(Tavik::Component& behaviour) override { return GetScriptClass(behaviour); }
    MonoClass* ClassIDToMonoClass(int classID) override
    {
        const auto found = nativeClasses.find(classID);
        return found != nativeClasses.end() ? found->second : nullptr;
    }
    std::vector<MonoClass*> GetRequiredComponents(MonoClass* scriptClass) override
    {
        return AsFake(scriptClass)->required;
    }
    std::string GetClassName(MonoClass* klass) override { return AsFake(klass)->name; }
    std::string GetClassNamespace(MonoClass* klass) override { return AsFake(klass)->nameSpace; }
    bool IsAbstract(MonoClass* klass) override { return AsFake(klass)->isAbstract; }
    bool IsSubclassOf(MonoClass* klass, MonoClass* parent) override
    {
        // The walk starts at klass itself, so a class counts as a subclass of itself; Boss, whose
        // parent is Enemy, counts as a subclass of Enemy.
        for (const FakeMonoClass* walk = AsFake(klass); walk != nullptr; walk = walk->parent)
            if (walk == AsFake(parent))
                return true;
        return false;
    }
};

// Installs the doubles and destroys the game objects a test made.
class GameObjectTestWithDoubles : public ::testing::Test
{
protected:
    ScopedEngineServices m_SavedServices;

    void SetUp() override
    {
        RegisterGameObjectTestClasses();
        // The log is cleared before each test so that entries from earlier tests never show.
        gDoubleCalls.clear();
        EngineServices& services = GetEngineServices();
        // Installs the fake host in the live table; this is the only slot replaced here.
        services.scriptComponents = &m_Scripts;
    }
    void TearDown() override
    {
        // Destroys the objects in the order they were recorded.
        for (Object* object : m_Owned)
            DestroyObject(object);
    }

    Tavik::GameObject& MakeGameObject(const std::string& name)
    {
        auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
        gameObject->Reset();
        gameObject->SetName(name);
        m_Owned.push_back(gameObject);
        return *gameObject;
    }
    template <class T>
    T* Own(T* object)
    {
        // A null result is passed through without being recorded, so Own can wrap a creation that
        // may fail.
        if (object != nullptr)
            m_Owned.push_back(object);
        return object;
    }
    // A script asset (a text asset named after its class) known to the fake script host.
    Object* MakeScript(const std::string& name, FakeScriptHost::ScriptInfo info)
    {
        // The script asset is a TextAsset, recorded so that TearDown destroys it.
        auto* script = Own(new TextAsset(kCreateObjectDefault));
        script->SetName(name);
        m_Scripts.scripts[script] = info;
        return script;
    }
    std::vector<std::string> ComponentClassNames(const Tavik::GameObject& gameObject)
    {
        std::vector<std::string> names;
        // Names follow component order, so tests can compare whole sequences.
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(Object::ClassIDToString(gameObject.GetComponentClassIDAtIndex(i)));
        return names;
    }

    FakeScriptHost m_Scripts;
    std::vector<Object*> m_Owned;
};
