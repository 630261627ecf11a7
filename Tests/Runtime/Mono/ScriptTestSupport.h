#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/ScriptManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        return *Own(MakeBoundScript(manager, className, output));
    }

    // An enabled script component on a new game object, activated unless told otherwise.
    MonoBehaviour& ActiveComponent(MonoScript& script, bool activate = true)
    {
        MonoBehaviour& behaviour = NewScriptComponent(script, activate);
        Own(behaviour.GetGameObjectPtr());
        return behaviour;
    }

    template <class Manager>
    static bool Joined(Manager* list, MonoBehaviour& behaviour)
    {
        list->Update();
        return list->GetBehaviours().members().count(PPtr<Behaviour>(&behaviour)) != 0;
    }
};
