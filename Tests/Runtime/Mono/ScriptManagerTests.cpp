#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Tests/Runtime/Mono/ScriptManagerTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

namespace
{
class ScriptManagerTest : public testing::Test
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
        ManagerContext& context = GetManagerContext();
        for (const int slot : {ManagerContext::kMonoManager, ManagerContext::kBehaviourManager,
                               ManagerContext::kFixedBehaviourManager, ManagerContext::kLateBehaviourManager})
            context.m_Managers[slot] = nullptr;
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroyObject(*it);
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

    // An enabled script component on an active game object.
    MonoBehaviour& ActiveComponent(MonoScript& script)
    {
        auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
        gameObject->Reset();
        auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
        behaviour->Reset();
        gameObject->AddComponent(*behaviour);
        behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
        Own(gameObject);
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

TEST_F(ScriptManagerTest, ScriptTypesFollowTheClass)
{
    EXPECT_EQ(BoundScript("UpdateOnly").GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(BoundScript("AScriptableObject").GetScriptType(), MonoScript::kScriptTypeScriptableObjectDerived);
    MonoScript& plain = BoundScript("PlainClass");
    EXPECT_EQ(plain.GetScriptType(), MonoScript::kScriptTypeNothingDerived);
    EXPECT_NE(plain.GetClass(), nullptr);
    std::string output;
    MonoScript& missing = BoundScript("Vanished", &output);
    EXPECT_EQ(missing.GetScriptType(), MonoScript::kScriptTypeClassNotFound);
    EXPECT_EQ(missing.GetClass(), nullptr);
    EXPECT_NE(output.find("Couldn't load the script \"Vanished\""), std::string::npos) << output;
}

TEST_F(ScriptManagerTest, MethodCacheKeepsOnlyCallableSignatures)
{
    MonoScript& coroutine = BoundScript("CoroutineStart");
    EXPECT_EQ(coroutine.GetMethodCache()[MonoScript::kStart], nullptr);
    EXPECT_NE(coroutine.GetMethodCache()[MonoScript::kCoroutineStart], nullptr);
    MonoScript& plain = BoundScript("PlainStart");
    EXPECT_NE(plain.GetMethodCache()[MonoScript::kStart], nullptr);
    EXPECT_NE(plain.GetMethodCache()[MonoScript::kCoroutineStart], nullptr);
    MonoScript& inherits = BoundScript("InheritsUpdate");
    EXPECT_NE(inherits.GetMethodCache()[MonoScript::kUpdate], nullptr);
    MonoScript& hooks = BoundScript("RenderHooks");
    EXPECT_NE(hooks.GetMethodCache()[MonoScript::kRenderObject], nullptr);
    EXPECT_NE(hooks.GetMethodCache()[MonoScript::kRenderImage], nullptr);
}

TEST_F(ScriptManagerTest, ComponentsJoinOnlyTheUpdateListsTheirMethodsNeed)
{
    MonoBehaviour& updateOnly = ActiveComponent(BoundScript("UpdateOnly"));
    MonoBehaviour& fixedAndLate = ActiveComponent(BoundScript("FixedAndLate"));
    ASSERT_NE(updateOnly.GetInstance(), nullptr);
    EXPECT_TRUE(Joined(GetBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetFixedBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetLateBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetBehaviourManagerPtr(), fixedAndLate));
    EXPECT_TRUE(Joined(GetFixedBehaviourManagerPtr(), fixedAndLate));
    EXPECT_TRUE(Joined(GetLateBehaviourManagerPtr(), fixedAndLate));

    // Disabled, it leaves every list.
    updateOnly.SetEnabled(false);
    EXPECT_FALSE(Joined(GetBehaviourManagerPtr(), updateOnly));
}

TEST_F(ScriptManagerTest, FindRuntimeScriptByNameAndClass)
{
    MonoScript& script = BoundScript("FixedAndLate");
    manager.AddRuntimeScript(PPtr<MonoScript>(&script));
    EXPECT_EQ(manager.FindRuntimeScript("FixedAndLate"), &script);
    EXPECT_EQ(manager.FindRuntimeScript(script.GetClass()), &script);
    EXPECT_EQ(manager.FindRuntimeScript("UpdateOnly"), nullptr);
}

TEST_F(ScriptManagerTest, ScriptableObjectsAreMadeByClassNameWithoutAGameObject)
{
    manager.AddRuntimeScript(PPtr<MonoScript>(&BoundScript("AScriptableObject")));
    manager.AddRuntimeScript(PPtr<MonoScript>(&BoundScript("UpdateOnly")));
    MonoBehaviour* made = CreateScriptableObject("AScriptableObject");
    ASSERT_NE(made, nullptr);
    Own(made);
    EXPECT_NE(made->GetInstance(), nullptr);
    EXPECT_EQ(made->GetGameObjectPtr(), nullptr);
    EXPECT_TRUE(made->IsAwakeCalled());

    MonoBehaviour* refused = nullptr;
    std::string output = CaptureStdout([&] { refused = CreateScriptableObject("UpdateOnly"); });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(output.find("Instance of UpdateOnly couldn't be created. The the script class needs to derive from "
                          "ScriptableObject."),
              std::string::npos)
        << output;
    output = CaptureStdout([&] { refused = CreateScriptableObject("Nowhere"); });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(output.find("Instance of Nowhere couldn't be created because there is no script with that name."),
              std::string::npos)
        << output;
}
} // namespace
