/*
 * Packs a JSON description into a data folder with the pack tool, then checks either what a test
 * script prints in the headless player or how packing fails. The first test packs the description
 * unchanged and compares the player's "fields " lines, in order, with a fixed list. PackEdited
 * sets up the same assemblies, swaps one piece of the description's text and returns the pack
 * tool's result, so the other two tests can check its refusals. Each folder is named by the
 * process id, cleared before use and removed after the run.
 */
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Data/ScriptFields.json gives a script component's fields values by name; the pack tool writes
// them through the script's field walker and the player reads them back into the script.
TEST(ScriptFieldsInThePlayer, TheScriptPrintsTheValuesItsDataGaveIt)
{
    // The process id keeps test processes that run at the same time apart, and remove_all first
    // clears anything an earlier run with the same id left behind.
    const fs::path root = fs::temp_directory_path() / ("tavik-script-fields-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path data = root / "Data";
    fs::create_directories(data);
    // The pack tool loads the assemblies from the output folder to bind each script component to
    // its class, so they must be copied there before it runs.
    CopyManagedAssemblies(data.string());
    fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "LifecycleScripts.dll");
    const ProcessResult pack =
        RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                   {"build", TAVIK_SOURCE_DIR "/Tests/E2E/Data/ScriptFields.json", "-o", data.string()},
                   {"MONO_THREADS_SUSPEND=preemptive"});
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    // Every script is bound to its class while the data is built.
    EXPECT_EQ((pack.output + pack.errors).find("Couldn't load the script"), std::string::npos)
        << pack.output << pack.errors;

    const ProcessResult result =
        RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--frames", "2", "--fixed-dt", "0.03"},
                   {"SDL_AUDIODRIVER=dummy"}, 60);
    // The folder goes before the assertion, so a failing run still leaves nothing behind.
    fs::remove_all(root);
    ASSERT_EQ(result.exitStatus, 0) << result.output << result.errors;

    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("fields ", 0) == 0)
            lines.push_back(line.substr(7));
    const std::vector<std::string> expected = {
        "moves 12 speed 2.5 title Level one active True untouched 17",
        "start 1 -2 0.25 tint 1 0.5 0 1",
        "mask 5 kind Bomb",
        "scores 10 20 30 names red green path 2 4",
        "stone 3 blue Striped",
        "stones 1 a Plain",
        "stones 2 b Bomb",
        "other set",
        "curve 2 2 3",
        "rise 2 3.5 5",
    };
    // Comparing whole vectors also checks the order and that no extra or missing fields line
    // slipped through.
    EXPECT_EQ(lines, expected) << result.output;
}
// Packs Data/ScriptFields.json with one piece of its text replaced.
ProcessResult PackEdited(const std::string& name, const std::string& from, const std::string& to)
{
    const fs::path root = fs::temp_directory_path() / ("tavik-script-fields-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path data = root / "Data";
    fs::create_directories(data);
    CopyManagedAssemblies(data.string());
    fs::copy_file(TAVIK_TEST_FIXTURE_ASSEMBLY, data / "LifecycleScripts.dll");
    std::ifstream in(TAVIK_SOURCE_DIR "/Tests/E2E/Data/ScriptFields.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing piece fails the test, but the pack still runs on the unedited text, so the caller
    // always gets a result.
    EXPECT_NE(text.find(from), std::string::npos) << from;
    // Only the first occurrence is replaced.
    if (text.find(from) != std::string::npos)
        text.replace(text.find(from), from.size(), to);
    const fs::path description = root / "Edited.json";
    std::ofstream(description) << text;
    ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                    {"build", description.string(), "-o", data.string()},
                                    {"MONO_THREADS_SUSPEND=preemptive"});
    // The returned result carries all the output the caller checks, so the folder can be removed
    // first.
    fs::remove_all(root);
    return pack;
}

// A script's reference field takes only objects of its managed class.
TEST(ScriptFieldsInThePlayer, AReferenceOfAnotherClassIsRefused)
{
    // Keeps the existing other field and adds a peer field that points at a Transform, which
    // forces the tool to check the reference's class.
    const ProcessResult pack = PackEdited("refused", "\"other\": \"@boardTransform\"",
                                          "\"other\": \"@boardTransform\", \"peer\": \"@boardTransform\"");
    // An exit status of 1 is how the tool reports the refusal.
    EXPECT_EQ(pack.exitStatus, 1);
    EXPECT_NE((pack.output + pack.errors).find("field peer: @boardTransform is a Transform, the field holds a $FieldPrinter"),
              std::string::npos)
        << pack.output << pack.errors;
}

// A script whose class the assemblies lack is refused by the name it holds, with the assemblies searched.
TEST(ScriptFieldsInThePlayer, AScriptWithoutItsClassIsRefusedByName)
{
    // The extra r leaves a class name that no assembly defines, so the expected message can
    // suggest the near match.
    const ProcessResult pack = PackEdited("unbound", "\"m_ClassName\": \"FieldPrinter\"",
                                          "\"m_ClassName\": \"FieldPrinterr\"");
    const std::string printed = pack.output + pack.errors;
    EXPECT_EQ(pack.exitStatus, 1);
    EXPECT_NE(printed.find("class \"FieldPrinterr\" is in no assembly of the bundle (searched TavikEngine.dll, "
                           "LifecycleScripts.dll); did you mean \"FieldPrinter\"?"),
              std::string::npos)
        << printed;
    // The refusal must be the tool's own message, not the generic script-load failure text.
    EXPECT_EQ(printed.find("Couldn't load the script"), std::string::npos) << printed;
}
} // namespace
