#pragma once

#include <cstdint>
#include <map>
#include <set>

// The table between stored identities (path ID, file ID) and instance IDs that the persistent
// manager uses until the shared identity remapper is merged; same operations, same ID order:
// 2, 4, 6, ... in first-request order, never reused unless kept for reuse.
class InterimRemapper
{
public:
    struct PathIDAndFileID
    {
        int32_t fileID;
        int32_t pathID;
        bool operator<(const PathIDAndFileID& other) const
        {
            return pathID != other.pathID ? pathID < other.pathID : fileID < other.fileID;
        }
    };

    int32_t GetOrGenerateMemoryID(int32_t pathID, int32_t fileID);
    // -1 when the instance ID has no identity.
    int32_t GetPathID(int32_t instanceID) const;
    // 0 when the instance ID has no identity.
    int32_t GetFileID(int32_t instanceID) const;
    void SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID);
    void Remove(int32_t instanceID, bool keepForReuse);
    void GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const;

private:
    std::map<PathIDAndFileID, int32_t> m_SerializedToMemory;
    std::map<int32_t, PathIDAndFileID> m_MemoryToSerialized;
    std::map<PathIDAndFileID, int32_t> m_Reuse;
    int32_t m_HighestGeneratedID = 0;
};
