#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

void ExportHostingFixture();

inline const char* const kFixtureIdentifier = "Fixture";

// One script manager for the process, holding the engine assembly and the fixture as script
// assembly. The message identifiers are numbered and the script component's message handler is in
// the dispatch tables before any script binds, as at start-up.
inline MonoManager& LoadedScriptManager()
{
    static MonoManager* manager = [] {
        StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY, &ExportHostingFixture);
        Tavik::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        auto* made = static_cast<MonoManager*>(Object::Produce(MonoManager::GetClassIDStatic(), 0,
                                                               kCreateObjectDefault));
        made->Reset();
        made->SetAssemblyName(0, gTavikEngineDLL, "Tavik Engine Special");
        made->SetAssemblyName(2, TAVIK_TEST_FIXTURE_ASSEMBLY, kFixtureIdentifier);
        dynamic_bitset mask(3);
        mask[0] = true;
        mask[2] = true;
        CaptureStdout([&] { EXPECT_EQ(made->ReloadAssembly(mask), MonoManager::kEverythingLoaded); });
        return made;
    }();
    return *manager;
}

// The script manager and the behaviour managers in their context slots, and the objects a test made,
// destroyed after it.
class ScriptComponentTest : public testing::Test
{
protected:
    MonoManager& manager = LoadedScriptManager();
    std::vector<Object*> owned;

    void SetUp() override
    {
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kMonoManager] = &manager;
        context.m_Managers[ManagerContext::kBehaviourManager] = Own(new BehaviourManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kFixedBehaviourManager] =
            Own(new FixedBehaviourManager(kCreateObjectDefault));
        context.m_Managers[ManagerContext::kLateBehaviourManager] = Own(new LateBehaviourManager(kCreateObjectDefault));
    }
    void TearDown() override
    {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroyObject(*it);
        ManagerContext& context = GetManagerContext();
        for (const int slot : {ManagerContext::kMonoManager, ManagerContext::kBehaviourManager,
                               ManagerContext::kFixedBehaviourManager, ManagerContext::kLateBehaviourManager})
            context.m_Managers[slot] = nullptr;
    }

    template <class T>
    T* Own(T* object)
    {
        owned.push_back(object);
        return object;
    }

    // A script asset of the fixture's class, bound as the manager binds it; the output is the log.
    MonoScript& BoundScript(const std::string& className, std::string* output = nullptr)
    {
        auto* script = Own(new MonoScript(kCreateObjectDefault));
        script->Reset();
        script->Init("", 0, className, kFixtureIdentifier, false);
        MonoClass* klass = manager.GetMonoClassWithAssemblyIdentifier(className, "", kFixtureIdentifier);
        const std::string log = CaptureStdout([&] { script->Rebuild(klass, mono_domain_get(), manager); });
        if (output != nullptr)
            *output = log;
        return *script;
    }

    // An enabled script component on a new game object, activated unless told otherwise.
    MonoBehaviour& ActiveComponent(MonoScript& script, bool activate = true)
    {
        auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
        gameObject->Reset();
        auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
        behaviour->Reset();
        gameObject->AddComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
        Own(gameObject);
        if (activate)
            gameObject->Activate();
        return *behaviour;
    }

    template <class Manager>
    static bool Joined(Manager* list, MonoBehaviour& behaviour)
    {
        list->Update();
        return list->GetBehaviours().members().count(PPtr<Behaviour>(&behaviour)) != 0;
    }
};
