/*
 * Checks that ModuleInitializerList runs its initializers in one fixed order, whatever order they
 * were added in, and that it runs them only once. It also checks that the list refuses a duplicate
 * name and any entry added after it has run. Each initializer is a Record<N> instantiation that
 * appends a name to gRunOrder, so a run shows up as a list of names. kModules lists the entries in
 * their expected run order, and ExpectedOrder turns that table into the name list each run is
 * compared with. Tests clear gRunOrder right before Run, so only that run's calls are compared.
 */
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
// Shared log that every Record<N> appends to, in call order.
std::vector<std::string> gRunOrder;

template <int N>
void Record()
{
    // N indexes this table, which follows kModules row by row. The ordering test only passes if
    // GetLateModuleName returns these same three names for the late entries.
    static const char* const kNames[] = {"camera", "CharacterController", "Collider", "culling", "GameObject",
                                         "Mesh", "MonoBehaviour", "PhysicsManager", "Player", "Transform",
                                         "WorldParticleCollider", "DeviceEntryPoints", "WebStream", "GUIClipState"};
    gRunOrder.push_back(kNames[N]);
}

// One row of the table: name is used for ordinary modules and late for late ones, and the other
// field is ignored.
struct Module
{
    const char* name;
    bool isLate;
    LateModule late;
    ModuleInitializer initialize;
};

// In the order they must run: engine modules by file name ignoring case, then the late group.
const Module kModules[] = {
    {"camera", false, {}, &Record<0>},
    {"CharacterController", false, {}, &Record<1>},
    {"Collider", false, {}, &Record<2>},
    {"culling", false, {}, &Record<3>},
    {"GameObject", false, {}, &Record<4>},
    {"Mesh", false, {}, &Record<5>},
    {"MonoBehaviour", false, {}, &Record<6>},
    {"PhysicsManager", false, {}, &Record<7>},
    {"Player", false, {}, &Record<8>},
    {"Transform", false, {}, &Record<9>},
    {"WorldParticleCollider", false, {}, &Record<10>},
    {nullptr, true, LateModule::DeviceEntryPoints, &Record<11>},
    {nullptr, true, LateModule::WebStream, &Record<12>},
    {nullptr, true, LateModule::GUIClipState, &Record<13>},
};

// Expected names in table order, with the late module's name from GetLateModuleName in place of
// the null name.
std::vector<std::string> ExpectedOrder()
{
    std::vector<std::string> names;
    for (const Module& module : kModules)
        names.push_back(module.isLate ? GetLateModuleName(module.late) : module.name);
    return names;
}

// order holds indexes into kModules. Late rows go through AddLate and the others through Add with
// their name.
void AddInOrder(ModuleInitializerList& list, const std::vector<size_t>& order)
{
    for (size_t index : order)
    {
        const Module& module = kModules[index];
        if (module.isLate)
            list.AddLate(module.late, module.initialize);
        else
            list.Add(module.name, module.initialize);
    }
}

// Tries six add orders: forward, reversed and four shuffles. The fixed seeds give the same
// permutations on every run with a given standard library.
TEST(ModuleInitialization, RunsInFixedOrderWhateverOrderModulesWereAdded)
{
    const size_t count = std::size(kModules);
    std::vector<std::vector<size_t>> addOrders;
    std::vector<size_t> forward(count);
    for (size_t i = 0; i < count; ++i)
        forward[i] = i;
    addOrders.push_back(forward);
    addOrders.push_back(std::vector<size_t>(forward.rbegin(), forward.rend()));
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        std::vector<size_t> shuffled = forward;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        addOrders.push_back(shuffled);
    }
    for (const std::vector<size_t>& order : addOrders)
    {
        // Every order must still hold all count entries, or a missing module would look like an
        // ordering fault.
        ASSERT_EQ(order.size(), count);
        // A fresh list for each order, because a list that has run refuses later additions.
        ModuleInitializerList list;
        AddInOrder(list, order);
        gRunOrder.clear();
        list.Run();
        EXPECT_EQ(gRunOrder, ExpectedOrder());
    }
}

// Record<1> logs "CharacterController", so if the duplicate had replaced the first entry the log
// would show that name instead of "camera". The second Run must call nothing, and an Add after
// start-up is reported and leaves the count at 1.
TEST(ModuleInitialization, RunsOnceAndRefusesLateOrDuplicateEntries)
{
    ModuleInitializerList list;
    list.Add("Camera", &Record<0>);
    const std::string duplicate = CaptureStdout([&] { list.Add("Camera", &Record<1>); });
    EXPECT_NE(duplicate.find("Module initializer Camera added twice; ignored"), std::string::npos) << duplicate;
    gRunOrder.clear();
    list.Run();
    list.Run();
    EXPECT_EQ(gRunOrder, std::vector<std::string>{"camera"});
    const std::string late = CaptureStdout([&] { list.Add("Mesh", &Record<5>); });
    EXPECT_NE(late.find("added after start-up"), std::string::npos) << late;
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(ModuleInitialization, ProcessListHoldsThisFolderModules)
{
    // Only a lower bound of four is checked, so registering more modules in the process does not
    // break it.
    EXPECT_GE(GetModuleInitializerList().GetCount(), 4u);
}
} // namespace
