#pragma once

#include "Tools/Pack/PackDescription.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The file the description's scripts are compiled into, beside the data files.
extern const char* const kGameAssemblyName;
// The identifier the script manager and script assets give the game assembly.
extern const char* const kGameAssemblyIdentifier;

// The folder the script runtime loads assemblies from while a data folder is built: a temporary copy
// of the output folder's assemblies, the build's engine assemblies when the output folder has none,
// and the game assembly compiled from the description's scripts. Nothing of it reaches the output
// folder before the whole build has succeeded.
class ScriptStage
{
public:
    explicit ScriptStage(std::string outputFolder) : m_OutputFolder(std::move(outputFolder)) {}
    ScriptStage(const ScriptStage&) = delete;
    ScriptStage& operator=(const ScriptStage&) = delete;
    ~ScriptStage();

    // Makes the folder on first use. False with a message when it cannot be made or no engine
    // assembly is found.
    bool Prepare(std::string* error);
    // Compiles the scripts (paths relative to sourceFolder) into the game assembly against the engine assembly.
    bool CompileGameAssembly(const std::string& sourceFolder, const std::vector<DescribedScript>& scripts,
                             std::string* error);

    bool Prepared() const { return !m_Folder.empty(); }
    const std::string& Folder() const { return m_Folder; }
    // The assembly files the output folder lacks (the compiled game assembly, engine assemblies taken
    // from the build), by file name.
    bool NewFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error) const;

private:
    std::string m_OutputFolder;
    std::string m_Folder;
    std::vector<std::string> m_NewFiles;
};
