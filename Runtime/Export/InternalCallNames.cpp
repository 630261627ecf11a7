/*
 * Checks the registry's calls against the fixed list kRegisteredInternalCalls. RegisteredCalls
 * reduces a registry to the calls that have a native function, and ExpectedCalls copies the fixed
 * list. Both verifiers compare the two sequences. VerifyInternalCallNames matches by name, then
 * native function, then unit, and finally by position. VerifyInternalCallUnits compares the unit
 * and class runs that UnitShapes folds each sequence into.
 */
#include "Runtime/Export/InternalCallNames.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace
{
std::vector<InternalCallNativeName> RegisteredCalls(const InternalCallRegistryTable& registry)
{
    std::vector<InternalCallNativeName> calls;
    // Entries whose native function is null are declared but never registered. They are left out,
    // so they take no place in the order compared later.
    for (int i = 0; i < registry.callCount; ++i)
        if (registry.calls[i].nativeFunction != nullptr)
            calls.push_back({registry.calls[i].unit, registry.calls[i].managedName, registry.calls[i].nativeFunction});
    return calls;
}

std::vector<InternalCallNativeName> ExpectedCalls()
{
    return {kRegisteredInternalCalls, kRegisteredInternalCalls + kRegisteredInternalCallCount};
}

// For "A.B.C::Get", the text before "::" is "A.B.C" and the part after the last dot is "C". With
// no dot, rfind gives npos and npos + 1 wraps to 0, keeping the whole name. With no "::", find
// gives npos and the whole name is used.
std::string ClassOf(const char* managedName)
{
    const std::string_view name(managedName);
    const std::string_view fullClass = name.substr(0, name.find("::"));
    return std::string(fullClass.substr(fullClass.rfind('.') + 1));
}

// A unit as its calls make it: its calls and its classes in order, a class named once per run of calls.
struct UnitShape
{
    std::string unit;
    int calls = 0;
    std::string classes;
};

// Consecutive calls of one unit form one UnitShape, so a unit that reappears after another starts
// a second entry. Within a unit, a class is appended whenever it differs from the previous call's
// class; for example, classes A, A, B, A give "A B A".
std::vector<UnitShape> UnitShapes(const std::vector<InternalCallNativeName>& calls)
{
    std::vector<UnitShape> units;
    std::string lastClass;
    for (const InternalCallNativeName& call : calls)
    {
        if (units.empty() || units.back().unit != call.unit)
        {
            units.push_back({call.unit, 0, ""});
            // This reset makes the first class of a new unit always appended, even when the
            // previous unit ended with the same class.
            lastClass.clear();
        }
        UnitShape& unit = units.back();
        ++unit.calls;
        const std::string klass = ClassOf(call.managedName);
        if (klass != lastClass)
            unit.classes += (unit.classes.empty() ? "" : " ") + klass;
        lastClass = klass;
    }
    return units;
}
} // namespace

std::vector<std::string> VerifyInternalCallNames(const InternalCallRegistryTable& registry)
{
    std::vector<std::string> problems;
    const std::vector<InternalCallNativeName> registered = RegisteredCalls(registry);
    const std::vector<InternalCallNativeName> expected = ExpectedCalls();
    // The maps hold string_views into the registry's strings and pointers into the two local
    // vectors, all of which stay alive for the whole function. For a duplicated name, the later
    // entry overwrites the earlier one.
    std::map<std::string_view, const InternalCallNativeName*> registeredByName;
    for (const InternalCallNativeName& call : registered)
        registeredByName[call.managedName] = &call;
    std::map<std::string_view, const InternalCallNativeName*> expectedByName;
    for (const InternalCallNativeName& call : expected)
        expectedByName[call.managedName] = &call;

    for (const InternalCallNativeName& call : expected)
    {
        const auto found = registeredByName.find(call.managedName);
        if (found == registeredByName.end())
            problems.push_back(std::string(call.managedName) + " is not registered");
        else if (std::string_view(found->second->nativeFunction) != call.nativeFunction)
            problems.push_back(std::string(call.managedName) + " is registered with " + found->second->nativeFunction +
                               ", named " + call.nativeFunction);
        else if (std::string_view(found->second->unit) != call.unit)
            problems.push_back(std::string(call.managedName) + " is registered by " + found->second->unit +
                               ", not by " + call.unit);
    }
    for (const InternalCallNativeName& call : registered)
        if (expectedByName.count(call.managedName) == 0)
            problems.push_back(std::string(call.managedName) + " is registered with " + call.nativeFunction +
                               " but is no call of the bindings");
    // Order is checked only after every name matches in both directions with the same function and
    // unit. Otherwise a single missing call would also be reported as a misplaced one.
    if (!problems.empty())
        return problems;

    for (size_t i = 0; i < expected.size(); ++i)
        if (std::string_view(registered[i].managedName) != expected[i].managedName)
        {
            // Positions are reported 1-based, so the third entry reads "call 3".
            problems.push_back("call " + std::to_string(i + 1) + " is " + registered[i].managedName + ", expected " +
                               expected[i].managedName);
            break;
        }
    return problems;
}

std::vector<std::string> VerifyInternalCallUnits(const InternalCallRegistryTable& registry)
{
    std::vector<std::string> problems;
    const std::vector<UnitShape> units = UnitShapes(RegisteredCalls(registry));
    const std::vector<UnitShape> expected = UnitShapes(ExpectedCalls());
    // The loop runs to the longer of the two lists, so each trailing unit present on one side only
    // is reported once. For those units the remaining checks are skipped.
    for (size_t i = 0; i < std::max(units.size(), expected.size()); ++i)
    {
        const std::string position = "unit " + std::to_string(i + 1);
        if (i >= units.size())
        {
            problems.push_back(position + " " + expected[i].unit + " registers nothing");
            continue;
        }
        if (i >= expected.size())
        {
            problems.push_back(position + " " + units[i].unit + " is not a binding unit");
            continue;
        }
        // Units are compared by index. Once one unit is missing or extra, every later index pairs
        // different units, so one displaced unit gives lines for all following positions.
        if (units[i].unit != expected[i].unit)
            problems.push_back(position + " is " + units[i].unit + ", expected " + expected[i].unit);
        if (units[i].calls != expected[i].calls)
            problems.push_back(units[i].unit + " registers " + std::to_string(units[i].calls) + " calls, expected " +
                               std::to_string(expected[i].calls));
        if (units[i].classes != expected[i].classes)
            problems.push_back(units[i].unit + " registers its classes in the order " + units[i].classes +
                               ", expected " + expected[i].classes);
    }
    return problems;
}
