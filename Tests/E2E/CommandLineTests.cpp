/*
 * Runs the built player and tools as child processes to check their command lines. Each tool's
 * --help must list every entry of the parser table it is built from. A player started without a
 * display or --headless must report that it runs headless. A --level missing from the build
 * settings must end the player with status 1 and a message.
 */
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "Tests/Support/RunProcess.h"
#include "Tools/Brisolc/BrisolcOptions.h"
#include "Tools/Pack/PackCommandTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Each tool's --help exits 0 and names every option or command its parser's table holds.
TEST(CommandLine, HelpOfEachToolNamesEveryOptionOfItsParser)
{
    struct Tool
    {
        std::string path;
        std::vector<std::string> names;
    };
    // The order matters: the loops below fill names by index, 0 for the player, 1 for tavik_pack
    // and 2 for brisolc.
    Tool tools[] = {{TAVIK_PLAYER_PATH, {}},
                    {TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack", {}},
                    {TAVIK_BINARY_DIR "/Tools/Brisolc/brisolc", {}}};
    for (size_t i = 0; i < kPlayerOptionCount; ++i)
        tools[0].names.push_back(kPlayerOptionTable[i].name);
    for (const PackCommandInfo& command : kPackCommands)
        tools[1].names.push_back(command.name);
    for (const BrisolcOptionInfo& option : kBrisolcOptions)
        tools[2].names.push_back(option.name);
    for (const Tool& tool : tools)
    {
        const ProcessResult result = RunProcess(tool.path, {"--help"});
        EXPECT_EQ(result.exitStatus, 0) << tool.path << "\n" << result.errors;
        // Each name must follow two spaces and precede one, as on an indented help row with text
        // after the name. A name that appears only at a line's end does not count.
        for (const std::string& name : tool.names)
            EXPECT_NE(result.output.find("  " + name + " "), std::string::npos)
                << tool.path << " --help does not explain " << name << ":\n" << result.output;
    }
}

TEST(CommandLine, WithoutADisplayThePlayerSaysItRunsHeadless)
{
    // The test is skipped when any of these variables is set and non-empty, because the player
    // could then find a display and would not print the headless notice.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            GTEST_SKIP() << name << " is set: this run has a display";
    }
    // No --headless here: the player must choose headless mode on its own. The dummy SDL audio
    // driver keeps it off any sound device.
    const ProcessResult result = RunProcess(
        TAVIK_PLAYER_PATH, {"--bundle", TAVIK_BINARY_DIR "/bundle", "--frames", "2", "--fixed-dt", "0.033"},
        {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_NE(result.errors.find("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless"),
              std::string::npos)
        << result.errors;
}

// A start level the build settings lack stops the player before its first frame.
TEST(CommandLine, AStartLevelMissingFromTheBuildSettingsStopsThePlayer)
{
    const ProcessResult result =
        RunProcess(TAVIK_PLAYER_PATH,
                   {"--bundle", TAVIK_BINARY_DIR "/game-bundle", "--headless", "--frames", "2", "--fixed-dt", "0.033",
                    "--level", "NoSuchLevel"},
                   {"SDL_AUDIODRIVER=dummy", "MONO_THREADS_SUSPEND=preemptive"});
    // The status must be exactly 1, so a crash, a signal, or an exit status of 0 each fail the
    // test.
    EXPECT_EQ(result.exitStatus, 1) << result.output << result.errors;
    EXPECT_NE(result.errors.find("no level 'NoSuchLevel' in the build settings"), std::string::npos) << result.errors;
}
} // namespace
