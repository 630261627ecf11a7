/*
 * Entry point of the packing tool: picks a command by its first argument, checks the argument
 * count and runs it. kCommands pairs each handler with the kPackCommands entry at the same index,
 * which supplies the name, argument count and help text, so the two tables must stay in the same
 * order. Every command except help first starts the runtime and a graphics device over null GL
 * functions. After the command returns, managed objects are finalized and the device is released.
 * Usage errors end with status 2.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Tools/Pack/PackCommandTable.h"
#include "Tools/Pack/PackCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <new>
#include <string>

namespace
{
const char* const kUsage = "usage: tavik_pack build DESCRIPTION -o FOLDER\n"
                           "       tavik_pack dump FILE\n"
                           "       tavik_pack verify FILE\n"
                           "       tavik_pack fields CLASS\n"
                           "       tavik_pack --help\n";

int RunHelp(char**)
{
    std::string text = kUsage;
    for (const PackCommandInfo& command : kPackCommands)
    {
        std::string named = std::string("  ") + command.name + (*command.arguments != '\0' ? " " : "") +
                            command.arguments;
        // Each entry is padded to column 32, or gets two spaces when it is longer: a 20-character
        // entry gets 12 spaces, a 40-character one gets 2.
        named.resize(std::max<size_t>(named.size() + 2, 32), ' ');
        text += named + command.meaning + "\n";
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

// Memory that runs out anywhere ends the tool with one line and status 1, never with an abort.
void ReportOutOfMemory()
{
    std::fputs("tavik_pack: out of memory\n", stderr);
    // _Exit ends the process at once, without destructors or atexit handlers.
    std::_Exit(1);
}

struct Command
{
    const char* name;
    int (*run)(char** arguments);
};

int RunBuild(char** arguments)
{
    // arguments[0] is the description, [1] must be -o and [2] is the output folder; main has
    // already checked their count against the command table.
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

int RunFields(char** arguments)
{
    return PrintClassFields(arguments[0]);
}

const Command kCommands[] = {
    {"build", &RunBuild},
    {"dump", &RunDump},
    {"verify", &RunVerify},
    {"fields", &RunFields},
    {"--help", &RunHelp},
};
// Only the sizes are checked; main matches argv[1] against the names in kPackCommands, not those
// in kCommands.
static_assert(std::size(kCommands) == std::size(kPackCommands));
} // namespace

int main(int argc, char** argv)
{
    std::set_new_handler(&ReportOutOfMemory);
    if (argc < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (size_t index = 0; index < std::size(kCommands); ++index)
    {
        const Command& command = kCommands[index];
        if (std::strcmp(argv[1], kPackCommands[index].name) != 0)
            continue;
        // The two extra slots are the program name and the command name.
        if (argc != kPackCommands[index].argumentCount + 2)
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
        // Help needs none of the runtime, so it returns before any initialization.
        if (command.run == &RunHelp)
            return RunHelp(argv + 2);
        // The order is kept: module initializers, then object classes, then manager classes.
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
        // Native objects owned by managed ones (styles made by script fields) go before the tool ends.
        FinalizeManagedObjectsBeforeExit();
        // The device lives in this stack frame, so the global pointer is cleared before the device
        // is destroyed on return.
        SetGfxDevice(nullptr);
        return status;
    }
    std::fprintf(stderr, "tavik_pack: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
