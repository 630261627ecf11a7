/*
 * Keeps two maps in step, identity to instance ID and instance ID to identity, plus a map of
 * identities whose instance IDs were parked for reuse. GetOrGenerateMemoryID is the only method
 * that creates IDs. SetupRemapping forces a pairing. Remove drops a pairing and can park its ID,
 * so that the same identity gets the same ID back later.
 */
#include "Runtime/Serialize/InterimRemapper.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <climits>

int32_t InterimRemapper::GetOrGenerateMemoryID(int32_t pathID, int32_t fileID)
{
    // The key lists fileID first, but its ordering compares pathID first, so all identities of one
    // path sit next to each other.
    const PathIDAndFileID identity{fileID, pathID};
    // Inserting a placeholder 0 does the lookup and the insert in one search; the real ID is
    // filled in below.
    const auto [entry, inserted] = m_SerializedToMemory.insert({identity, 0});
    if (!inserted)
        return entry->second;
    int32_t instanceID;
    const auto reused = m_Reuse.find(identity);
    if (reused != m_Reuse.end())
    {
        instanceID = reused->second;
        m_Reuse.erase(reused);
    }
    else
    {
        // Generated IDs step by two from 0: 2, 4, 6, ...
        m_HighestGeneratedID += 2;
        instanceID = m_HighestGeneratedID;
    }
    entry->second = instanceID;
    m_MemoryToSerialized[instanceID] = identity;
    return instanceID;
}

int32_t InterimRemapper::GetPathID(int32_t instanceID) const
{
    const auto found = m_MemoryToSerialized.find(instanceID);
    return found != m_MemoryToSerialized.end() ? found->second.pathID : -1;
}

int32_t InterimRemapper::GetFileID(int32_t instanceID) const
{
    const auto found = m_MemoryToSerialized.find(instanceID);
    return found != m_MemoryToSerialized.end() ? found->second.fileID : 0;
}

void InterimRemapper::SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID)
{
    const PathIDAndFileID identity{fileID, pathID};
    // Both sides are cleared before pairing: the instance's old identity and the identity's old
    // instance. This keeps each map one-to-one. A parked ID for the identity is dropped, since the
    // identity now has a live ID.
    const auto old = m_MemoryToSerialized.find(instanceID);
    if (old != m_MemoryToSerialized.end())
    {
        m_SerializedToMemory.erase(old->second);
        m_MemoryToSerialized.erase(old);
    }
    const auto taken = m_SerializedToMemory.find(identity);
    if (taken != m_SerializedToMemory.end())
    {
        m_MemoryToSerialized.erase(taken->second);
        m_SerializedToMemory.erase(taken);
    }
    m_MemoryToSerialized[instanceID] = identity;
    m_SerializedToMemory[identity] = instanceID;
    m_Reuse.erase(identity);
}

void InterimRemapper::Remove(int32_t instanceID, bool keepForReuse)
{
    const auto found = m_MemoryToSerialized.find(instanceID);
    if (found == m_MemoryToSerialized.end())
        return;
    // Parked under the identity, so a later GetOrGenerateMemoryID for the same path and file ID
    // returns this instance ID.
    if (keepForReuse)
        m_Reuse[found->second] = instanceID;
    m_SerializedToMemory.erase(found->second);
    m_MemoryToSerialized.erase(found);
}

void InterimRemapper::GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const
{
    // Because the ordering compares pathID first, the range from (INT32_MIN, path) to (INT32_MAX,
    // path) holds exactly this path's identities. Only IDs whose objects exist in memory are
    // added.
    const auto begin = m_SerializedToMemory.lower_bound({INT32_MIN, pathID});
    const auto end = m_SerializedToMemory.upper_bound({INT32_MAX, pathID});
    for (auto entry = begin; entry != end; ++entry)
        if (Object::IDToPointer(entry->second) != nullptr)
            out->insert(entry->second);
}
