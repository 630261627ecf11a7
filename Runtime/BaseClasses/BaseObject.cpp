/*
 * Implements the root Object: assigning instance IDs, the process-wide table from ID to object,
 * pooled allocation, flag-byte updates, the cached managed wrapper, class-based searches and
 * destruction that guards against re-entry. Default-mode construction takes either the one-shot ID
 * that Produce pregenerates or the next lower even run-time ID, then enters the object in the
 * table. Look-ups go through a per-thread cache of recent finds, which is wiped whenever
 * ms_DestroyedCount has moved. Each destructor increments that count. Questions about persistence
 * are forwarded to the persistent-manager seam.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/BaseClasses/ObjectMemory.h"
#include "Runtime/BaseClasses/PersistentManagerSeam.h"
#include "Runtime/BaseClasses/ScriptWrapperSeam.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// Run-time objects take -2, -4, -6, ...; never reset, so IDs are never reused.
int32_t gLowestInstanceID = 0;
// One-shot ID that the next default-mode constructor takes instead of a run-time ID.
int32_t gPregeneratedInstanceID = 0;
// This flag is only stored and returned in this file.
bool gDisableImmediateDestruction = false;
// Objects whose destruction is under way, innermost last: a destructor that runs scripts (OnDisable)
// may be asked to destroy its object again, which must not delete it twice.
thread_local std::vector<const Object*> tObjectsBeingDestroyed;

// As a function-local static, the table is built on first use, so it is ready however early the
// first object is constructed.
InstanceIDTable& IDToPointerTable()
{
    static InstanceIDTable table(100);
    return table;
}

} // namespace

thread_local constinit RecentInstanceIDLookups tRecentInstanceIDLookups;

// Only default mode assigns an ID and registers the object. Other modes leave ID 0 and stay out of
// the table; Produce later writes the ID without inserting it. The first two run-time objects get
// -2 and -4.
Object::Object(ObjectCreationMode mode)
{
    if (mode == kCreateObjectDefault)
    {
        if (gPregeneratedInstanceID != 0)
        {
            m_InstanceID = gPregeneratedInstanceID;
            gPregeneratedInstanceID = 0;
        }
        else
        {
            gLowestInstanceID -= 2;
            m_InstanceID = gLowestInstanceID;
        }
        IDToPointerTable().Insert(m_InstanceID, this);
        m_Flags = kDirtyFlag | kLoadStateFlag;
    }
    else
    {
        m_InstanceID = 0;
        m_Flags = 0;
    }
    m_MonoObjectHandle = 0;
    m_MonoObject = nullptr;
    m_TemporaryFlags = 0;
    m_Flags &= kLoadStateFlag | kPersistentLoadStateFlag;
}

void* Object::operator new(std::size_t size)
{
    return AllocateObjectMemory(size);
}

void Object::operator delete(void* memory, std::size_t size) noexcept
{
    FreeObjectMemory(memory, size);
}

Object::~Object()
{
    // The count rises before the table entry goes. Any thread's cache then sees a changed count on
    // its next look-up and drops every remembered pointer, including this one.
    ++ms_DestroyedCount;
    // A pregenerated ID may name another live object (the table keeps the first entry); only
    // remove the entry that is this object's.
    if (m_InstanceID != 0 && IDToPointerTable().Find(m_InstanceID) == this)
        IDToPointerTable().Erase(m_InstanceID);
    // Releasing the wrapper clears its native pointer and frees the pinned handle.
    SetCachedMonoObject(nullptr);
    m_InstanceID = 0;
}

void Object::AwakeFromLoad(AwakeFromLoadMode)
{
}

void Object::AwakeFromLoadThreaded()
{
}

void Object::CheckConsistency()
{
}

void Object::Reset()
{
}

const std::string& Object::GetName() const
{
    // The static string keeps the returned reference valid after the call.
    static const std::string empty;
    return empty;
}

void Object::SetName(const std::string&)
{
}

void Object::ClearPropertiesForCloning()
{
    // Clears the hide-flag nibble and keeps the low four flag bits.
    m_Flags &= static_cast<uint8_t>(~(0xF << kHideFlagsShift));
}

int Object::GetClassID() const
{
    return GetClassIDStatic();
}

void Object::SetHideFlags(int flags)
{
    // With m_Flags 0x02 and flags 4, the result is 0x42. With flags 0x13, only 3 is stored,
    // because bits above the nibble are dropped.
    m_Flags = static_cast<uint8_t>((m_Flags & 0x0F) | ((flags & 0xF) << kHideFlagsShift));
}

bool Object::GetNeedsPerObjectTypeTree() const
{
    return false;
}

void Object::VirtualRedirectTransfer(ProxyTransfer&)
{
}

void Object::VirtualRedirectTransfer(SafeBinaryRead&)
{
}

void Object::VirtualRedirectTransfer(StreamedBinaryWrite<true>&)
{
}

void Object::VirtualRedirectTransfer(StreamedBinaryWrite<false>&)
{
}

void Object::VirtualRedirectTransfer(StreamedBinaryRead<true>&)
{
}

void Object::VirtualRedirectTransfer(StreamedBinaryRead<false>&)
{
}

void Object::VirtualRedirectTransfer(RemapPPtrTransfer&)
{
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentFlag;
    else
        m_Flags &= static_cast<uint8_t>(~kPersistentFlag);
}

void Object::SetCachedMonoObject(MonoObject* wrapper)
{
    const ScriptWrapperFunctions& script = GetScriptWrapperFunctions();
    if (wrapper != nullptr)
    {
        m_MonoObject = wrapper;
        m_MonoObjectHandle = script.createPinnedHandle(wrapper);
        return;
    }
    // When nothing is held, releasing does nothing. Otherwise the native pointer is cleared before
    // the handle is freed.
    if (m_MonoObject == nullptr && m_MonoObjectHandle == 0)
        return;
    if (m_MonoObject != nullptr)
        script.clearNativePointer(m_MonoObject);
    if (m_MonoObjectHandle != 0)
        script.freeHandle(m_MonoObjectHandle);
    m_MonoObject = nullptr;
    m_MonoObjectHandle = 0;
}

const std::string& Object::GetClassName() const
{
    return ClassIDToString(GetClassID());
}

Object* Object::LookUpInstanceID(int32_t instanceID)
{
    RecentInstanceIDLookups& recent = tRecentInstanceIDLookups;
    // A destruction anywhere since this thread's last wipe may have left a slot pointing at freed
    // memory, so every slot is zeroed.
    if (recent.destroyedCount != ms_DestroyedCount)
    {
        std::fill(std::begin(recent.instanceIDs), std::end(recent.instanceIDs), 0);
        recent.destroyedCount = ms_DestroyedCount;
    }
    // Slots come from the ID shifted right by one, since IDs step by 2. For example, -2 maps to
    // slot 63 and -4 to slot 62.
    const uint32_t slot = RecentInstanceIDLookups::SlotOf(instanceID);
    // Zeroed slots hold ID 0, so ID 0 must never count as a hit.
    if (recent.instanceIDs[slot] == instanceID && instanceID != 0)
        return recent.objects[slot];
    Object* object = IDToPointerTable().Find(instanceID);
    // Only finds are remembered. A miss is asked again next time, so an ID entered into the table
    // later is still found.
    if (object != nullptr)
    {
        recent.instanceIDs[slot] = instanceID;
        recent.objects[slot] = object;
    }
    return object;
}

const InstanceIDTable& Object::GetInstanceIDTable()
{
    return IDToPointerTable();
}

// Results are appended to out without clearing it. A null out only counts.
int Object::FindObjectsOfType(int classID, std::vector<Object*>* out)
{
    int count = 0;
    IDToPointerTable().ForEach([&](int32_t, Object* object) {
        if (!IsDerivedFromClassID(object->GetClassID(), classID))
            return;
        ++count;
        if (out != nullptr)
            out->push_back(object);
    });
    return count;
}

int Object::FindAllDerivedObjects(int classID, std::vector<int32_t>* out)
{
    int count = 0;
    IDToPointerTable().ForEach([&](int32_t instanceID, Object* object) {
        if (!IsDerivedFromClassID(object->GetClassID(), classID))
            return;
        ++count;
        if (out != nullptr)
            out->push_back(instanceID);
    });
    return count;
}

Object* Object::Produce(int classID, int32_t instanceID, ObjectCreationMode mode)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    if (mode == kCreateObjectDefault)
    {
        // The default-mode constructor consumes this ID. If the factory constructs nothing, the
        // reset below stops a later, unrelated object from taking it.
        gPregeneratedInstanceID = instanceID;
        Object* object = rtti->factory(mode);
        // An abstract class makes no object; the requested ID must not pass to a later one.
        gPregeneratedInstanceID = 0;
        return object;
    }
    // Objects made in other modes get the requested ID but no table entry.
    Object* object = rtti->factory(mode);
    if (object != nullptr)
        object->m_InstanceID = instanceID;
    return object;
}

void DestroyObject(Object* object)
{
    std::vector<const Object*>& going = tObjectsBeingDestroyed;
    // The list is per thread, so the check catches re-entry only on the destroying thread.
    if (object == nullptr || std::find(going.begin(), going.end(), object) != going.end())
        return;
    // The object is pushed before any call out, so a script run by the destructor that destroys
    // the same object returns at the check above.
    going.push_back(object);
    GetPersistentManagerFunctions().makeObjectUnpersistent(object->GetInstanceID(), 1);
    delete object;
    going.pop_back();
}

bool IsObjectAvailable(int32_t instanceID)
{
    // A live object answers without consulting the persistent manager.
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    return GetPersistentManagerFunctions().isObjectAvailable(instanceID);
}

Object* ReadObjectFromPersistentManager(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetPersistentManagerFunctions().readObject(instanceID);
}

void FileIDToMemoryIDWrapper(int32_t localFileIndex, int32_t fileID, int32_t* instanceID)
{
    GetPersistentManagerFunctions().fileIDToMemoryID(localFileIndex, fileID, instanceID);
}

bool MemoryIDToFileIDWrapper(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID)
{
    return GetPersistentManagerFunctions().memoryIDToFileID(instanceID, localFileIndex, fileID);
}

void SetDisableImmediateDestruction(bool disable)
{
    gDisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return gDisableImmediateDestruction;
}
