/*
 * Keeps the engine's class table. Modules record per-class callbacks, indexed by class ID, through
 * RegisterInitializeClassCallback. InitializeAllClasses then runs every register callback; each
 * one calls Object::RegisterClass, which fills an RTTI record and indexes it by ID, by class name
 * and by type-information name. After that, BuildDerivationTables builds the bit matrix that
 * Object::ms_IsDerivedFromBitMap points to. CallInitializeClass runs its callbacks in ascending ID
 * order and CallCleanupClass in descending order, and the derivation table covers only the classes
 * registered before it was built.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

int Object::ms_ClassIDCount = 0;
const uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

namespace
{
// Compares string contents rather than pointer values, so a look-up with any equal string finds
// the key.
struct smaller_cstring
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using ClassIDByName = std::map<const char*, int, smaller_cstring>;

struct ClassRegistry
{
    // A std::map keeps its nodes in place when others are inserted. This keeps valid the pointers
    // in rttiByClassID and the c_str keys taken from className.
    std::map<int, Object::RTTI> rtti;
    // The records again, indexed by class ID, for the look-up every object load makes.
    std::vector<Object::RTTI*> rttiByClassID;
    ClassIDByName stringToClassID;
    ClassIDByName typeIDToClassID;
    // A row-major count×count matrix: the bit at derivedID*count+baseID is set when derivedID
    // derives from baseID.
    dynamic_bitset isDerivedFromBitMap;
    dynamic_bitset registeredClassIDs;
};

ClassRegistry& Registry()
{
    // As a function-local static it is built on first use, so a registration made from another
    // translation unit's static initialiser does not depend on initialisation order.
    static ClassRegistry registry;
    return registry;
}

// Created by the first recording, which may come from any module's initialiser.
std::unique_ptr<std::vector<RegisterClassCallbackStruct>>& RegisterClassCallbacks()
{
    static std::unique_ptr<std::vector<RegisterClassCallbackStruct>> callbacks;
    return callbacks;
}

bool HasAnyCallback(const RegisterClassCallbackStruct& entry)
{
    return entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.cleanupClass != nullptr;
}

void BuildDerivationTables(ClassRegistry& registry)
{
    // One past the highest registered ID. For IDs {0, 2, 18} this gives count 19 and a 361-bit
    // matrix; with no records it gives 0.
    const int count = registry.rtti.empty() ? 0 : registry.rtti.rbegin()->first + 1;
    Object::ms_ClassIDCount = count;
    // Shrinking to zero first makes the second resize fill every bit with false, so a rebuild
    // keeps no bits from an earlier build.
    registry.isDerivedFromBitMap.resize(0);
    registry.isDerivedFromBitMap.resize(static_cast<size_t>(count) * count, false);
    registry.registeredClassIDs.resize(0);
    registry.registeredClassIDs.resize(count, false);
    // The pointer is taken after the final resize, because resizing can move the blocks.
    Object::ms_IsDerivedFromBitMap = registry.isDerivedFromBitMap.blocks();

    for (auto& [derivedID, derived] : registry.rtti)
    {
        registry.registeredClassIDs.set_(derivedID);
        // The walk starts at the class itself, so each class is marked as derived from itself. For
        // example, EditorExtension (18) with base Object (0) sets bits 18*count+18 and 18*count+0.
        for (const Object::RTTI* walk = &derived; walk != nullptr; walk = walk->base)
            registry.isDerivedFromBitMap.set_(static_cast<size_t>(derivedID) * count + walk->classID);
    }
}
} // namespace

void RegisterInitializeClassCallback(int classID, RegisterClassCallback registerClass,
                                     RegisterClassCallback initializeClass, RegisterClassCallback cleanupClass)
{
    // A negative ID would be used as a vector index below, so it is rejected with an error.
    if (classID < 0)
    {
        ErrorString("ClassID " + std::to_string(classID) + " is negative and cannot be registered");
        return;
    }
    std::unique_ptr<std::vector<RegisterClassCallbackStruct>>& callbacks = RegisterClassCallbacks();
    if (!callbacks)
        callbacks = std::make_unique<std::vector<RegisterClassCallbackStruct>>();
    // Grows the table to classID+1 entries. The entries filling any gap have all-null callbacks,
    // which HasAnyCallback and the callback loops treat as empty.
    if (static_cast<size_t>(classID) >= callbacks->size())
        callbacks->resize(static_cast<size_t>(classID) + 1);

    RegisterClassCallbackStruct& entry = (*callbacks)[classID];
    // The duplicate is reported at kLogModeFatal; if execution continues, the new callbacks
    // overwrite the old ones.
    if (HasAnyCallback(entry))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                      classID);
        DebugStringToFile(message, 0, "Runtime/BaseClasses/BaseObject", 736, kLogModeFatal);
    }
    entry.registerClass = registerClass;
    entry.initializeClass = initializeClass;
    entry.cleanupClass = cleanupClass;
}

const std::vector<RegisterClassCallbackStruct>& GetRegisterClassCallbacks()
{
    // A static empty vector lets a reference be returned before any recording exists.
    static const std::vector<RegisterClassCallbackStruct> none;
    const std::unique_ptr<std::vector<RegisterClassCallbackStruct>>& callbacks = RegisterClassCallbacks();
    return callbacks ? *callbacks : none;
}

void Object::RegisterClass()
{
    RegisterClass(0, -1, "Object", typeid(Object*).name(), static_cast<int>(sizeof(Object)), nullptr, true);
}

void Object::RegisterClass(int classID, int baseClassID, const std::string& name, const char* typeInformationName,
                           int size, ObjectFactory factory, bool isAbstract)
{
    ClassRegistry& registry = Registry();
    // A second registration under the same ID is ignored and the first record stays. This also
    // absorbs RegisterClassWithBase calling Base::RegisterClass for a base that another class
    // already registered.
    if (classID < 0 || registry.rtti.count(classID) != 0)
        return;
    // The base must already be registered to be linked. With base ID -1, as for Object, or an
    // unregistered base, the chain ends here with null.
    RTTI* base = ClassIDToRTTI(baseClassID);
    RTTI& record = registry.rtti[classID];
    record.base = base;
    record.factory = factory;
    record.className = name;
    record.classID = classID;
    record.typeInformationName = typeInformationName;
    record.size = size;
    record.isAbstract = isAbstract;
    if (registry.rttiByClassID.size() <= static_cast<size_t>(classID))
        registry.rttiByClassID.resize(static_cast<size_t>(classID) + 1, nullptr);
    registry.rttiByClassID[static_cast<size_t>(classID)] = &record;
    // The key points into the record's own string, which stays valid because map nodes do not
    // move.
    registry.stringToClassID[record.className.c_str()] = classID;
    registry.typeIDToClassID[record.typeInformationName] = classID;
}

void Object::InitializeAllClasses()
{
    const std::vector<RegisterClassCallbackStruct>& callbacks = GetRegisterClassCallbacks();
    // With no recordings, no derivation table is built and ms_ClassIDCount stays at its previous
    // value.
    if (callbacks.empty())
        return;
    // Runs in ascending class ID order; a register callback still registers its base chain first
    // through RegisterClassWithBase.
    for (const RegisterClassCallbackStruct& entry : callbacks)
        if (entry.registerClass != nullptr)
            entry.registerClass();
    BuildDerivationTables(Registry());
}

void Object::CallInitializeClass()
{
    for (const RegisterClassCallbackStruct& entry : GetRegisterClassCallbacks())
        if (entry.initializeClass != nullptr)
            entry.initializeClass();
}

void Object::CallCleanupClass()
{
    const std::vector<RegisterClassCallbackStruct>& callbacks = GetRegisterClassCallbacks();
    // Runs in reverse ID order, undoing the initialisation order.
    for (auto entry = callbacks.rbegin(); entry != callbacks.rend(); ++entry)
        if (entry->cleanupClass != nullptr)
            entry->cleanupClass();
}

Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    const std::vector<RTTI*>& records = Registry().rttiByClassID;
    return classID >= 0 && static_cast<size_t>(classID) < records.size() ? records[static_cast<size_t>(classID)] : nullptr;
}

const std::string& Object::ClassIDToString(int classID)
{
    static const std::string empty;
    const RTTI* rtti = ClassIDToRTTI(classID);
    return rtti == nullptr ? empty : rtti->className;
}

int Object::StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

int Object::StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    const ClassIDByName& names = Registry().stringToClassID;
    const auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

int Object::TypeIDToClassID(const char* typeInformationName)
{
    if (typeInformationName == nullptr)
        return -1;
    const ClassIDByName& names = Registry().typeIDToClassID;
    const auto found = names.find(typeInformationName);
    return found == names.end() ? -1 : found->second;
}

// An unknown ID and a class with no base both return 0.
int Object::GetSuperCassID(int classID)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->base == nullptr)
        return 0;
    return rtti->base->classID;
}

bool Object::IsClassRegistered(int classID)
{
    return ClassIDToRTTI(classID) != nullptr;
}

void Object::FindAllDerivedClasses(int classID, std::vector<int>* out, bool onlyNonAbstract)
{
    if (out == nullptr)
        return;
    // Results come out in ascending class ID order, because the map is iterated in key order.
    for (const auto& [derivedID, derived] : Registry().rtti)
    {
        if (onlyNonAbstract && derived.isAbstract)
            continue;
        if (IsDerivedFromClassID(derivedID, classID))
            out->push_back(derivedID);
    }
}
