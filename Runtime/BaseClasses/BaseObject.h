#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/InstanceIDTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;

// This thread's latest look-ups that found an object, by slot of the ID, kept while no object is
// destroyed: IDs are never reused and an entry leaves the table only with its object's destruction,
// so a pointer found stays the table's answer until then.
struct RecentInstanceIDLookups
{
    static constexpr uint32_t kSlots = 64;
    static uint32_t SlotOf(int32_t instanceID) { return (static_cast<uint32_t>(instanceID) >> 1) % kSlots; }

    uint64_t destroyedCount = 0;
    int32_t instanceIDs[kSlots] = {};
    Object* objects[kSlots] = {};
};
extern thread_local constinit RecentInstanceIDLookups tRecentInstanceIDLookups;

// Root of every engine object: a process-wide instance ID, a flag byte shared by the loader, the
// level loader and the hide flags, a scratch flag byte, and the cached managed wrapper. The virtual
// operations below keep this slot order in every class; classes append their own after them.
class Object
{
public:
    // Bits of the flag byte.
    enum FlagBits : uint8_t
    {
        kDirtyFlag = 1 << 0,
        kLoadStateFlag = 1 << 1,
        kPersistentLoadStateFlag = 1 << 2,
        kPersistentFlag = 1 << 3,
        kHideFlagsShift = 4,
    };
    // Hide-flag value that also marks an object to survive a level load.
    static constexpr int kHideFlagKeepAcrossLevelLoad = 4;

    // One registered class.
    struct RTTI
    {
        RTTI* base = nullptr;
        ObjectFactory factory = nullptr;
        int classID = -1;
        std::string className;
        const char* typeInformationName = nullptr;
        int size = 0;
        bool isAbstract = true;
    };

    explicit Object(ObjectCreationMode mode);
    virtual ~Object();
    // Objects come from per-size pools (ObjectMemory.h); the virtual destructor passes the size
    // of the object's own class.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void AwakeFromLoad(AwakeFromLoadMode mode);
    virtual void AwakeFromLoadThreaded();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual const std::string& GetName() const;
    virtual void SetName(const std::string& name);
    virtual void ClearPropertiesForCloning();
    virtual int GetClassID() const;
    virtual void SetHideFlags(int flags);
    virtual bool GetNeedsPerObjectTypeTree() const;
    virtual void VirtualRedirectTransfer(ProxyTransfer& transfer);
    virtual void VirtualRedirectTransfer(SafeBinaryRead& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer& transfer);

    // Object has no serialized fields.
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    static int GetClassIDStatic() { return 0; }
    static const char* GetTypeString() { return "Object"; }
    static void RegisterClass();

    int32_t GetInstanceID() const { return m_InstanceID; }

    uint8_t GetFlagByte() const { return m_Flags; }
    int GetHideFlags() const { return m_Flags >> kHideFlagsShift; }
    bool IsPersistent() const { return (m_Flags & kPersistentFlag) != 0; }
    void SetIsPersistent(bool persistent);
    // Marks the serialized state as changed (flag byte OR 3).
    void SetDirty() { m_Flags |= kDirtyFlag | kLoadStateFlag; }
    // Clears the load-state marks after the loader has awoken the object.
    void ClearLoadStateFlags() { m_Flags &= ~(kLoadStateFlag | kPersistentLoadStateFlag); }
    void SetLoadStateFlags() { m_Flags |= kLoadStateFlag | kPersistentLoadStateFlag; }

    uint8_t GetTemporaryFlags() const { return m_TemporaryFlags; }
    void SetTemporaryFlags(uint8_t flags) { m_TemporaryFlags = flags; }

    MonoObject* GetCachedMonoObject() const { return m_MonoObject; }
    uint32_t GetCachedMonoObjectHandle() const { return m_MonoObjectHandle; }
    // Pins and caches the wrapper; null releases a held wrapper and clears its native pointer.
    void SetCachedMonoObject(MonoObject* wrapper);

    const std::string& GetClassName() const;
    bool IsDerivedFrom(int classID) const { return IsDerivedFromClassID(GetClassID(), classID); }

    // Instance-ID table. The look-up answers from the thread's recent finds inline.
    static Object* IDToPointer(int32_t instanceID)
    {
        const RecentInstanceIDLookups& recent = tRecentInstanceIDLookups;
        const uint32_t slot = RecentInstanceIDLookups::SlotOf(instanceID);
        if (recent.destroyedCount == ms_DestroyedCount && recent.instanceIDs[slot] == instanceID && instanceID != 0)
            return recent.objects[slot];
        return LookUpInstanceID(instanceID);
    }
    static int FindObjectsOfType(int classID, std::vector<Object*>* out);
    static int FindAllDerivedObjects(int classID, std::vector<int32_t>* out);
    static const InstanceIDTable& GetInstanceIDTable();
    // Objects destroyed since start-up: while it stands still, every live object stays live.
    static uint64_t GetDestroyedCount() { return ms_DestroyedCount; }

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const std::string& name, const char* typeInformationName,
                              int size, ObjectFactory factory, bool isAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClass();
    // The classes' clean-up callbacks, in reverse order of their initialisation.
    static void CallCleanupClass();
    static RTTI* ClassIDToRTTI(int classID);
    static const std::string& ClassIDToString(int classID);
    static int StringToClassID(const std::string& name);
    static int StringToClassID(const char* name);
    static int TypeIDToClassID(const char* typeInformationName);
    static int GetSuperCassID(int classID);
    static Object* Produce(int classID, int32_t instanceID, ObjectCreationMode mode);
    static void FindAllDerivedClasses(int classID, std::vector<int>* out, bool onlyNonAbstract);
    // Whether class derivedClassID is baseClassID or derives from it; false for unregistered IDs.
    static bool IsDerivedFromClassID(int derivedClassID, int baseClassID)
    {
        if (static_cast<unsigned>(derivedClassID) >= static_cast<unsigned>(ms_ClassIDCount) ||
            static_cast<unsigned>(baseClassID) >= static_cast<unsigned>(ms_ClassIDCount))
            return false;
        const unsigned bit = static_cast<unsigned>(derivedClassID * ms_ClassIDCount + baseClassID);
        return (ms_IsDerivedFromBitMap[bit / 32] >> (bit % 32)) & 1u;
    }
    static bool IsClassRegistered(int classID);

    // Highest registered class ID + 1, and the derivation table's words.
    static int ms_ClassIDCount;
    static const uint32_t* ms_IsDerivedFromBitMap;

private:
    // IDToPointer past the recent finds: the table's answer, remembered when it is an object.
    static Object* LookUpInstanceID(int32_t instanceID);

    static inline uint64_t ms_DestroyedCount = 0;

    friend void DestroyObject(Object* object);

    int32_t m_InstanceID;
    uint8_t m_Flags;
    uint8_t m_TemporaryFlags;
    uint32_t m_MonoObjectHandle;
    MonoObject* m_MonoObject;
};

// Deletes the object after detaching it from its data file. Null, or an object whose destruction is
// already under way, does nothing.
void DestroyObject(Object* object);

// True when the object is live or can be loaded from its data file.
bool IsObjectAvailable(int32_t instanceID);
// True while the object of the ID is in memory. A walk that calls out to scripts holds IDs and asks
// this after each call: a script may have destroyed what the walk holds.
inline bool IsInstanceAlive(int32_t instanceID)
{
    return instanceID != 0 && Object::IDToPointer(instanceID) != nullptr;
}
// A live object watched across a call out to scripts: alive afterwards without a table look-up
// while no object at all was destroyed in between.
class InstanceWatch
{
public:
    explicit InstanceWatch(int32_t instanceID) : m_InstanceID(instanceID), m_Destroyed(Object::GetDestroyedCount()) {}
    bool IsAlive() const
    {
        return Object::GetDestroyedCount() == m_Destroyed ? m_InstanceID != 0 : IsInstanceAlive(m_InstanceID);
    }

private:
    int32_t m_InstanceID;
    uint64_t m_Destroyed;
};
// Loads the object through the persistent manager; null for ID 0 or when it cannot be loaded.
Object* ReadObjectFromPersistentManager(int32_t instanceID);

// Stored-reference conversion, forwarded to the persistent manager.
void FileIDToMemoryIDWrapper(int32_t localFileIndex, int32_t fileID, int32_t* instanceID);
bool MemoryIDToFileIDWrapper(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);

// Set while physics delivers its callbacks: scripts may not destroy objects immediately then.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// Objects are created on the main thread only; these bracket wrapper attachment and do nothing.
inline void LockObjectCreation() {}
inline void UnlockObjectCreation() {}
