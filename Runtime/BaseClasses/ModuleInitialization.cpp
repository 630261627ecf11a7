/*
 * Collects module initialisers into one process-wide list and runs them once in a fixed order. Add
 * and AddLate wrap each initialiser in an entry, and AddEntry rejects entries with no name or
 * function, entries added after the run and repeats of a name within the same group. Run sorts
 * ordinary entries before late ones, ordinary ones by name regardless of case and late ones by
 * their LateModule value, then calls each in turn.
 */
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
// Indexed by LateModule value, so the names must stay in the enum's order.
const char* const kLateModuleNames[] = {
    "DeviceEntryPoints", "LightmapSettings", "DeviceSettings", "PerlinNoise", "Download",
    "UtilityBindings",   "WebStream",        "Decompressor",   "GUIClipState",
};

// Gives a negative, zero or positive result like strcmp, but compares lowercased bytes; "camera"
// against "Camera" gives 0.
int CompareIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}
} // namespace

const char* GetLateModuleName(LateModule module)
{
    return kLateModuleNames[static_cast<int>(module)];
}

void ModuleInitializerList::Add(const char* moduleName, ModuleInitializer initialize)
{
    // Ordinary entries never have their lateModule read, because the sort compares it only when
    // both entries are late.
    AddEntry(Entry{moduleName, false, LateModule::DeviceEntryPoints, initialize});
}

void ModuleInitializerList::AddLate(LateModule module, ModuleInitializer initialize)
{
    AddEntry(Entry{GetLateModuleName(module), true, module, initialize});
}

void ModuleInitializerList::AddEntry(const Entry& entry)
{
    if (entry.name == nullptr || entry.initialize == nullptr)
    {
        ErrorString("Module initializer without a name or function ignored");
        return;
    }
    if (m_HasRun)
    {
        ErrorString(std::string("Module initializer ") + entry.name + " added after start-up; ignored");
        return;
    }
    for (const Entry& existing : m_Entries)
    {
        // Repeats are found only within one group, so an ordinary module and a late module may
        // share a name.
        if (existing.isLate == entry.isLate && std::strcmp(existing.name, entry.name) == 0)
        {
            ErrorString(std::string("Module initializer ") + entry.name + " added twice; ignored");
            return;
        }
    }
    m_Entries.push_back(entry);
}

void ModuleInitializerList::Run()
{
    if (m_HasRun)
        return;
    // The flag is set before any initialiser runs, so an initialiser that calls Run returns at
    // once, and one that adds an entry is rejected.
    m_HasRun = true;
    std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isLate != b.isLate)
            return !a.isLate;
        if (a.isLate)
            return a.lateModule < b.lateModule;
        const int byName = CompareIgnoringCase(a.name, b.name);
        // The strcmp tie-break makes names that differ only in case sort the same way on every
        // run; "Camera" comes before "camera".
        return byName != 0 ? byName < 0 : std::strcmp(a.name, b.name) < 0;
    });
    for (const Entry& entry : m_Entries)
        entry.initialize();
}

ModuleInitializerList& GetModuleInitializerList()
{
    // Built on the first call, so a module's static constructor can register no matter which
    // translation unit the linker initialises first.
    static ModuleInitializerList list;
    return list;
}

void RunModuleInitializers()
{
    GetModuleInitializerList().Run();
}
