/*
 * Builds a small bundle on disk from within the test process. It copies the managed assemblies and
 * creates the manager objects named by the manager context's slots. It gives them, and any test
 * objects, file IDs in a temporary persistent manager, serializes each file, and destroys the
 * objects again. WriteTestBundle writes mainData and then one file per further level through
 * WriteLevelFile, reusing the same persistent manager.
 */
#include "Tests/Support/TestBundle.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Support/EngineSetup.h"

#include <algorithm>
#include <filesystem>

namespace
{
// Returns null for a class ID the registry cannot produce, and callers then skip that slot.
Object* MakeManager(int classID, const TestBundleSpec& spec)
{
    Object* manager = Object::Produce(classID, 0, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->SetName(Object::ClassIDToString(classID));
    if (classID == BuildSettings::GetClassIDStatic())
    {
        // Only the build settings take data from the spec: a version string and the level list.
        static_cast<BuildSettings*>(manager)->m_Version = "2.1.0f1";
        static_cast<BuildSettings*>(manager)->levels = spec.levelNames;
    }
    return manager;
}

// A further level's file: the per-level managers, then the level's objects.
bool WriteLevelFile(PersistentManager& persistent, const std::string& name, const std::string& path,
                    const TestBundleSpec& spec, const std::function<std::vector<Object*>()>& makeObjects)
{
    std::vector<Object*> objects;
    // Only the slots after the global managers are per-level; a slot whose class name does not
    // resolve is skipped.
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
    {
        const int classID = Object::StringToClassID(GetManagerContextSlotClassName(slot));
        if (classID < 0)
            continue;
        if (Object* manager = MakeManager(classID, spec))
            objects.push_back(manager);
    }
    if (makeObjects)
        for (Object* object : makeObjects())
            objects.push_back(object);

    std::vector<int32_t> ids;
    int32_t fileID = 1;
    for (Object* object : objects)
    {
        // File IDs run from 1, in collection order: managers first, then objects.
        persistent.MakeObjectPersistentAtFileID(object->GetInstanceID(), fileID++, name);
        ids.push_back(object->GetInstanceID());
    }
    SerializedFileWriter writer;
    const bool written = persistent.WriteFile(name, ids, writer) && writer.WriteToFile(path);
    // Objects are destroyed whether or not writing succeeded, so nothing made for this file stays
    // alive in the test process.
    for (const int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroyObject(object);
    return written;
}

} // namespace

void CopyManagedAssemblies(const std::string& dataFolder)
{
    const std::filesystem::path managed = std::filesystem::path(TAVIK_BINARY_DIR) / "Managed";
    // copy_file without an error code throws std::filesystem::filesystem_error when a source is
    // missing, so the caller stops if any of the six files is absent.
    for (const char* name : {"TavikEngine.dll", "TavikEngine.dll.mdb", "Boo.Lang.dll", "Boo.Lang.dll.mdb",
                             "TavikScript.Lang.dll", "TavikScript.Lang.dll.mdb"})
        std::filesystem::copy_file(managed / name, std::filesystem::path(dataFolder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

bool WriteTestBundle(const std::string& bundle, const TestBundleSpec& spec, std::string& error)
{
    // Registration comes first so that the slot class names below resolve to IDs.
    EnsureClassesRegistered();
    const std::filesystem::path data = std::filesystem::path(bundle) / "Data";
    std::filesystem::create_directories(data);
    CopyManagedAssemblies(data.string());
    PersistentManager& persistent = CreatePathNamePersistentManager(0, 2);

    std::vector<Object*> objects;
    std::vector<int32_t> ids;
    // Global slots keep file ID slot + 1 even when an earlier slot is omitted, so gaps remain. The
    // other slots, and then the level objects, count up from one past the last global slot.
    int32_t nextFileID = ManagerContext::kGlobalManagerCount + 1;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        const bool omitted =
            std::find(spec.omittedSlots.begin(), spec.omittedSlots.end(), slot) != spec.omittedSlots.end();
        // The replaced slot takes the replacement class, which drops out if it is -1. An omitted
        // slot drops out even when it is also the replaced one.
        const int classID = slot == spec.replacedSlot ? spec.replacementClassID
                                                      : Object::StringToClassID(GetManagerContextSlotClassName(slot));
        if (omitted || classID < 0)
            continue;
        Object* manager = MakeManager(classID, spec);
        if (manager == nullptr)
            continue;
        const int32_t fileID = slot < ManagerContext::kGlobalManagerCount ? slot + 1 : nextFileID++;
        persistent.MakeObjectPersistentAtFileID(manager->GetInstanceID(), fileID, "mainData");
        objects.push_back(manager);
        ids.push_back(manager->GetInstanceID());
    }
    if (spec.makeLevelObjects)
    {
        for (Object* object : spec.makeLevelObjects())
        {
            persistent.MakeObjectPersistentAtFileID(object->GetInstanceID(), nextFileID++, "mainData");
            objects.push_back(object);
            ids.push_back(object->GetInstanceID());
        }
    }

    SerializedFileWriter writer;
    bool written = persistent.WriteFile("mainData", ids, writer) && writer.WriteToFile((data / "mainData").string());
    if (!written)
        error = "cannot write " + (data / "mainData").string();
    for (const int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroyObject(object);
    // Further levels are written only while everything so far has succeeded; the first failure
    // ends the loop and names its file in error.
    for (size_t level = 0; written && level < spec.furtherLevels.size(); ++level)
    {
        const std::string name = "level" + std::to_string(level);
        written = WriteLevelFile(persistent, name, (data / name).string(), spec, spec.furtherLevels[level]);
        if (!written)
            error = "cannot write " + (data / name).string();
    }
    // Runs after a failed write as well as a successful one, so the persistent manager is gone
    // when the call returns.
    DestroyPathNamePersistentManager();
    return written;
}
