#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tools/Pack/PackCommands.h"

#include <cstdio>
#include <cstring>

namespace
{
const char* const kUsage = "usage: tavik_pack build DESCRIPTION -o FOLDER\n"
                           "       tavik_pack dump FILE\n"
                           "       tavik_pack verify FILE\n";

struct Command
{
    const char* name;
    int argumentCount; // after the command name
    int (*run)(char** arguments);
};

int RunBuild(char** arguments)
{
    if (std::strcmp(arguments[1], "-o") != 0)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return BuildDataFolder(arguments[0], arguments[2]);
}

int RunDump(char** arguments)
{
    return DumpDataFile(arguments[0]);
}

int RunVerify(char** arguments)
{
    return VerifyDataFile(arguments[0]);
}

const Command kCommands[] = {
    {"build", 3, &RunBuild},
    {"dump", 1, &RunDump},
    {"verify", 1, &RunVerify},
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (const Command& command : kCommands)
    {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        if (argc != command.argumentCount + 2)
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
        RunModuleInitializers();
        Object::InitializeAllClasses();
        GetManagerContext().InitializeClasses();
        // Shader assets parse their texts as they are made, asking the device what it can draw; the
        // tool draws nothing, so a device over the null GL table answers.
        SetGLFunctions(&GetNullGLFunctions());
        gGraphicsCaps.InitGLES();
        GfxDevice device;
        SetGfxDevice(&device);
        const int status = command.run(argv + 2);
        SetGfxDevice(nullptr);
        return status;
    }
    std::fprintf(stderr, "tavik_pack: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
