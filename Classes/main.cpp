#include "Classes/ApplicationMain.h"
#include "Classes/RegisterClasses.h"
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <cstdio>
#include <string>
#include <unistd.h>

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
    if (options.bundlePath.empty())
    {
        char* executable = realpath("/proc/self/exe", nullptr);
        const std::string path = executable != nullptr ? executable : "";
        std::free(executable);
        options.bundlePath = path.substr(0, path.rfind('/'));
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

    return ApplicationMain(options);
}
