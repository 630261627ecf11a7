#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Tools/Pack/PackCommands.h"

#include <cstdio>
#include <cstring>

namespace
{
const char* const kUsage = "usage: tavik_pack dump FILE\n"
                           "       tavik_pack verify FILE\n";

struct Command
{
    const char* name;
    int (*run)(const std::string& path);
};

const Command kCommands[] = {
    {"dump", &DumpDataFile},
    {"verify", &VerifyDataFile},
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (const Command& command : kCommands)
    {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        RunModuleInitializers();
        Object::InitializeAllClasses();
        return command.run(argv[2]);
    }
    std::fprintf(stderr, "tavik_pack: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
