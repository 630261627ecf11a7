/*
 * Packs a small level for each transform route, plays it headless at two frame times and expects
 * the probe script to report exactly one summary line, "checked 20 frames". RouteLevel builds the
 * level description with the route name spliced into the probe behaviour's "route" field. Each
 * test parameter is one route. It is packed once into the test's own folder and then played twice,
 * with the frame count worked out from 1.9 s of game time at each frame time.
 */
#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/ScenarioBundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A level of A (B below it, D below B, a cube drawn on B), C at (100, 0, 0), a camera at (100, 20, -10) and the
// route probe of TransformRouteScripts.cs driving B by the route named.
std::string RouteLevel(const std::string& route)
{
    // The raw string is closed just before the route and reopened after it, so the route lands as
    // plain text between the quotes of the probe's "route" field and must need no JSON escaping;
    // every instantiated name is only letters and spaces.
    return R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
{"class": "ScriptMapper", "fileID": 5, "fields": {"m_Shaders": {"m_ObjectToName": [
  {"first": {"builtin": "VertexLit"}, "second": "VertexLit"}, {"first": {"builtin": "Diffuse"}, "second": "Diffuse"}]}}},
{"class": "MonoManager", "fileID": 6, "fields": {"m_Scripts": ["@probeScript"], "m_AssemblyNames": ["", "", "Routes.dll"],
  "m_AssemblyIdentifiers": ["Tavik Engine Special", "", "Routes.dll"]}},
{"class": "BuildSettings", "fileID": 12, "fields": {"levels": ["Assets/Routes.level"]}},
{"id": "probeScript", "class": "MonoScript", "fields": {"m_Name": "RouteProbe", "m_ClassName": "RouteProbe",
  "m_AssemblyIdentifier": "Routes.dll"}},
{"id": "camera", "class": "GameObject", "fields": {"m_Name": "Camera", "m_Tag": 5,
  "m_Component": [{"first": 4, "second": "@cameraT"}, {"first": 20, "second": "@cameraC"}, {"first": 114, "second": "@probe"}]}},
{"id": "cameraT", "class": "Transform", "fields": {"m_GameObject": "@camera", "m_LocalPosition": {"x": 100, "y": 20, "z": -10}}},
{"id": "cameraC", "class": "Camera", "fields": {"m_GameObject": "@camera"}},
{"id": "probe", "class": "MonoBehaviour", "fields": {"m_GameObject": "@camera", "m_Script": "@probeScript", "route": ")" +
           route + R"("}},
{"id": "a", "class": "GameObject", "fields": {"m_Name": "A", "m_Component": [{"first": 4, "second": "@aT"}]}},
{"id": "aT", "class": "Transform", "fields": {"m_GameObject": "@a", "m_Children": ["@bT"]}},
{"id": "b", "class": "GameObject", "fields": {"m_Name": "B", "m_Component": [{"first": 4, "second": "@bT"},
  {"first": "MeshFilter", "second": "@mesh"}, {"first": "MeshRenderer", "second": "@renderer"}]}},
{"id": "bT", "class": "Transform", "fields": {"m_GameObject": "@b", "m_Father": "@aT", "m_Children": ["@dT"]}},
{"id": "mesh", "class": "MeshFilter", "fields": {"m_GameObject": "@b", "m_Mesh": {"builtin": "Cube.mb"}}},
{"id": "renderer", "class": "MeshRenderer", "fields": {"m_GameObject": "@b", "m_Materials": [{"builtin": "Default-Diffuse.mat"}]}},
{"id": "d", "class": "GameObject", "fields": {"m_Name": "D", "m_Component": [{"first": 4, "second": "@dT"}]}},
{"id": "dT", "class": "Transform", "fields": {"m_GameObject": "@d", "m_Father": "@bT", "m_LocalPosition": {"x": 0, "y": 0, "z": 1}}},
{"id": "c", "class": "GameObject", "fields": {"m_Name": "C", "m_Component": [{"first": 4, "second": "@cT"}]}},
{"id": "cT", "class": "Transform", "fields": {"m_GameObject": "@c", "m_LocalPosition": {"x": 100, "y": 0, "z": 0}}}
]}]}
)";
}

// Each parameter is one route name, passed straight to RouteLevel and also used to build the
// test's name.
class TransformRoutes : public testing::TestWithParam<const char*>
{
protected:
    // Holds the written description and everything PackScenario produces; SetUp makes it and
    // TearDown removes it with all its contents.
    fs::path root;

    void SetUp() override { root = FreshTestFolder("tavik-routes"); }
    void TearDown() override { fs::remove_all(root); }
};

// Every way of writing a transform's local values or its father link leaves the world values it answers, those
// of its children and its drawn cube in agreement with its father's and its own local values, frame by frame,
// at a frame time longer and one shorter than the physics step (0.02 s), for 1.9 s of game time.
TEST_P(TransformRoutes, KeepWorldValuesInStepWithTheLocalOnesEveryFrame)
{
    const fs::path description = root / "Routes.json";
    // The temporary stream is destroyed at the end of this statement, so the description is
    // flushed and closed before PackScenario reads it.
    std::ofstream(description) << RouteLevel(GetParam());
    const ProcessResult pack = PackScenario(description.string(), TAVIK_TEST_FIXTURE_ASSEMBLY, "Routes.dll", root.string());
    ASSERT_EQ(pack.exitStatus, 0) << pack.output << pack.errors;
    for (const double frameTime : {0.033, 0.0165})
    {
        // Rounds up so at least 1.9 s is played: 1.9 / 0.033 = 57.6 gives 58 frames, and 1.9 /
        // 0.0165 = 115.2 gives 116 frames.
        const int frames = static_cast<int>(std::ceil(1.9 / frameTime));
        // std::to_string prints the frame time with six decimals ("0.033000"), and SDL's dummy
        // audio driver lets the headless player start without a sound device.
        const ProcessResult run =
            RunProcess(TAVIK_PLAYER_PATH, {"--bundle", root.string(), "--headless", "--frames", std::to_string(frames),
                                           "--fixed-dt", std::to_string(frameTime)},
                       {"SDL_AUDIODRIVER=dummy"}, 120);
        ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
        // The check needs exactly one line starting with "route ", so any other report line from
        // the probe fails the test even when the summary line is present.
        EXPECT_EQ(LinesWithPrefix(run.output, "route "), std::vector<std::string>{"checked 20 frames"})
            << "at " << frameTime << " s a frame\n"
            << run.output << run.errors;
    }
}

// There are ten routes. gtest names may hold only letters, digits and underscores, so the
// generator swaps spaces for underscores: "falling body" becomes falling_body.
INSTANTIATE_TEST_SUITE_P(Routes, TransformRoutes,
                         testing::Values("vector curves", "additive curves", "physics curves", "sampled clip",
                                         "falling body", "interpolated body", "extrapolated body",
                                         "character controller", "script setters", "instantiated copy"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
} // namespace
