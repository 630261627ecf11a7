#pragma once

#include <cstddef>
#include <vector>

// Per-module static initialisation, run in one fixed order whatever order the linker gives the
// modules' static constructors: first the engine modules sorted by file name without regard to
// letter case, then the late group in the order of LateModule. A module's initialiser records its
// classes' callbacks, constructs its message identifiers, resolves its shader property names and
// queues its internal-call registration, in its own declaration order.

using ModuleInitializer = void (*)();

// The late group, in its running order.
enum class LateModule
{
    DeviceEntryPoints,
    LightmapSettings,
    DeviceSettings,
    PerlinNoise,
    Download,
    UtilityBindings,
    WebStream,
    Decompressor,
    GUIClipState,
};

const char* GetLateModuleName(LateModule module);

class ModuleInitializerList
{
public:
    // moduleName is the module's file name without extension ("Camera", "GameObject", ...).
    // A second entry with the same name is reported and ignored.
    void Add(const char* moduleName, ModuleInitializer initialize);
    void AddLate(LateModule module, ModuleInitializer initialize);

    // Runs every entry once, in the fixed order; later calls do nothing. Entries added after the
    // run are reported and ignored, since running them late would break the order.
    void Run();

    bool HasRun() const { return m_HasRun; }
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        const char* name;
        bool isLate;
        LateModule lateModule;
        ModuleInitializer initialize;
    };

    void AddEntry(const Entry& entry);

    std::vector<Entry> m_Entries;
    bool m_HasRun = false;
};

// The process's list, created on first use by any module's static constructor.
ModuleInitializerList& GetModuleInitializerList();

// Runs the process's module initialisers; the first thing main does before any engine call.
void RunModuleInitializers();

// A module's static registration: `const ModuleInitializerRegistration gModule("Camera", &InitializeCameraModule);`
struct ModuleInitializerRegistration
{
    ModuleInitializerRegistration(const char* moduleName, ModuleInitializer initialize)
    {
        GetModuleInitializerList().Add(moduleName, initialize);
    }
    ModuleInitializerRegistration(LateModule module, ModuleInitializer initialize)
    {
        GetModuleInitializerList().AddLate(module, initialize);
    }
};
