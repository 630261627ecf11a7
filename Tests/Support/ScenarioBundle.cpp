/*
 * Drives end-to-end scenarios. It packs a description with the pack tool into a folder's Data
 * directory, beside the engine and fixture assemblies, then runs the player headless on that
 * folder. Two helpers read the captured output.
 */
#include "Tests/Support/ScenarioBundle.h"

#include "Tests/Support/TestBundle.h"

#include <unistd.h>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

ProcessResult PackScenario(const std::string& descriptionPath, const std::string& fixtureAssembly,
                           const std::string& assemblyName, const std::string& root, int timeoutSeconds)
{
    const fs::path data = fs::path(root) / "Data";
    fs::create_directories(data);
    CopyManagedAssemblies(data.string());
    fs::copy_file(fixtureAssembly, data / assemblyName, fs::copy_options::overwrite_existing);
    return RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack", {"build", descriptionPath, "-o", data.string()},
                      {"MONO_THREADS_SUSPEND=preemptive"}, timeoutSeconds);
}

ProcessResult PlayScenario(const std::string& player, const std::string& root, int frames, int timeoutSeconds)
{
    return RunProcess(player, {"--bundle", root, "--headless", "--frames", std::to_string(frames), "--fixed-dt", "0.03"},
                      {"SDL_AUDIODRIVER=dummy"}, timeoutSeconds);
}

ScenarioRun PackAndPlayScenario(const std::string& player, const std::string& description,
                                const std::string& fixtureAssembly, const std::string& assemblyName, int frames)
{
    // The process ID in the name keeps parallel test processes apart. Removing the folder first
    // clears whatever an aborted earlier run left.
    const fs::path root = fs::temp_directory_path() / ("tavik-scenario-" + std::to_string(getpid()) + "-" + assemblyName);
    fs::remove_all(root);
    ScenarioRun run;
    run.pack = PackScenario(TAVIK_SOURCE_DIR "/Tests/E2E/Data/" + description, fixtureAssembly, assemblyName,
                            root.string());
    if (run.pack.exitStatus == 0)
        run.play = PlayScenario(player, root.string(), frames);
    fs::remove_all(root);
    return run;
}

std::vector<std::string> LinesWithPrefix(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    // rfind from position 0 only tests the start of the line, so a prefix later in the line does
    // not count; an empty prefix returns every line.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search starts one past the last hit, so overlapping matches count: "aa" in "aaa" gives
    // 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
