#include "Classes/ApplicationMain.h"
#include "Classes/RegisterClasses.h"
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    RunModuleInitializers();

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "tavik_player: %s\n%s", error.c_str(), kPlayerUsage);
        return 2;
    }
    // The bundle path is absolute, as the platform hands it over; data files resolve against it.
    if (options.bundlePath.empty())
        options.bundlePath = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    else
        options.bundlePath = std::filesystem::absolute(options.bundlePath).lexically_normal().string();
    if (options.bundlePath.size() > 1 && options.bundlePath.back() == '/')
        options.bundlePath.pop_back();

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

    return ApplicationMain(options);
}
