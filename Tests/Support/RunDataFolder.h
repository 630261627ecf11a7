#pragma once

#include <string>

// An empty data folder (XDG_DATA_HOME) for one run of the player or a test host, removed when the
// object goes; path is empty when none could be made.
struct RunDataFolder
{
    std::string path;

    RunDataFolder();
    ~RunDataFolder();
    RunDataFolder(const RunDataFolder&) = delete;
    RunDataFolder& operator=(const RunDataFolder&) = delete;
};
