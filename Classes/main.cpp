#include "Classes/ApplicationMain.h"
#include "Classes/RegisterClasses.h"
#include "Classes/StopSignals.h"
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    InstallStopSignals();
    // Console writes to a closed pipe are dropped instead of ending the process, and a file write past
    // the file-size limit fails with EFBIG ("File too large") as any failed write does.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    RunModuleInitializers();

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "tavik_player: %s\n%s", error.c_str(), kPlayerUsage);
        return 2;
    }
    if (options.help)
    {
        std::fputs(PlayerHelpText().c_str(), stdout);
        return 0;
    }
    // The bundle path is absolute, as the platform hands it over; data files resolve against it.
    std::error_code failure;
    const std::filesystem::path bundle = options.bundlePath.empty()
                                             ? std::filesystem::canonical("/proc/self/exe", failure).parent_path()
                                             : std::filesystem::absolute(options.bundlePath, failure);
    if (failure)
    {
        std::fprintf(stderr, "tavik_player: cannot resolve the bundle path: %s\n", failure.message().c_str());
        return 2;
    }
    options.bundlePath = bundle.lexically_normal().string();
    if (options.bundlePath.size() > 1 && options.bundlePath.back() == '/')
        options.bundlePath.pop_back();
    // Start-up moves into the data folder: screenshots named relative to where the player started go there.
    for (PlayerScreenshot& screenshot : options.screenshots)
        screenshot.path = std::filesystem::absolute(screenshot.path, failure).string();
    if (!options.audioCapturePath.empty())
        options.audioCapturePath = std::filesystem::absolute(options.audioCapturePath, failure).string();
    // A bundle or a replay file that is not there is refused before anything starts.
    if (!std::filesystem::is_directory(options.bundlePath, failure))
    {
        std::fprintf(stderr, "tavik_player: no bundle folder: '%s' does not exist\n", options.bundlePath.c_str());
        return 2;
    }
    // A bundle without its first data file fails in start-up, which does not say where it looked.
    const std::filesystem::path mainData = std::filesystem::path(options.bundlePath) / "Data" / "mainData";
    if (!std::filesystem::is_regular_file(mainData, failure))
        std::fprintf(stderr, "tavik_player: no mainData file: '%s' does not exist\n", mainData.c_str());
    std::vector<ReplayEvent> replay;
    if (!options.replayPath.empty() && !LoadReplayFile(options.replayPath, replay, error))
    {
        std::fprintf(stderr, "tavik_player: %s\n", error.c_str());
        return 2;
    }

    RegisterAnimationClasses();
    RegisterAudioClasses();
    RegisterManagerClasses();
    RegisterDynamicsClasses();
    RegisterRenderingClasses();
    RegisterAuxClasses();
    RegisterParticleClasses();
    RegisterGUIClasses();
    std::fprintf(stderr, "-> registered tavik classes\n");
    // Assemblies are compiled by the runtime's JIT here; there are no precompiled images to register.
    std::fprintf(stderr, "-> registered mono modules\n");

    return ApplicationMain(options, std::move(replay));
}
