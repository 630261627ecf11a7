#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Export/InternalCallNames.h"
#include "Runtime/Export/InternalCallVerifier.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// The calls whose native names drifted once keep their names; a registry that drifts is told line
// by line.
TEST(InternalCallRegistry, NativeFunctionsKeepTheirNames)
{
    const InternalCallRegistryTable& registry = GetTavikEngineInternalCallRegistry();
    const std::vector<std::string> problems = VerifyInternalCallNames(registry);
    EXPECT_TRUE(problems.empty()) << Lines(problems);

    std::vector<InternalCallDescription> drifted(registry.calls, registry.calls + registry.callCount + 1);
    for (InternalCallDescription& call : drifted)
        if (call.managedName != nullptr && std::string(call.managedName) == "TavikEngine.Object::INTERNAL_CALL_Destroy")
            call.nativeFunction = "Object_CUSTOM_INTERNAL_CALL_Destroy";
    InternalCallRegistryTable driftedRegistry = registry;
    driftedRegistry.calls = drifted.data();
    EXPECT_EQ(Lines(VerifyInternalCallNames(driftedRegistry)),
              "TavikEngine.Object::INTERNAL_CALL_Destroy is registered with Object_CUSTOM_INTERNAL_CALL_Destroy, named "
              "Object_CUSTOM_Destroy\n"
              "TavikEngine.Object::INTERNAL_CALL_Destroy has the native name Object_CUSTOM_INTERNAL_CALL_Destroy, which "
              "repeats INTERNAL_CALL_\n");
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
    const InternalCallRegistryTable& registry = GetTavikEngineInternalCallRegistry();
    const auto find = [](std::vector<InternalCallDescription>& calls, const std::string& name) {
        return std::find_if(calls.begin(), calls.end(), [&name](const InternalCallDescription& call) {
            return call.managedName != nullptr && name == call.managedName;
        });
    };
    std::vector<InternalCallDescription> missing(registry.calls, registry.calls + registry.callCount + 1);
    missing.erase(find(missing, "TavikEngine.WWW::get_movie"));
    InternalCallRegistryTable missingRegistry = registry;
    missingRegistry.calls = missing.data();
    missingRegistry.callCount = registry.callCount - 1;
    EXPECT_EQ(Lines(VerifyInternalCallUnits(missingRegistry)), "Utils registers 17 calls, expected 18\n");

    std::vector<InternalCallDescription> moved(registry.calls, registry.calls + registry.callCount + 1);
    const InternalCallDescription move = *find(moved, "TavikEngine.CharacterController::INTERNAL_CALL_Move");
    moved.erase(find(moved, "TavikEngine.CharacterController::INTERNAL_CALL_Move"));
    moved.insert(find(moved, "TavikEngine.Physics::get_gravity"), move);
    InternalCallRegistryTable movedRegistry = registry;
    movedRegistry.calls = moved.data();
    EXPECT_THAT(Lines(VerifyInternalCallUnits(movedRegistry)),
                testing::StartsWith("NewDynamics registers its classes in the order CharacterController Physics "
                                    "Rigidbody"));
}
} // namespace
