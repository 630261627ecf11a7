/*
 * Tests of what the script manager does with the fixture's classes. They check how a bound script
 * classifies its class, what happens when a reload is requested in the player, which methods the
 * method cache keeps, which update lists a component joins, how runtime scripts are found, and how
 * scriptable objects are created by class name. All tests use the script component fixture under a
 * local alias, binding scripts through BoundScript and reading the manager through manager.
 */
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ScriptManagerTest = ScriptComponentTest;

TEST_F(ScriptManagerTest, ScriptTypesFollowTheClass)
{
    EXPECT_EQ(BoundScript("UpdateOnly").GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(BoundScript("AScriptableObject").GetScriptType(), MonoScript::kScriptTypeScriptableObjectDerived);
    MonoScript& plain = BoundScript("PlainClass");
    // A class that derives from neither base type still binds to a class; only its script type
    // differs.
    EXPECT_EQ(plain.GetScriptType(), MonoScript::kScriptTypeNothingDerived);
    EXPECT_NE(plain.GetClass(), nullptr);
    std::string output;
    // The second argument captures the binding's log, so the missing-class message can be checked.
    MonoScript& missing = BoundScript("Vanished", &output);
    EXPECT_EQ(missing.GetScriptType(), MonoScript::kScriptTypeClassNotFound);
    EXPECT_EQ(missing.GetClass(), nullptr);
    EXPECT_NE(output.find("Couldn't load the script \"Vanished\""), std::string::npos) << output;
}

// The player loads its assemblies once: a second load is reported, and still loads them.
TEST_F(ScriptManagerTest, ASecondAssemblyLoadIsReportedAndStillLoads)
{
    // Bits 0 and 2 are set and bit 1 is left clear in a mask of three.
    dynamic_bitset mask(3);
    mask[0] = true;
    mask[2] = true;
    int result = -1;
    const std::string output = CaptureStdout([&] { result = manager.ReloadAssembly(mask); });
    EXPECT_NE(output.find("Reload Assembly may not be called multiple times in the player"), std::string::npos)
        << output;
    // The reload is reported as an error, yet the result still says everything loaded.
    EXPECT_EQ(result, MonoManager::kEverythingLoaded);
    // Scripts still bind normally after the repeated load.
    EXPECT_EQ(BoundScript("UpdateOnly").GetScriptType(), MonoScript::kScriptTypeMonoBehaviourDerived);
}

TEST_F(ScriptManagerTest, MethodCacheKeepsOnlyCallableSignatures)
{
    MonoScript& coroutine = BoundScript("CoroutineStart");
    // A Start that returns a coroutine is cached only in the coroutine slot, not in the plain
    // Start slot.
    EXPECT_EQ(coroutine.GetMethodCache()[MonoScript::kStart], nullptr);
    EXPECT_NE(coroutine.GetMethodCache()[MonoScript::kCoroutineStart], nullptr);
    MonoScript& plain = BoundScript("PlainStart");
    EXPECT_NE(plain.GetMethodCache()[MonoScript::kStart], nullptr);
    // A plain Start fills both slots.
    EXPECT_NE(plain.GetMethodCache()[MonoScript::kCoroutineStart], nullptr);
    MonoScript& inherits = BoundScript("InheritsUpdate");
    // An Update declared only in a base class is still cached.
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
    // UpdateOnly joins the regular update list and neither of the other two.
    EXPECT_TRUE(Joined(GetBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetFixedBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetLateBehaviourManagerPtr(), updateOnly));
    EXPECT_FALSE(Joined(GetBehaviourManagerPtr(), fixedAndLate));
    EXPECT_TRUE(Joined(GetFixedBehaviourManagerPtr(), fixedAndLate));
    EXPECT_TRUE(Joined(GetLateBehaviourManagerPtr(), fixedAndLate));

    // Disabled, it leaves every list.
    updateOnly.SetEnabled(false);
    // Disabling takes the component off the list it had joined.
    EXPECT_FALSE(Joined(GetBehaviourManagerPtr(), updateOnly));
}

TEST_F(ScriptManagerTest, FindRuntimeScriptByNameAndClass)
{
    MonoScript& script = BoundScript("FixedAndLate");
    manager.AddRuntimeScript(PPtr<MonoScript>(&script));
    EXPECT_EQ(manager.FindRuntimeScript("FixedAndLate"), &script);
    EXPECT_EQ(manager.FindRuntimeScript(script.GetClass()), &script);
    // A bound script that was never added as a runtime script is not found by name.
    EXPECT_EQ(manager.FindRuntimeScript("UpdateOnly"), nullptr);
}

TEST_F(ScriptManagerTest, ScriptableObjectsAreMadeByClassNameWithoutAGameObject)
{
    manager.AddRuntimeScript(PPtr<MonoScript>(&BoundScript("AScriptableObject")));
    manager.AddRuntimeScript(PPtr<MonoScript>(&BoundScript("UpdateOnly")));
    MonoBehaviour* made = CreateScriptableObject("AScriptableObject");
    ASSERT_NE(made, nullptr);
    // Owned, so the created object is destroyed when the test ends.
    Own(made);
    EXPECT_NE(made->GetInstance(), nullptr);
    EXPECT_EQ(made->GetGameObjectPtr(), nullptr);
    // Awake has run by the time creation returns.
    EXPECT_TRUE(made->IsAwakeCalled());

    MonoBehaviour* refused = nullptr;
    // A script class that is not a scriptable object is refused with a log message instead of
    // being created.
    std::string output = CaptureStdout([&] { refused = CreateScriptableObject("UpdateOnly"); });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(output.find("Instance of UpdateOnly couldn't be created. The the script class needs to derive from "
                          "ScriptableObject."),
              std::string::npos)
        << output;
    // An unknown class name is refused with a different message.
    output = CaptureStdout([&] { refused = CreateScriptableObject("Nowhere"); });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(output.find("Instance of Nowhere couldn't be created because there is no script with that name."),
              std::string::npos)
        << output;
}
} // namespace
