#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Export/InternalCallNames.h"
#include "Runtime/Export/InternalCallVerifier.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace
{
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The built engine assembly and the registry agree: every internal call registered with its
// signature, every registered name present, every value type laid out like its native record.
TEST(InternalCallRegistry, EngineAssemblyMatchesTheRegistry)
{
    const MonoTestRuntime& runtime = StartMonoTestRuntime("");
    const std::vector<std::string> problems = VerifyInternalCalls(runtime.engineImage, GetTavikEngineInternalCallRegistry());
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The calls declared but never registered are exactly those of the terrain-data classes, whose
// native engine this player does not have; every other call has its native function.
TEST(InternalCallRegistry, OnlyTheTerrainClassesStayUnregistered)
{
    const InternalCallRegistryTable& registry = GetTavikEngineInternalCallRegistry();
    std::set<std::string> unregisteredClasses;
    for (int i = 0; i < registry.callCount; ++i)
    {
        if (registry.calls[i].nativeFunction != nullptr)
            continue;
        const std::string name = registry.calls[i].managedName;
        unregisteredClasses.insert(name.substr(0, name.find("::")));
    }
    EXPECT_EQ(unregisteredClasses, (std::set<std::string>{"TavikEngine.TerrainCollider", "TavikEngine.TerrainData"}));
}

using Calls = std::vector<InternalCallDescription>;

Calls::iterator FindCall(Calls& calls, const std::string& name)
{
    return std::find_if(calls.begin(), calls.end(), [&name](const InternalCallDescription& call) {
        return call.managedName != nullptr && name == call.managedName;
    });
}

// The registry with one change made to a copy of its calls.
struct ChangedRegistry
{
    Calls calls;
    InternalCallRegistryTable table;

    explicit ChangedRegistry(const std::function<void(Calls&)>& change)
        : calls(GetTavikEngineInternalCallRegistry().calls,
                GetTavikEngineInternalCallRegistry().calls + GetTavikEngineInternalCallRegistry().callCount + 1),
          table(GetTavikEngineInternalCallRegistry())
    {
        change(calls);
        table.calls = calls.data();
        table.callCount = static_cast<int>(calls.size()) - 1;
    }
};

// Every call is registered under its native function and in its place in the table of registered calls.
TEST(InternalCallRegistry, EveryCallHasItsNativeNameAndPlace)
{
    const std::vector<std::string> problems = VerifyInternalCallNames(GetTavikEngineInternalCallRegistry());
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// A renamed native function, a missing or added call, or two calls of one class swapped, are told.
TEST(InternalCallRegistry, ADriftedCallIsTold)
{
    struct Case
    {
        const char* what;
        std::function<void(Calls&)> change;
        const char* told;
    };
    const Case cases[] = {
        {"renamed native function",
         [](Calls& calls) { FindCall(calls, "TavikEngine.Object::INTERNAL_CALL_Destroy")->nativeFunction =
                                "Object_CUSTOM_INTERNAL_CALL_Destroy"; },
         "TavikEngine.Object::INTERNAL_CALL_Destroy is registered with Object_CUSTOM_INTERNAL_CALL_Destroy, named "
         "Object_CUSTOM_Destroy\n"},
        {"missing call", [](Calls& calls) { calls.erase(FindCall(calls, "TavikEngine.Light::set_cookie")); },
         "TavikEngine.Light::set_cookie is not registered\n"},
        {"added call",
         [](Calls& calls) {
             InternalCallDescription added = *FindCall(calls, "TavikEngine.Light::set_cookie");
             added.managedName = "TavikEngine.Light::set_shadowBias";
             calls.insert(FindCall(calls, "TavikEngine.Light::set_cookie"), added);
         },
         "TavikEngine.Light::set_shadowBias is registered with Light_SetCookie but is no call of the bindings\n"},
        {"moved unit",
         [](Calls& calls) {
             for (InternalCallDescription& call : calls)
                 if (call.managedName != nullptr && std::string(call.managedName) == "TavikEngine.Event::INTERNAL_CALL_CopyInternal")
                     call.unit = "GUIUtility";
         },
         "TavikEngine.Event::INTERNAL_CALL_CopyInternal is registered by GUIUtility, not by Handles\n"},
        {"swapped calls",
         [](Calls& calls) {
             std::iter_swap(FindCall(calls, "TavikEngine.Rigidbody::get_drag"),
                            FindCall(calls, "TavikEngine.Rigidbody::set_drag"));
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        const ChangedRegistry changed(c.change);
        const std::string told = Lines(VerifyInternalCallNames(changed.table));
        if (c.told != nullptr)
            EXPECT_EQ(told, c.told) << c.what;
        else
            EXPECT_THAT(told, testing::MatchesRegex("call [0-9]+ is TavikEngine.Rigidbody::set_drag, expected "
                                                    "TavikEngine.Rigidbody::get_drag\n"))
                << c.what;
    }
}

// The units register in their order, each its number of calls, its classes' calls standing together in
// the classes' order.
TEST(InternalCallRegistry, UnitsRegisterTheirClassesInOrder)
{
    const InternalCallRegistryTable& registry = GetTavikEngineInternalCallRegistry();
    EXPECT_EQ(Lines(VerifyInternalCallUnits(registry)), "");
}

// A unit that misses a call, or whose class stands apart from its other calls, is told by unit.
TEST(InternalCallRegistry, AMissingOrMovedCallIsToldByUnit)
{
    const ChangedRegistry missing([](Calls& calls) { calls.erase(FindCall(calls, "TavikEngine.WWW::get_movie")); });
    EXPECT_EQ(Lines(VerifyInternalCallUnits(missing.table)), "Utils registers 17 calls, expected 18\n");

    const ChangedRegistry moved([](Calls& calls) {
        const InternalCallDescription move = *FindCall(calls, "TavikEngine.CharacterController::INTERNAL_CALL_Move");
        calls.erase(FindCall(calls, "TavikEngine.CharacterController::INTERNAL_CALL_Move"));
        calls.insert(FindCall(calls, "TavikEngine.Physics::get_gravity"), move);
    });
    EXPECT_THAT(Lines(VerifyInternalCallUnits(moved.table)),
                testing::StartsWith("NewDynamics registers its classes in the order CharacterController Physics "
                                    "Rigidbody"));
}
} // namespace
