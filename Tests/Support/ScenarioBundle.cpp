#include "Tests/Support/ScenarioBundle.h"

#include "Tests/Support/TestBundle.h"

#include <unistd.h>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

ScenarioRun PackAndPlayScenario(const std::string& player, const std::string& description,
                                const std::string& fixtureAssembly, const std::string& assemblyName, int frames)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-scenario-" + std::to_string(getpid()) + "-" + assemblyName);
    fs::remove_all(root);
    const fs::path data = root / "Data";
    fs::create_directories(data);
    CopyManagedAssemblies(data.string());
    fs::copy_file(fixtureAssembly, data / assemblyName);
    ScenarioRun run;
    run.pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                          {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/" + description, "-o", data.string()},
                          {"MONO_THREADS_SUSPEND=preemptive"});
    if (run.pack.exitStatus == 0)
        run.play = RunProcess(player,
                              {"--bundle", root.string(), "--headless", "--frames", std::to_string(frames), "--fixed-dt",
                               "0.03"},
                              {"SDL_AUDIODRIVER=dummy"}, 60);
    fs::remove_all(root);
    return run;
}

std::vector<std::string> LinesWithPrefix(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}
