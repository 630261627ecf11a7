#include "Runtime/Serialize/Remapper.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <climits>
#include <iterator>

static_assert(sizeof(Remapper::SerializedObjectIdentifierToInstanceID::value_type) ==
                  sizeof(Remapper::InstanceIDToSerializedObjectIdentifier::value_type),
              "both map kinds share one node pool");

int32_t Remapper::GetOrGenerateMemoryID(int32_t pathID, int32_t fileID)
{
    const PathIDAndFileID identity{fileID, pathID};
    const auto [entry, inserted] = m_SerializedObjectIdentifierToInstanceID.insert(std::make_pair(identity, 0));
    if (!inserted)
        return entry->second;

    int32_t instanceID = 0;
    const auto reused = m_Reuse.find(identity);
    if (reused != m_Reuse.end())
    {
        instanceID = reused->second;
        m_Reuse.erase(reused);
    }
    else
    {
        m_HighestMemoryID += 2;
        instanceID = m_HighestMemoryID;
    }
    entry->second = instanceID;
    m_InstanceIDToSerializedObjectIdentifier[instanceID] = identity;
    return instanceID;
}

int32_t Remapper::GetPathID(int32_t instanceID) const
{
    const auto found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    return found != m_InstanceIDToSerializedObjectIdentifier.end() ? found->second.pathID : -1;
}

void Remapper::SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID)
{
    const PathIDAndFileID identity{fileID, pathID};

    const auto previousIdentity = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (previousIdentity != m_InstanceIDToSerializedObjectIdentifier.end())
    {
        m_SerializedObjectIdentifierToInstanceID.erase(previousIdentity->second);
        m_InstanceIDToSerializedObjectIdentifier.erase(previousIdentity);
    }

    const auto previousOwner = m_SerializedObjectIdentifierToInstanceID.find(identity);
    if (previousOwner != m_SerializedObjectIdentifierToInstanceID.end())
    {
        m_InstanceIDToSerializedObjectIdentifier.erase(previousOwner->second);
        m_SerializedObjectIdentifierToInstanceID.erase(previousOwner);
    }

    m_InstanceIDToSerializedObjectIdentifier[instanceID] = identity;
    m_SerializedObjectIdentifierToInstanceID[identity] = instanceID;
    m_Reuse.erase(identity);
    // The ID now has this identity: an older identity may no longer hand it out again.
    for (auto it = m_Reuse.begin(); it != m_Reuse.end();)
        it = it->second == instanceID ? m_Reuse.erase(it) : std::next(it);
}

void Remapper::Remove(int32_t instanceID, bool keepForReuse)
{
    const auto found = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (found == m_InstanceIDToSerializedObjectIdentifier.end())
        return;
    const PathIDAndFileID identity = found->second;
    if (keepForReuse)
        m_Reuse[identity] = instanceID;
    m_SerializedObjectIdentifierToInstanceID.erase(identity);
    m_InstanceIDToSerializedObjectIdentifier.erase(found);
}

void Remapper::GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const
{
    const auto begin = m_SerializedObjectIdentifierToInstanceID.lower_bound(PathIDAndFileID{INT_MIN, pathID});
    const auto end = m_SerializedObjectIdentifierToInstanceID.upper_bound(PathIDAndFileID{INT_MAX, pathID});
    for (auto it = begin; it != end; ++it)
    {
        if (Object::IDToPointer(it->second) != nullptr)
            out->insert(it->second);
    }
}
