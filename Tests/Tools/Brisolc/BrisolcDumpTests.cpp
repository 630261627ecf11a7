/*
 * Runs the brisolc tool as a child process over a corpus folder and checks its `--dump` output and
 * exit status. CorpusTexts gathers the `.brisol` files in sorted order, and each one is compared
 * with the `.dump` file of the same stem. The exit status each text must give is read from its
 * golden dump. Malformed calls are expected to exit with 2.
 */
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const std::string kBrisolc = std::string(TAVIK_BINARY_DIR) + "/Tools/Brisolc/brisolc";
const std::filesystem::path kCorpus = std::filesystem::path(TAVIK_SOURCE_DIR) / "Tests/Tools/Brisolc/Corpus";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> CorpusTexts()
{
    std::vector<std::filesystem::path> texts;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
        if (entry.path().extension() == ".brisol")
            texts.push_back(entry.path());
    // directory_iterator yields entries in no fixed order, so sorting keeps the run and its
    // failure messages repeatable.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Every corpus text dumps exactly as its golden dump beside it; texts that fail exit with 1.
TEST(BrisolcDump, CorpusMatchesTheGoldenDumps)
{
    const std::vector<std::filesystem::path> texts = CorpusTexts();
    // Without this check an empty or misplaced corpus would pass without checking anything.
    ASSERT_FALSE(texts.empty());
    for (const std::filesystem::path& text : texts)
    {
        std::filesystem::path golden = text;
        golden.replace_extension(".dump");
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        const std::string expected = ReadFile(golden);
        const ProcessResult result = RunProcess(kBrisolc, {"--dump", text.string()});
        EXPECT_EQ(result.output, expected) << text.filename();
        // A golden dump whose last 7 characters are "parsed\n" means the tool must exit 0, and any
        // other dump means it must exit 1. The size check comes first because compare throws when
        // size - 7 underflows on a dump shorter than 7.
        const bool parsed = expected.size() >= 7 && expected.compare(expected.size() - 7, 7, "parsed\n") == 0;
        EXPECT_EQ(result.exitStatus, parsed ? 0 : 1) << text.filename();
    }
}

TEST(BrisolcDump, EveryBuiltInTextParses)
{
    for (const char* name : {"builtin_default", "builtin_grab_texture", "builtin_blit_copy", "builtin_halo",
                             "builtin_flare", "builtin_base_state"})
    {
        const ProcessResult result = RunProcess(kBrisolc, {"--dump", (kCorpus / (std::string(name) + ".brisol")).string()});
        EXPECT_EQ(result.exitStatus, 0) << name << "\n" << result.output;
    }
}

TEST(BrisolcDump, BadCallsExitWithTwo)
{
    // Exit 2 covers no arguments, an unknown mode and an unreadable input, which keeps these apart
    // from the 1 of a text that fails to parse.
    EXPECT_EQ(RunProcess(kBrisolc, {}).exitStatus, 2);
    EXPECT_EQ(RunProcess(kBrisolc, {"--parse", "x"}).exitStatus, 2);
    EXPECT_EQ(RunProcess(kBrisolc, {"--dump", "/nonexistent/file.brisol"}).exitStatus, 2);
}

} // namespace
