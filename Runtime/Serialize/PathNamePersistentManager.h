#pragma once

#include "Runtime/Serialize/PersistentManager.h"

#include <map>
#include <string>
#include <vector>

// The player's persistent manager: a data file is known by its path name alone, compared without
// regard to ASCII letter case.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int options, int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifier(const FileIdentifier& identifier, bool create) override;
    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int pathID) override;
    FileIdentifier PathIDToFileIdentifier(int pathID) override;

private:
    std::map<std::string, int> m_PathToID;
    std::vector<std::string> m_PathNames;
};

// Creates the one persistent manager of the player (options and cache blocks per file), replacing
// an earlier one, and returns it.
PersistentManager& CreatePathNamePersistentManager(int options, int cacheBlockCount);
// Destroys the one made by CreatePathNamePersistentManager; the object model then loads nothing.
void DestroyPathNamePersistentManager();
