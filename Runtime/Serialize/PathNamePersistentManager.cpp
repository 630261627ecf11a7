/*
 * Gives the persistent manager its path table. A path ID is the path's index in registration
 * order, found through a lower-cased key. Each new path also gets a stream slot in the base class.
 * A single owned instance lives in a file-level pointer.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include <memory>

namespace
{
std::unique_ptr<PathNamePersistentManager> gOwnedManager;

std::string ToLowerASCII(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
} // namespace

PathNamePersistentManager::PathNamePersistentManager(int options, int cacheBlockCount)
    : PersistentManager(options, cacheBlockCount)
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathName(identifier.pathName, create);
}

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    // Only ASCII letters are lowered, so "Data/A.asset" and "data/a.ASSET" give one ID. The first
    // spelling registered is the one PathIDToPathName returns.
    const std::string key = ToLowerASCII(path);
    const auto found = m_PathToID.find(key);
    if (found != m_PathToID.end())
        return found->second;
    if (!create)
        return -1;
    // IDs are dense from 0, so AddStream keeps the base class's per-path tables indexed by the
    // same number.
    const int pathID = static_cast<int>(m_PathNames.size());
    m_PathToID.emplace(key, pathID);
    m_PathNames.push_back(path);
    AddStream();
    return pathID;
}

std::string PathNamePersistentManager::PathIDToPathName(int pathID)
{
    // pathID must be one this object returned.
    return m_PathNames[pathID];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifier(int pathID)
{
    FileIdentifier identifier;
    identifier.pathName = m_PathNames[pathID];
    return identifier;
}

PersistentManager& CreatePathNamePersistentManager(int options, int cacheBlockCount)
{
    // Resetting first destroys the old manager before the new one is built, so two managers never
    // live at once.
    gOwnedManager.reset();
    gOwnedManager = std::make_unique<PathNamePersistentManager>(options, cacheBlockCount);
    return *gOwnedManager;
}

void DestroyPathNamePersistentManager()
{
    gOwnedManager.reset();
}
