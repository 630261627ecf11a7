/*
 * Keeps instance IDs and stored identities in step in both directions. Each identity lives in its
 * path's file table, and each instance ID in m_Identities, so every change updates both sides.
 * GetOrGenerateMemoryID hands out new even IDs, or a kept one from the reuse maps. SetupRemapping
 * and Remove also clear stale entries on the other side and in the reuse maps.
 */
#include "Runtime/Serialize/Remapper.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
// Path IDs are numbered from 0 in registration order; larger or negative ones are kept apart.
constexpr int32_t kDirectPathIDs = 1 << 16;
} // namespace

Remapper::Remapper() : m_Identities(kNoIdentity)
{
}

Remapper::FileTable* Remapper::FindFileTable(int32_t pathID)
{
    // Calls the const overload; the const_cast only undoes the const added here, since this object
    // is non-const.
    return const_cast<FileTable*>(static_cast<const Remapper&>(*this).FindFileTable(pathID));
}

const Remapper::FileTable* Remapper::FindFileTable(int32_t pathID) const
{
    // Path IDs 0 to 65535 index the vector, and an index past its end finds nothing without
    // growing it. All other IDs, negatives included, go to the map.
    if (pathID >= 0 && pathID < kDirectPathIDs)
        return static_cast<size_t>(pathID) < m_Files.size() ? &m_Files[static_cast<size_t>(pathID)] : nullptr;
    const auto found = m_OtherFiles.find(pathID);
    return found != m_OtherFiles.end() ? &found->second : nullptr;
}

Remapper::FileTable& Remapper::GetFileTable(int32_t pathID)
{
    if (pathID >= 0 && pathID < kDirectPathIDs)
    {
        // Fills every gap up to pathID with empty tables. For example, size 1 and pathID 3 adds
        // tables 1, 2 and 3.
        while (m_Files.size() <= static_cast<size_t>(pathID))
            m_Files.emplace_back(0);
        return m_Files[static_cast<size_t>(pathID)];
    }
    return m_OtherFiles.try_emplace(pathID, 0).first->second;
}

void Remapper::EraseIdentity(const PathIDAndFileID& identity)
{
    if (FileTable* table = FindFileTable(identity.pathID))
        table->Erase(identity.fileID);
}

void Remapper::EraseReuse(const PathIDAndFileID& identity)
{
    const auto found = m_Reuse.find(identity);
    if (found == m_Reuse.end())
        return;
    m_ReuseByInstanceID.erase(found->second);
    m_Reuse.erase(found);
}

int32_t Remapper::GetOrGenerateMemoryID(int32_t pathID, int32_t fileID)
{
    int32_t& entry = GetFileTable(pathID).Insert(fileID);
    // A nonzero slot already holds this identity's instance ID; zero means none yet.
    if (entry != 0)
        return entry;

    const PathIDAndFileID identity{fileID, pathID};
    int32_t instanceID = 0;
    const auto reused = m_Reuse.empty() ? m_Reuse.end() : m_Reuse.find(identity);
    if (reused != m_Reuse.end())
    {
        instanceID = reused->second;
        m_ReuseByInstanceID.erase(instanceID);
        m_Reuse.erase(reused);
    }
    else
    {
        // The counter starts at 0 and steps by 2, so new IDs are 2, 4, 6 and so on, and never odd
        // or zero.
        m_HighestMemoryID += 2;
        instanceID = m_HighestMemoryID;
    }
    entry = instanceID;
    m_Identities.Insert(instanceID) = identity;
    return instanceID;
}

void Remapper::Reserve(int32_t pathID, int32_t count, int32_t highestFileID)
{
    if (count <= 0)
        return;
    GetFileTable(pathID).Reserve(static_cast<size_t>(count), highestFileID);
    // The sum is done in 64 bits so a huge count cannot overflow. If the result passes INT32_MAX,
    // only the identity table's reserve is skipped.
    const int64_t highestMemoryID = static_cast<int64_t>(m_HighestMemoryID) + 2 * static_cast<int64_t>(count);
    if (highestMemoryID <= INT32_MAX)
        m_Identities.Reserve(static_cast<size_t>(count), static_cast<int32_t>(highestMemoryID));
}

int32_t Remapper::GetPathID(int32_t instanceID) const
{
    const PathIDAndFileID* identity = m_Identities.Find(instanceID);
    return identity != nullptr ? identity->pathID : -1;
}

int32_t Remapper::GetFileID(int32_t instanceID) const
{
    const PathIDAndFileID* identity = m_Identities.Find(instanceID);
    return identity != nullptr ? identity->fileID : 0;
}

void Remapper::SetupRemapping(int32_t instanceID, int32_t pathID, int32_t fileID)
{
    const PathIDAndFileID identity{fileID, pathID};

    if (const PathIDAndFileID* previousIdentity = m_Identities.Find(instanceID))
    {
        EraseIdentity(*previousIdentity);
        m_Identities.Erase(instanceID);
    }

    // If another instance ID held this identity, it loses its identity here but stays in no file
    // table.
    int32_t& owner = GetFileTable(pathID).Insert(fileID);
    if (owner != 0)
        m_Identities.Erase(owner);

    m_Identities.Insert(instanceID) = identity;
    owner = instanceID;
    // The identity is now taken, so a pending reuse of it would hand out a second ID.
    EraseReuse(identity);
    // The ID now has this identity: an older identity may no longer hand it out again.
    const auto kept = m_ReuseByInstanceID.find(instanceID);
    if (kept != m_ReuseByInstanceID.end())
    {
        m_Reuse.erase(kept->second);
        m_ReuseByInstanceID.erase(kept);
    }
}

void Remapper::Remove(int32_t instanceID, bool keepForReuse)
{
    const PathIDAndFileID* found = m_Identities.Find(instanceID);
    if (found == nullptr)
        return;
    // The identity is copied because erasing from m_Identities below would leave found dangling.
    const PathIDAndFileID identity = *found;
    if (keepForReuse)
    {
        // Drops any earlier reuse pair of either the identity or the instance ID, so the two reuse
        // maps stay exact mirrors.
        EraseReuse(identity);
        const auto kept = m_ReuseByInstanceID.find(instanceID);
        if (kept != m_ReuseByInstanceID.end())
            m_Reuse.erase(kept->second);
        m_Reuse[identity] = instanceID;
        m_ReuseByInstanceID[instanceID] = identity;
    }
    EraseIdentity(identity);
    m_Identities.Erase(instanceID);
}

bool Remapper::IsLoaded(int32_t instanceID)
{
    // An object is alive only when Object::IDToPointer finds it.
    return Object::IDToPointer(instanceID) != nullptr;
}

void Remapper::GetAllLoadedObjectsAtPath(int32_t pathID, std::set<int32_t>* out) const
{
    ForEachLoadedObjectAtPath(pathID, [out](int32_t, int32_t instanceID) { out->insert(instanceID); });
}
