/*
 * Keeps a temporary folder where the script runtime finds assemblies during a build, and compiles
 * the description's scripts into the game assembly there. Prepare makes the folder once and copies
 * in the output folder's assemblies. It falls back to the build's engine assemblies only when the
 * engine assembly is still missing. CompileGameAssembly calls Prepare itself and compiles against
 * that engine assembly. Files the output folder lacked are named in m_NewFiles, which NewFiles
 * reads back into a file map, and the destructor deletes the whole folder.
 */
#include "Tools/Pack/ScriptStage.h"

#include "Tools/Pack/PackCommands.h"
#include "Tools/Pack/ScriptCompiler.h"

#include <cstdlib>
#include <filesystem>

const char* const kGameAssemblyName = "Game.dll";
const char* const kGameAssemblyIdentifier = "Game.dll";

namespace
{
namespace fs = std::filesystem;

#ifdef TAVIK_MANAGED_DIR
const char* const kBuildManagedFolder = TAVIK_MANAGED_DIR;
#else
const char* const kBuildManagedFolder = "";
#endif

const char* const kEngineAssemblyName = "TavikEngine.dll";

bool IsAssemblyFile(const fs::path& path)
{
    const std::string name = path.filename().string();
    const auto endsWith = [&](const std::string& suffix) {
        // The name must be longer than the suffix, so a file named just ".dll" is not taken;
        // "X.dll.mdb" passes through the second test, not the first.
        return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith(".dll") || endsWith(".dll.mdb");
}

// The assemblies the engine loads for every script manager, with their symbol files: what a bundle takes
// from the build (the build's game assembly is no part of another bundle).
bool IsEngineAssemblyFile(const fs::path& path)
{
    const std::string name = path.filename().string();
    for (const char* engine : {kEngineAssemblyName, "TavikScript.Lang.dll", "Boo.Lang.dll"})
        if (name == engine || name == std::string(engine) + ".mdb")
            return true;
    return false;
}

// Copies the assembly files of a folder (those the filter takes) into the stage; false when the folder
// cannot be listed.
bool CopyAssemblies(const fs::path& from, const fs::path& to, std::vector<std::string>* copied, std::string* error,
                    bool (*takes)(const fs::path&) = &IsAssemblyFile)
{
    std::error_code code;
    // The error_code overloads keep the iteration from throwing; the loop stops at the first error
    // in opening or advancing.
    for (fs::directory_iterator entry(from, code), end; !code && entry != end; entry.increment(code))
    {
        if (!entry->is_regular_file() || !takes(entry->path()))
            continue;
        // Existing files in the stage are overwritten, so a later copy of the same name replaces
        // an earlier one.
        fs::copy_file(entry->path(), to / entry->path().filename(), fs::copy_options::overwrite_existing, code);
        if (code)
        {
            *error = "cannot copy '" + entry->path().string() + "': " + code.message();
            return false;
        }
        // A null list records nothing; Prepare passes one only for the build's engine assemblies,
        // which the output folder does not have.
        if (copied != nullptr)
            copied->push_back(entry->path().filename().string());
    }
    return true;
}
} // namespace

ScriptStage::~ScriptStage()
{
    // remove_all with an error_code does not throw, which suits a destructor; a failed deletion is
    // ignored.
    std::error_code code;
    if (!m_Folder.empty())
        fs::remove_all(m_Folder, code);
}

bool ScriptStage::Prepare(std::string* error)
{
    if (Prepared())
        return true;
    // mkdtemp replaces the XXXXXX in place, so pattern holds the name of the folder it made.
    std::string pattern = (fs::temp_directory_path() / "tavik_pack.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        *error = "cannot make a temporary folder for the scripts";
        return false;
    }
    m_Folder = pattern;
    if (fs::is_directory(m_OutputFolder) && !CopyAssemblies(m_OutputFolder, m_Folder, nullptr, error))
        return false;
    // An engine assembly taken from the output folder ends preparation; nothing is copied from the
    // build and m_NewFiles stays empty.
    if (fs::exists(fs::path(m_Folder) / kEngineAssemblyName))
        return true;
    // An output folder without the engine's assemblies gets those of the build the tool belongs to.
    if (*kBuildManagedFolder != '\0' && fs::exists(fs::path(kBuildManagedFolder) / kEngineAssemblyName) &&
        !CopyAssemblies(kBuildManagedFolder, m_Folder, &m_NewFiles, error, &IsEngineAssemblyFile))
        return false;
    if (!fs::exists(fs::path(m_Folder) / kEngineAssemblyName))
    {
        *error = std::string("scripts need the engine assembly \"") + kEngineAssemblyName +
                 "\" in the output folder, and the tool's build has none";
        return false;
    }
    return true;
}

bool ScriptStage::CompileGameAssembly(const std::string& sourceFolder, const std::vector<DescribedScript>& scripts,
                                      std::string* error)
{
    if (!Prepare(error))
        return false;
    std::vector<std::string> sources;
    for (const DescribedScript& script : scripts)
    {
        // Existence is checked first so a missing script is reported at the line and column of its
        // entry in the description, not through a compiler message.
        if (!fs::is_regular_file(fs::path(sourceFolder.empty() ? "." : sourceFolder) / script.path))
        {
            *error = "\"scripts\": cannot open '" + script.path + "': No such file or directory (line " +
                     std::to_string(script.line) + ", column " + std::to_string(script.column) + ")";
            return false;
        }
        // The path stays relative because the compiler runs in sourceFolder.
        sources.push_back(script.path);
    }
    const fs::path stage(m_Folder);
    const std::vector<std::string> references = {(stage / kEngineAssemblyName).string()};
    if (!CompileScripts(sourceFolder, sources, references, (stage / kGameAssemblyName).string(), error))
        return false;
    // mcs with -debug writes the symbol file beside the assembly, so both names are recorded as
    // new.
    m_NewFiles.push_back(kGameAssemblyName);
    m_NewFiles.push_back(std::string(kGameAssemblyName) + ".mdb");
    return true;
}

bool ScriptStage::NewFiles(std::map<std::string, std::vector<uint8_t>>* files, std::string* error) const
{
    for (const std::string& name : m_NewFiles)
    {
        // A data file already in the map under an assembly's name is an error, not something the
        // assembly overwrites.
        if (files->count(name) != 0)
        {
            *error = "data file \"" + name + "\" has the name of an assembly the folder needs";
            return false;
        }
        if (!ReadWholeFile((fs::path(m_Folder) / name).string(), &(*files)[name], error))
            return false;
    }
    return true;
}
