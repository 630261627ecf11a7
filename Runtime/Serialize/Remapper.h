#pragma once

#include "Runtime/Utilities/DenseIntTable.h"

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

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
        bool operator==(const PathIDAndFileID& other) const = default;
    };

    Remapper();

    // The instance ID of an identity, generating one when the identity is new.
    int32_t GetOrGenerateMemoryID(int32_t pathID, int32_t fileID);
    // Makes room for the identities of `count` objects of a path whose file IDs reach highestFileID,
    // before their instance IDs are generated one by one.
    void Reserve(int32_t pathID, int32_t count, int32_t highestFileID);
    // The path ID of an instance ID, or -1 when it has no identity.
    int32_t GetPathID(int32_t instanceID) const;
    // The file ID of an instance ID, or 0 when it has no identity.
    int32_t GetFileID(int32_t instanceID) const;
    // Associates an instance ID with an identity, replacing any earlier association of either side.
    void SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID);
    // Removes the association of an instance ID; with keepForReuse the identity gets the same
    // instance ID back when it is next requested.
    void Remove(int32_t instanceID, bool keepForReuse);
    // Adds the instance IDs associated with the path whose objects are alive now.
    void GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const;
    // Calls function(fileID, instanceID) for each identity of the path whose object is alive now.
    template<class Function>
    void ForEachLoadedObjectAtPath(int32_t pathID, Function&& function) const
    {
        if (const FileTable* table = FindFileTable(pathID))
            table->ForEach([&function](int32_t fileID, int32_t instanceID) {
                if (IsLoaded(instanceID))
                    function(fileID, instanceID);
            });
    }

private:
    // File ID to instance ID (0 = none) of one data file.
    using FileTable = DenseIntTable<int32_t>;
    static constexpr PathIDAndFileID kNoIdentity{0, INT_MIN};

    static bool IsLoaded(int32_t instanceID);
    FileTable* FindFileTable(int32_t pathID);
    const FileTable* FindFileTable(int32_t pathID) const;
    FileTable& GetFileTable(int32_t pathID);
    void EraseIdentity(const PathIDAndFileID& identity);
    void EraseReuse(const PathIDAndFileID& identity);

    // Per data file, indexed by path ID; path IDs outside the vector's range live in the map.
    std::vector<FileTable> m_Files;
    std::map<int32_t, FileTable> m_OtherFiles;
    // Instance ID to identity; the stored objects' even positive IDs are dense.
    DenseIntTable<PathIDAndFileID, 2> m_Identities;
    // Identities removed for reuse and their instance IDs, with the way back.
    std::map<PathIDAndFileID, int32_t> m_Reuse;
    std::unordered_map<int32_t, PathIDAndFileID> m_ReuseByInstanceID;
    int32_t m_HighestMemoryID = 0;
};
