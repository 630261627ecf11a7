#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The scenes' scripts are in HierarchyScripts.cs, compiled into the folder's fixture assembly; each prints
// "hierarchy <what>" lines.
const char* const kAssembly = "HierarchyScripts.dll";

class HierarchyLoad : public testing::Test
{
protected:
    fs::path root;

    void SetUp() override { root = FreshTestFolder("tavik-hierarchy"); }
    void TearDown() override { fs::remove_all(root); }

    // The deep chains take a few seconds of processor time: the limits leave room for a busy machine.
    void Pack(const std::string& description, int timeoutSeconds = 60)
    {
        const ProcessResult pack =
            PackScenario(description, TAVIK_TEST_FIXTURE_ASSEMBLY, kAssembly, root.string(), timeoutSeconds);
        ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    }
    ProcessResult Play(int frames, int timeoutSeconds = 60)
    {
        return PlayScenario(TAVIK_PLAYER_PATH, root.string(), frames, timeoutSeconds);
    }
    static std::vector<std::string> Lines(const ProcessResult& run) { return LinesWithPrefix(run.output, "hierarchy "); }
};

std::string Source(const std::string& name)
{
    return TAVIK_SOURCE_DIR "/Tests/E2E/Data/" + name;
}

TEST_F(HierarchyLoad, ScriptsThatDestroyThemselvesInAwakeLeaveTheRestOfTheLevelRunning)
{
    // Lone's script is its last component; Shared's is followed by a counter; Witness loads after both.
    ASSERT_NO_FATAL_FAILURE(Pack(Source("LoadTimeDestroy.json")));
    const ProcessResult run = Play(2);
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    std::vector<std::string> lines = Lines(run);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Lone destroys its script", "Shared destroys its script", "Shared holds 2",
                                                "Witness holds 2"}))
        << run.output << run.errors;
}

// Finds the one place in the packed mainData where the words of stored follow each other and replaces
// the word at index by value: four bytes of a damaged file.
void PatchMainDataWord(const fs::path& root, const std::vector<int32_t>& stored, size_t index, int32_t value)
{
    const fs::path mainData = root / "Data" / "mainData";
    std::vector<char> bytes;
    {
        std::ifstream in(mainData, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const char* pattern = reinterpret_cast<const char*>(stored.data());
    const size_t size = stored.size() * sizeof(int32_t);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + size);
    ASSERT_NE(found, bytes.end());
    ASSERT_EQ(std::search(found + 1, bytes.end(), pattern, pattern + size), bytes.end());
    std::memcpy(&*(found + static_cast<std::ptrdiff_t>(index * sizeof(int32_t))), &value, sizeof(value));
    std::ofstream(mainData, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(HierarchyLoad, AParentLoopInADamagedFileIsBrokenWithAnErrorNamingTheObject)
{
    ASSERT_NO_FATAL_FAILURE(Pack(Source("LoopedParents.json")));
    // LoopA's children list LoopB (file ID 4242) and its father is null: the four bytes of that null father
    // become LoopB, so each is the other's father.
    ASSERT_NO_FATAL_FAILURE(PatchMainDataWord(root, {1, 0, 4242, 0, 0}, 4, 4242));

    const ProcessResult run = Play(2);
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    const std::string log = run.output + run.errors;
    EXPECT_NE(log.find("The parent chain of 'LoopB' loops back to it. Making it a root!"), std::string::npos) << log;
    // LoopB is the root now with LoopA below it, both lists agreeing.
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"LoopA at (1.0, 2.0, 0.0) under LoopB",
                                                     "LoopB at (0.0, 2.0, 0.0) under nothing"}))
        << run.output << run.errors;
}

TEST_F(HierarchyLoad, AChildListThatLoopsInADamagedFileLosesTheEntryWhoseFatherIsAnother)
{
    ASSERT_NO_FATAL_FAILURE(Pack(Source("LoopedChildren.json")));
    // LoopB's children list LoopC (file ID 4343) and its father is LoopA (4242), which lists LoopB: the entry
    // becomes LoopA, so the children lists loop while the fathers do not.
    ASSERT_NO_FATAL_FAILURE(PatchMainDataWord(root, {1, 0, 4343, 0, 4242}, 2, 4242));

    const ProcessResult run = Play(2);
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    const std::string log = run.output + run.errors;
    EXPECT_NE(log.find("CheckConsistency: Transform child has another father"), std::string::npos) << log;
    // LoopC, whose entry was overwritten, is listed by its father again and moves with the chain.
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"LoopA at (10.0, 0.0, 0.0) under nothing, listing LoopB",
                                                     "LoopB at (10.0, 2.0, 0.0) under LoopA, listing LoopC",
                                                     "LoopC at (10.0, 2.0, 3.0) under LoopB, listing nothing"}))
        << run.output << run.errors;
}

// The probe lines of a 100,000-link chain whose links stand one unit above their fathers.
const std::vector<std::string> kDeepChainProbe = {
    "bottom at (0.0, 99999.0, 0.0)",     "bottom matrix at (0.0, 99999.0, 0.0)",
    "bottom scale (1.0, 1.0, 1.0)",      "bottom inverse (0.0, 0.0, 0.0)",
    "bottom moved to (5.0, 99999.0, 0.0)", "bottom after destroy gone",
};

// A level of 100,000 transforms in one chain with a cube drawn at the bottom, the camera on it, and the
// chain probe.
std::string DeepChainDescription(int links)
{
    std::string text = R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
{"class": "ScriptMapper", "fileID": 5, "fields": {"m_Shaders": {"m_ObjectToName": [
  {"first": {"builtin": "VertexLit"}, "second": "VertexLit"}, {"first": {"builtin": "Diffuse"}, "second": "Diffuse"}]}}},
{"class": "MonoManager", "fileID": 6, "fields": {"m_Scripts": ["@probeScript"], "m_AssemblyNames": ["", "", "HierarchyScripts.dll"],
  "m_AssemblyIdentifiers": ["Tavik Engine Special", "", "HierarchyScripts.dll"]}},
{"class": "BuildSettings", "fileID": 12, "fields": {"levels": ["Assets/DeepChain.level"]}},
{"id": "probeScript", "class": "MonoScript", "fields": {"m_Name": "ChainProbe", "m_ClassName": "ChainProbe",
  "m_AssemblyIdentifier": "HierarchyScripts.dll"}},
{"id": "camera", "class": "GameObject", "fields": {"m_Name": "Camera",
  "m_Component": [{"first": 4, "second": "@cameraT"}, {"first": 20, "second": "@cameraC"}, {"first": 114, "second": "@probe"}]}},
{"id": "cameraT", "class": "Transform", "fields": {"m_GameObject": "@camera", "m_LocalPosition": {"x": 0, "y": 99999, "z": -7}}},
{"id": "cameraC", "class": "Camera", "fields": {"m_GameObject": "@camera"}},
{"id": "probe", "class": "MonoBehaviour", "fields": {"m_GameObject": "@camera", "m_Script": "@probeScript"}})";
    for (int i = 0; i < links; ++i)
    {
        const std::string id = std::to_string(i);
        const bool bottom = i == links - 1;
        text += ",\n{\"id\": \"g" + id + "\", \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"" +
                (bottom ? std::string("Bottom") : "Link" + id) + "\", \"m_Component\": [{\"first\": 4, \"second\": \"@t" + id +
                "\"}" + (bottom ? ", {\"first\": \"MeshFilter\", \"second\": \"@mesh\"}, {\"first\": \"MeshRenderer\", \"second\": \"@renderer\"}" : "") +
                "]}},\n{\"id\": \"t" + id + "\", \"class\": \"Transform\", \"fields\": {\"m_GameObject\": \"@g" + id + "\"";
        if (i > 0)
            text += ", \"m_LocalPosition\": {\"x\": 0, \"y\": 1, \"z\": 0}, \"m_Father\": \"@t" + std::to_string(i - 1) + "\"";
        if (!bottom)
            text += ", \"m_Children\": [\"@t" + std::to_string(i + 1) + "\"]";
        text += "}}";
    }
    const std::string bottom = "@g" + std::to_string(links - 1);
    text += ",\n{\"id\": \"mesh\", \"class\": \"MeshFilter\", \"fields\": {\"m_GameObject\": \"" + bottom +
            "\", \"m_Mesh\": {\"builtin\": \"Cube.mb\"}}},\n{\"id\": \"renderer\", \"class\": \"MeshRenderer\", \"fields\": "
            "{\"m_GameObject\": \"" + bottom + "\", \"m_Materials\": [{\"builtin\": \"Default-Diffuse.mat\"}]}}\n]}]}\n";
    return text;
}

TEST_F(HierarchyLoad, AChainOfAHundredThousandLevelsLoadsDrawsMovesAndIsDestroyed)
{
    const fs::path description = root / "DeepChain.json";
    std::ofstream(description) << DeepChainDescription(100000);
    ASSERT_NO_FATAL_FAILURE(Pack(description.string(), 300));
    const ProcessResult run = Play(4, 300);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
    EXPECT_EQ(Lines(run), kDeepChainProbe) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
}

// The script builds it from the bottom up, one link at a time: each new link becomes the father of the chain
// so far.
TEST_F(HierarchyLoad, AChainOfAHundredThousandLevelsBuiltByAScriptIsMovedAndDestroyed)
{
    ASSERT_NO_FATAL_FAILURE(Pack(Source("BuiltChain.json")));
    const ProcessResult run = Play(4, 300);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
    std::vector<std::string> expected = {"built 100000 links"};
    expected.insert(expected.end(), kDeepChainProbe.begin(), kDeepChainProbe.end());
    EXPECT_EQ(Lines(run), expected) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
}

// A level whose one script builds a 100,000-link chain and walks it from the root by the walk named.
std::string DeepWalksDescription(const std::string& walk)
{
    return R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
{"class": "MonoManager", "fileID": 6, "fields": {"m_Scripts": ["@walksScript", "@receiverScript"],
  "m_AssemblyNames": ["", "", "HierarchyScripts.dll"], "m_AssemblyIdentifiers": ["Tavik Engine Special", "", "HierarchyScripts.dll"]}},
{"class": "BuildSettings", "fileID": 12, "fields": {"levels": ["Assets/DeepWalks.level"]}},
{"id": "walksScript", "class": "MonoScript", "fields": {"m_Name": "DeepWalks", "m_ClassName": "DeepWalks",
  "m_AssemblyIdentifier": "HierarchyScripts.dll"}},
{"id": "receiverScript", "class": "MonoScript", "fields": {"m_Name": "WalkReceiver", "m_ClassName": "WalkReceiver",
  "m_AssemblyIdentifier": "HierarchyScripts.dll"}},
{"id": "walker", "class": "GameObject", "fields": {"m_Name": "Walker", "m_Component": [{"first": 4, "second": "@walkerT"},
  {"first": 114, "second": "@walkerC"}]}},
{"id": "walkerT", "class": "Transform", "fields": {"m_GameObject": "@walker"}},
{"id": "walkerC", "class": "MonoBehaviour", "fields": {"m_GameObject": "@walker", "m_Script": "@walksScript", "walk": ")" +
           walk + R"("}}
]}]}
)";
}

struct DeepWalk
{
    const char* walk;
    std::vector<std::string> lines;
};

// The walks run on a stack of 1 MB, the size of a phone's main thread, so that none of them can pass by
// taking a few bytes of stack per level.
class DeepWalks : public HierarchyLoad, public testing::WithParamInterface<DeepWalk>
{
protected:
    ProcessResult PlayOnASmallStack(int frames)
    {
        rlimit kept{};
        getrlimit(RLIMIT_STACK, &kept);
        rlimit small = kept;
        small.rlim_cur = std::min<rlim_t>(kept.rlim_cur, 1 << 20);
        setrlimit(RLIMIT_STACK, &small);
        ProcessResult run = Play(frames, 300);
        setrlimit(RLIMIT_STACK, &kept);
        return run;
    }
};

// Each walk goes down (or up) the whole chain in the order a recursive walk would.
TEST_P(DeepWalks, GoDownAChainOfAHundredThousandLevelsInHierarchyOrder)
{
    const fs::path description = root / "DeepWalks.json";
    std::ofstream(description) << DeepWalksDescription(GetParam().walk);
    ASSERT_NO_FATAL_FAILURE(Pack(description.string()));
    const ProcessResult run = PlayOnASmallStack(3);
    ASSERT_EQ(run.exitStatus, 0) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
    EXPECT_EQ(Lines(run), GetParam().lines) << run.output.substr(0, 4000) << run.errors.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, DeepWalks,
    testing::Values(
        DeepWalk{"broadcast", {"broadcast reached Deep0", "broadcast reached Deep50000", "broadcast reached Deep99999"}},
        DeepWalk{"components",
                 {"found Deep0 Deep50000 Deep99999", "found active Deep0 Deep99999",
                  "found with inactive Deep0 Deep50000 Deep99999", "first below the root Deep99999"}},
        DeepWalk{"paths", {"find Deep99999", "find child Deep99999", "find up Deep1", "find from the top Deep99999"}},
        DeepWalk{"binding", {"animated bottom at (4.0, 1.0, 0.0), world (4.0, 99999.0, 0.0)"}},
        DeepWalk{"body", {"body added at the root, bottom at (0.0, 99999.0, 0.0)"}},
        DeepWalk{"active", {"inactive False False False", "active True True True"}}),
    [](const testing::TestParamInfo<DeepWalk>& info) { return std::string(info.param.walk); });
} // namespace
