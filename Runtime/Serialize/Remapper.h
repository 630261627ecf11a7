#pragma once

#include "Runtime/Utilities/memory_pool.h"

#include <cstdint>
#include <map>
#include <set>

// The two-way table between instance IDs and stored identities (path ID of a data file, file ID of an
// object in it). It also generates the instance IDs of stored objects: 2, 4, 6, ... in the order in
// which identities are first requested, never reused during a run.
class Remapper
{
public:
    struct PathIDAndFileID
    {
        int32_t fileID = 0;
        int32_t pathID = 0;

        // All identities of one data file form one range, ordered by file ID.
        bool operator<(const PathIDAndFileID& other) const
        {
            if (pathID != other.pathID)
                return pathID < other.pathID;
            return fileID < other.fileID;
        }
    };

    // Nodes of all three maps have one size and come from one shared block pool.
    using SerializedObjectIdentifierToInstanceID =
        std::map<PathIDAndFileID, int32_t, std::less<PathIDAndFileID>, memory_pool<std::pair<const PathIDAndFileID, int32_t>>>;
    using InstanceIDToSerializedObjectIdentifier =
        std::map<int32_t, PathIDAndFileID, std::less<int32_t>, memory_pool<std::pair<const int32_t, PathIDAndFileID>>>;

    // The instance ID of an identity, generating one when the identity is new.
    int32_t GetOrGenerateMemoryID(int32_t pathID, int32_t fileID);
    // The path ID of an instance ID, or -1 when it has no identity.
    int32_t GetPathID(int32_t instanceID) const;
    // Associates an instance ID with an identity, replacing any earlier association of either side.
    void SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID);
    // Removes the association of an instance ID; with keepForReuse the identity gets the same
    // instance ID back when it is next requested.
    void Remove(int32_t instanceID, bool keepForReuse);
    // Adds the instance IDs associated with the path whose objects are alive now.
    void GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const;

    // The identity side, read by the persistent manager.
    const InstanceIDToSerializedObjectIdentifier& GetActivatedInstanceIDs() const { return m_InstanceIDToSerializedObjectIdentifier; }

private:
    SerializedObjectIdentifierToInstanceID m_SerializedObjectIdentifierToInstanceID;
    InstanceIDToSerializedObjectIdentifier m_InstanceIDToSerializedObjectIdentifier;
    SerializedObjectIdentifierToInstanceID m_Reuse;
    int32_t m_HighestMemoryID = 0;
};
