// The whole player frame on a bundle of N lit cubes (100, 1,000, 5,000; one material shared, or one per
// cube) next to a bare loop replaying the GL calls the player sent for the same warm frame. The bundle
// is packed in the set-up with the data-folder tool, one level per case, and played in this process
// through the player's own entry points: start-up as the shell starts it, then per frame the fixed
// clock's step, input and the player loop (scripts, physics, animation, audio, particles, rendering,
// GUI, and the previous frame's presentation, which on the offscreen surface is a glFinish), ended by
// glFinish. The replay sends the recorded calls on the same surface and presents the same way. Each iteration runs
// one frame of each, interleaved; the counters are main-thread CPU per frame (µs) for both and their
// ratio. "allocations" is what one warm player frame asks of malloc on the main thread, counted with
// the GL calls going nowhere; a non-zero count fails the benchmark. "engine_us" is the player frame
// with the GL calls going nowhere, run after the timed frames; "driver_ratio" sets the rest of the
// player's frame, the driver's work on its calls, against the replay. The machine may be shared: run
// several rounds (--benchmark_repetitions=7) and read the ratio's median and minimum.
#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/ApplicationPath.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Tests/Support/CountingMalloc.h"
#include "Tests/Support/GLReplay.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/ReplayBenchLoop.h"
#include "Tests/Support/RunProcess.h"
#include "Tests/Support/TestBundle.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const int kCubeCounts[] = {100, 1000, 5000};

// The level of a case: level 0 is empty, then per cube count the shared-material and per-cube levels.
int LevelIndex(int cubes, bool materialPerCube)
{
    int index = 1;
    for (const int count : kCubeCounts)
    {
        if (count == cubes)
            return index + (materialPerCube ? 1 : 0);
        index += 2;
    }
    return -1;
}

std::string Relative(const std::string& sourceFile, const fs::path& folder)
{
    return fs::relative(fs::path(TAVIK_SOURCE_DIR) / sourceFile, folder).string();
}

// A camera at the origin looking down +z at a grid of cubes filling the view, a directional light
// shining back at them, and one material for all cubes or one each.
void WriteLevel(std::ofstream& out, const fs::path& folder, int cubes, bool materialPerCube)
{
    out << R"([{"class": "RenderSettings", "fields": {"m_Fog": false, "m_AmbientLight": {"r": 0.2, "g": 0.2, "b": 0.2, "a": 1}}},
{"id": "camera", "class": "GameObject", "fields": {"m_Name": "Camera", "m_Component": [{"first": 4, "second": "@cameraTransform"}, {"first": 20, "second": "@cameraComponent"}]}},
{"id": "cameraTransform", "class": "Transform", "fields": {"m_GameObject": "@camera"}},
{"id": "cameraComponent", "class": "Camera", "fields": {"m_GameObject": "@camera", "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0.1, "g": 0.6, "b": 0.5, "a": 1}}},
{"id": "sun", "class": "GameObject", "fields": {"m_Name": "Sun", "m_Component": [{"first": 4, "second": "@sunTransform"}, {"first": 108, "second": "@sunLight"}]}},
{"id": "sunTransform", "class": "Transform", "fields": {"m_GameObject": "@sun", "m_LocalRotation": {"x": 0.2018, "y": 0.9586, "z": 0, "w": 0.2018}}},
{"id": "sunLight", "class": "Light", "fields": {"m_GameObject": "@sun", "m_Type": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_Intensity": 0.5}},
{"id": "cubeMesh", "class": "Mesh", "fields": {"jsonFile": ")"
        << Relative("Content/Sample/CubeMesh.json", folder) << R"("}},
{"id": "lit", "class": "Shader", "fields": {"m_Name": "Plain Lit", "m_Script": {"textFile": ")"
        << Relative("Tests/E2E/Data/PlainLit.brisol", folder) << "\"}}}";
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cubes))));
    const float spacing = 24.0F / static_cast<float>(columns);
    for (int i = 0; i < cubes; ++i)
    {
        const std::string n = std::to_string(i);
        const int material = materialPerCube ? i : 0;
        if (materialPerCube || i == 0)
            out << ",\n{\"id\": \"m" << material << R"(", "class": "Material", "fields": {"m_Name": "Cube", "m_Shader": "@lit", )"
                << R"("m_SavedProperties": {"m_Colors": [{"first": {"name": "_Color"}, "second": {"r": )"
                << static_cast<float>(i % 7) / 7.0F << ", \"g\": " << static_cast<float>(i % 5) / 5.0F
                << R"(, "b": 1, "a": 1}}]}}})";
        const float x = (static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5F) * spacing;
        const float y = (static_cast<float>(i / columns) - static_cast<float>(columns) * 0.5F) * spacing;
        const float scale = spacing * 0.6F;
        out << ",\n{\"id\": \"g" << n << R"(", "class": "GameObject", "fields": {"m_Name": "Cube", "m_Component": [)"
            << R"({"first": 4, "second": "@t)" << n << R"("}, {"first": 33, "second": "@f)" << n
            << R"("}, {"first": 23, "second": "@r)" << n << "\"}]}}";
        out << ",\n{\"id\": \"t" << n << R"(", "class": "Transform", "fields": {"m_GameObject": "@g)" << n
            << R"(", "m_LocalPosition": {"x": )" << x << ", \"y\": " << y << R"(, "z": 50}, "m_LocalScale": {"x": )"
            << scale << ", \"y\": " << scale << ", \"z\": " << scale << "}}}";
        out << ",\n{\"id\": \"f" << n << R"(", "class": "MeshFilter", "fields": {"m_GameObject": "@g)" << n
            << R"(", "m_Mesh": "@cubeMesh"}})";
        out << ",\n{\"id\": \"r" << n << R"(", "class": "MeshRenderer", "fields": {"m_GameObject": "@g)" << n
            << R"(", "m_Materials": ["@m)" << material << "\"]}}";
    }
    out << "]";
}

void WriteDescription(const fs::path& path)
{
    const fs::path folder = path.parent_path();
    std::ofstream out(path, std::ios::trunc);
    out << R"({"defaultManagers": true, "files": [
{"name": "mainData", "objects": [
{"class": "PlayerSettings", "fileID": 1, "fields": {"defaultScreenWidth": 320, "defaultScreenHeight": 480}},
{"class": "BuildSettings", "fileID": 12, "fields": {"levels": ["Assets/Empty.level")";
    for (const int cubes : kCubeCounts)
        for (const char* kind : {"Shared", "Each"})
            out << ", \"Assets/Cubes" << cubes << kind << ".level\"";
    out << "]}}]}";
    int file = 0;
    for (const int cubes : kCubeCounts)
        for (const bool materialPerCube : {false, true})
        {
            out << ",\n{\"name\": \"level" << file++ << "\", \"objects\": ";
            WriteLevel(out, folder, cubes, materialPerCube);
            out << "}";
        }
    out << R"(,
{"name": "tavik default resources", "objects": [
{"id": "diffuse", "class": "Shader", "fileID": 7, "fields": {"m_Name": "Normal-Diffuse", "m_Script": {"textFile": ")"
        << Relative("Content/BuiltinResources/Diffuse.brisol", folder) << R"("}}},
{"id": "defaultDiffuse", "class": "Material", "fileID": 10302, "fields": {"m_Name": "Default-Diffuse", "m_Shader": "@diffuse"}}]}
]}
)";
}

// The bundle packed and the player started on it, once per process: the script runtime starts once.
bool StartPlayer(std::string& error)
{
    static std::string failure = [] {
        const fs::path folder = fs::path(TAVIK_BINARY_DIR) / "Tests" / "PlayerFrameBench";
        const fs::path bundle = folder / ("Bundle-" + std::to_string(getpid()));
        fs::remove_all(bundle);
        // Levels load from the bundle while the benchmarks run: it goes when the process ends.
        static const struct Removal
        {
            fs::path folder;
            ~Removal() { fs::remove_all(folder); }
        } removal{bundle};
        fs::create_directories(bundle / "Data");
        const fs::path description = folder / "PlayerFrame.json";
        WriteDescription(description);
        CopyManagedAssemblies((bundle / "Data").string());
        const ProcessResult pack = RunProcess(TAVIK_BINARY_DIR "/Tools/Pack/tavik_pack",
                                              {"build", description.string(), "-o", (bundle / "Data").string()},
                                              {"MONO_THREADS_SUSPEND=preemptive"}, 300);
        if (pack.exitStatus != 0)
            return "packing failed: " + pack.errors;

        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunModuleInitializers();
        if (SDL_Init(SDL_INIT_EVENTS) != 0)
            return std::string("no event system: ") + SDL_GetError();
        UseFixedClock(0.03);
        SetMainBundlePath(bundle.string());
        TavikInitApplication(bundle.string().c_str());
        // The bundle is read at start-up and level loads, which have their files open by then.
        return std::string();
    }();
    error = failure;
    return failure.empty();
}

// One frame as the shell ticks it with a fixed step: window events, the clock's step, input and the
// player loop.
void PlayerFrame()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    AdvanceFixedClock();
    TavikInputProcess();
    TavikPlayerLoop();
}

// The player presents a frame at the start of the next one: the frame is finished here instead, so
// that its drawing is not left to the replay that follows (the next presentation finds nothing to do).
void FinishedPlayerFrame()
{
    PlayerFrame();
    glFinish();
}

// The replayed frame presents as the player does, which ends it with glFinish.
void ReplayFrame(const std::vector<ReplayCall>& stream)
{
    ReplayStream(stream);
    PresentSurface(&GetShellSurface());
}

void BM_PlayerFrameAgainstReplayedStream(benchmark::State& state)
{
    std::string error;
    if (!StartPlayer(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const int cubes = static_cast<int>(state.range(0));
    PlayerLoadLevel(LevelIndex(cubes, state.range(1) != 0), false);
    for (int frame = 0; frame < 3; ++frame)
        PlayerFrame();
    if (PlayerGetLoadedLevel() != LevelIndex(cubes, state.range(1) != 0))
    {
        state.SkipWithError("the level did not load");
        return;
    }

    std::vector<ReplayCall> stream;
    size_t draws = 0;
    {
        RecordingGL recording;
        PlayerFrame();
        stream = DecodeReplayStream(recording.Calls());
        draws = recording.CallsNamed("glDrawElements").size() + recording.CallsNamed("glDrawArrays").size();
    }
    if (draws < static_cast<size_t>(cubes))
    {
        state.SkipWithError("the player drew fewer cubes than the level holds");
        return;
    }

    // The replay must draw the picture the player drew: the frame is read before it is presented.
    PlayerFrame();
    const std::vector<uint8_t> drawn = ReadViewportPicture();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ReplayStream(stream);
    if (ReadViewportPicture() != drawn)
    {
        state.SkipWithError("the replayed stream draws another picture");
        return;
    }
    PresentSurface(&GetShellSurface());

    long allocations = 0;
    {
        SetGLFunctions(&GetNullGLFunctions());
        PlayerFrame();
        allocations = CountAllocations([] { PlayerFrame(); });
        SetGLFunctions(nullptr);
        PlayerFrame();
    }

    TimeAgainstReplay(state, FinishedPlayerFrame, [&] { ReplayFrame(stream); }, stream.size(), allocations);

    // The engine's own share: the same frame with the GL calls going nowhere. What the player's frame
    // takes beyond it is the driver's time for the player's calls, set against the replay's time.
    const int engineFrames = static_cast<int>(std::clamp<int64_t>(state.iterations(), 10, 200));
    SetGLFunctions(&GetNullGLFunctions());
    const double start = ThreadCPUMicroseconds();
    for (int frame = 0; frame < engineFrames; ++frame)
        PlayerFrame();
    const double engine = (ThreadCPUMicroseconds() - start) / engineFrames;
    SetGLFunctions(nullptr);
    PlayerFrame();
    glFinish();
    state.counters["engine_us"] = engine;
    state.counters["driver_ratio"] = (state.counters["player_us"].value - engine) / state.counters["replay_us"].value;
}

BENCHMARK(BM_PlayerFrameAgainstReplayedStream)
    ->ArgNames({"cubes", "material_per_cube"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ComputeStatistics("min", MinimumOfRounds)
    ->Unit(benchmark::kMillisecond);
} // namespace
