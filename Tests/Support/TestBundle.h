#pragma once

#include <functional>
#include <string>
#include <vector>

class Object;

// What a test bundle's main data file holds besides the defaults.
struct TestBundleSpec
{
    // Global-manager slots left out of the file.
    std::vector<int> omittedSlots;
    // Global-manager slot whose file ID holds an object of this other class instead.
    int replacedSlot = -1;
    int replacementClassID = -1;
    // Adds the first level's objects (after its managers); return every object to store.
    std::function<std::vector<Object*>()> makeLevelObjects;
    // The build settings' level list (scene paths); empty leaves it empty.
    std::vector<std::string> levelNames = {};
    // Levels 1, 2, ...: written to "level0", "level1", ... with their managers, then the objects
    // the function returns.
    std::vector<std::function<std::vector<Object*>()>> furtherLevels = {};
};

// Copies the build's managed assemblies (with their symbol files) into a data folder.
void CopyManagedAssemblies(const std::string& dataFolder);

// Writes BUNDLE/Data/mainData (beside the build's managed assemblies): the global managers of the registered slot classes at file IDs
// slot + 1, then the first level's managers and objects; and the further levels' files. Runs in the test process with its own
// persistent manager, which it destroys again. Returns false with a reason on failure.
bool WriteTestBundle(const std::string& bundle, const TestBundleSpec& spec, std::string& error);
