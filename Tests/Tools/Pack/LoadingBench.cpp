// Loading speed against the plain cost of the bytes: writes a bundle of N game objects with transforms
// (N from TAVIK_BENCH_GAME_OBJECTS, default 100,000) with tavik_pack, then times in fresh processes the
// player's data start-up and `tavik_pack verify`, and in this process reading and copying the same file
// into fresh memory and a tolerant read of 10,000 crafted objects. Prints the ratios at the end, both
// from the medians of each measurement and per round of the three run back to back, with their spread.
//
//   bench_tools_pack                       the whole comparison
//   bench_tools_pack --startup BUNDLE      one data start-up (for callgrind), prints its seconds
//   bench_tools_pack --verify FILE         one verify, prints its seconds

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/ChildRun.h"
#include "Tools/Pack/PackCommands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// This is the iteration count of each timed benchmark, so the summary's medians take the middle of
// 5 values.
constexpr int kRuns = 5;
// Each round runs read-and-copy, a start-up child and a verify child.
constexpr int kRatioRounds = 9;
constexpr int kTolerantObjects = 10000;
// Stored fields the crafted tolerant tree holds besides the class's own.
constexpr int kTolerantExtraFields = 1000;

double Seconds()
{
    // A steady_clock reading since its epoch only means something as a difference, and every
    // caller subtracts two readings.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An odd count gives the middle value, and an even count gives the upper of the two middle
    // ones, e.g. 4 values give the third smallest. An empty list gives 0.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int GameObjectCount()
{
    const char* text = std::getenv("TAVIK_BENCH_GAME_OBJECTS");
    // atoi gives 0 for non-numeric text, so unset, non-numeric, zero and negative values all fall
    // back to the default.
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 100000;
}

std::string WorkFolder()
{
    return std::string(TAVIK_BINARY_DIR) + "/Tests/Tools/Pack/LoadingBench";
}

std::string SelfPath()
{
    // The child runs are this same binary, relaunched through /proc/self/exe, which exists only on
    // Linux.
    return std::filesystem::canonical("/proc/self/exe").string();
}

// The global managers every mainData holds, then the game objects and their transforms.
void WriteDescription(const std::string& path, int gameObjects)
{
    std::ofstream out(path, std::ios::trunc);
    out << R"({"files": [{"name": "mainData", "objects": [
{"class": "PlayerSettings", "fileID": 1}, {"class": "InputManager", "fileID": 2},
{"class": "TagManager", "fileID": 3},
{"class": "AudioManager", "fileID": 4, "fields": {"m_Volume": 1, "m_SpeedOfSound": 343.3, "Doppler Factor": 0}},
{"class": "ScriptMapper", "fileID": 5},
{"class": "MonoManager", "fileID": 6},
{"class": "RenderManager", "fileID": 7},
{"class": "TimeManager", "fileID": 8}, {"class": "AnimationManager", "fileID": 9}, {"class": "DelayedCallManager", "fileID": 10},
{"class": "PhysicsManager", "fileID": 11},
{"class": "BuildSettings", "fileID": 12, "fields": {"levels": ["Assets/Loading.level"]}},
{"class": "NotificationManager", "fileID": 13}, {"class": "QualitySettings", "fileID": 14},
{"class": "ResourceManager", "fileID": 15}, {"class": "MasterServerInterface", "fileID": 17},
{"class": "BehaviourManager"}, {"class": "FixedBehaviourManager"}, {"class": "LateBehaviourManager"},
{"class": "UpdateManager"})";
    for (int i = 0; i < gameObjects; ++i)
    {
        // Object i gets ids "g<i>" and "t<i>", and each names the other with an '@' prefix, e.g.
        // g3 lists @t3 as a component and t3 points back at @g3.
        out << ",\n{\"id\": \"g" << i << R"(", "class": "GameObject", "fields": {"m_Name": "Object )" << i
            << R"(", "m_Component": [{"first": 4, "second": "@t)" << i << "\"}]}}";
        // x cycles through 0 to 96, so positions vary without growing, e.g. object 100 gets x = 3.
        out << ",\n{\"id\": \"t" << i << R"(", "class": "Transform", "fields": {"m_GameObject": "@g)" << i
            << R"(", "m_LocalPosition": {"x": )" << i % 97 << R"(, "y": 0.5, "z": -1}}})";
    }
    out << "\n]}]}\n";
}

// Every benchmark in this process shares this state: the bundle is built once, the timing vectors
// fill as the benchmarks run, and PrintSummary reads them at the end.
struct Measured
{
    bool ready = false;
    int gameObjects = 0;
    std::string bundle;
    std::string dataFile;
    int64_t fileBytes = 0;
    double buildSeconds = 0;
    long buildPeakKilobytes = 0;
    std::vector<double> readAndCopy, startUp, verify, tolerant;
    // Per round of read-and-copy, start-up and verify run back to back: the machine's load shifts
    // less within a round than between benchmarks.
    std::vector<double> startUpRatios, verifyRatios;
};

Measured gMeasured;

bool PrepareBundle(benchmark::State& state)
{
    // Each bundle benchmark calls this first, and only the first successful call builds, so the
    // build cost is paid once and PackBuild reports it.
    if (gMeasured.ready)
        return true;
    const std::string folder = WorkFolder();
    std::filesystem::create_directories(folder);
    gMeasured.gameObjects = GameObjectCount();
    const std::string description = folder + "/Loading.json";
    WriteDescription(description, gMeasured.gameObjects);
    gMeasured.bundle = folder + "/Bundle";
    gMeasured.dataFile = gMeasured.bundle + "/Data/mainData";
    const double start = Seconds();
    // The build runs as a separate child so that its peak memory is measured apart from this
    // process.
    const ChildRun build = RunChildForItsOwnPeak({std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack", "build",
                                                  description, "-o", gMeasured.bundle + "/Data"});
    gMeasured.buildSeconds = Seconds() - start;
    gMeasured.buildPeakKilobytes = build.peakKilobytes;
    if (build.status != 0)
    {
        // ready stays false, so later benchmarks try the build again, and PrintSummary prints
        // nothing if no build ever succeeds.
        state.SkipWithError("tavik_pack build failed");
        return false;
    }
    // This size sets the read-and-copy buffers and the MB figures.
    gMeasured.fileBytes = static_cast<int64_t>(std::filesystem::file_size(gMeasured.dataFile));
    gMeasured.ready = true;
    return true;
}

// Reads the file into fresh memory and copies it into another fresh block: the floor for a load.
double TimeReadAndCopy()
{
    // The timed span includes opening the file and allocating both buffers, not only moving the
    // bytes.
    const double start = Seconds();
    std::FILE* file = std::fopen(gMeasured.dataFile.c_str(), "rb");
    const size_t size = static_cast<size_t>(gMeasured.fileBytes);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    // When the file cannot be opened, read stays 0 and memcpy copies nothing.
    const size_t read = file != nullptr ? std::fread(bytes.get(), 1, size, file) : 0;
    if (file != nullptr)
        std::fclose(file);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    std::memcpy(copy.get(), bytes.get(), read);
    // This keeps the optimizer from dropping the copy as unused.
    benchmark::DoNotOptimize(copy.get());
    return Seconds() - start;
}

void ReadAndCopy(benchmark::State& state)
{
    if (!PrepareBundle(state))
        return;
    for (auto _ : state)
    {
        const double elapsed = TimeReadAndCopy();
        gMeasured.readAndCopy.push_back(elapsed);
        // With manual time, the library records these measured seconds instead of the loop's wall
        // clock.
        state.SetIterationTime(elapsed);
    }
    state.counters["MB"] = static_cast<double>(gMeasured.fileBytes) / 1e6;
}
BENCHMARK(ReadAndCopy)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The seconds a fresh process reports for one start-up or verify; negative when it failed.
double TimeChild(const char* mode, const std::string& target)
{
    // The child reports the seconds it measured itself, after its own initializers, so process
    // launch is left out.
    const ChildRun run = RunChild({SelfPath(), mode, target});
    return run.status == 0 ? run.reportedSeconds : -1.0;
}

void TimedChild(benchmark::State& state, const char* mode, const std::string& target, std::vector<double>& into)
{
    if (!PrepareBundle(state))
        return;
    for (auto _ : state)
    {
        const double seconds = TimeChild(mode, target);
        // A failed child stops this benchmark with an error, and FailureNotingReporter turns that
        // error into exit status 1.
        if (seconds < 0)
        {
            state.SkipWithError("the child run failed");
            return;
        }
        into.push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

void PlayerStartUp(benchmark::State& state)
{
    TimedChild(state, "--startup", gMeasured.bundle, gMeasured.startUp);
}
BENCHMARK(PlayerStartUp)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void Verify(benchmark::State& state)
{
    TimedChild(state, "--verify", gMeasured.dataFile, gMeasured.verify);
}
BENCHMARK(Verify)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// Read-and-copy, start-up and verify back to back in each round; the ratios are taken per round.
void InterleavedRatios(benchmark::State& state)
{
    if (!PrepareBundle(state))
        return;
    for (auto _ : state)
    {
        const double copy = TimeReadAndCopy();
        const double startUp = TimeChild("--startup", gMeasured.bundle);
        const double verify = TimeChild("--verify", gMeasured.dataFile);
        // A copy time of 0 is refused as well, because it divides both ratios.
        if (startUp < 0 || verify < 0 || copy <= 0)
        {
            state.SkipWithError("the child run failed");
            return;
        }
        // For example, a copy of 10 ms and a start-up of 25 ms give 2.5 for this round.
        gMeasured.startUpRatios.push_back(startUp / copy);
        gMeasured.verifyRatios.push_back(verify / copy);
        // The iteration time of a round is the sum of its three measurements.
        state.SetIterationTime(copy + startUp + verify);
    }
}
BENCHMARK(InterleavedRatios)->UseManualTime()->Iterations(kRatioRounds)->Unit(benchmark::kMillisecond);

void PackBuild(benchmark::State& state)
{
    if (!PrepareBundle(state))
        return;
    for (auto _ : state)
        state.SetIterationTime(gMeasured.buildSeconds);
    state.counters["peak_MB"] = static_cast<double>(gMeasured.buildPeakKilobytes) / 1024.0;
}
BENCHMARK(PackBuild)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A data file of transforms whose stored tree puts a thousand unknown fields first and the class's
// own fields in reverse order, so every requested field is searched for among many stored ones.
std::vector<uint8_t> MakeTolerantFile()
{
    // A default Transform is serialized once to get its current type tree and byte stream.
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic(), 0, kCreateObjectDefault));
    transform->Reset();
    TypeTree current;
    GenerateTypeTree(*transform, current, 0);
    std::vector<uint8_t> stream;
    WriteObjectToVector(*transform, stream, 0);
    DestroyObject(transform);

    // The byte range of each of the class's own fields in its stream.
    MemoryCacherRead source(stream.data(), static_cast<int>(stream.size()));
    SafeBinaryRead walker;
    walker.Init(&current, 0, static_cast<int>(stream.size()), nullptr, 0);
    walker.InitRead(source, 0, static_cast<int>(stream.size()));
    std::vector<std::pair<const TypeTree*, std::vector<uint8_t>>> fields;
    int position = 0;
    // Walk returns the position where each top-level field ends, which is where the next one
    // starts. Slicing the stream between successive positions therefore yields each field's bytes
    // in order.
    for (const TypeTree& child : current.m_Children)
    {
        const int next = walker.Walk(child, position);
        fields.emplace_back(&child, std::vector<uint8_t>(stream.begin() + position, stream.begin() + next));
        position = next;
    }
    walker.End();

    TypeTree stored;
    stored.m_Type = current.m_Type;
    stored.m_Name = current.m_Name;
    stored.m_MetaFlag = current.m_MetaFlag;
    std::vector<uint8_t> data;
    for (int i = 0; i < kTolerantExtraFields; ++i)
    {
        // Each unknown field is a zero-valued 4-byte int, and its 4 bytes are appended in the same
        // order as the tree.
        TypeTree& extra = stored.m_Children.emplace_back();
        extra.m_Type = "int";
        extra.m_Name = "m_Unused" + std::to_string(i);
        extra.m_ByteSize = 4;
        extra.m_Father = &stored;
        data.insert(data.end(), 4, 0);
    }
    // The class's own fields are added in reverse with their bytes, so data keeps following the
    // stored tree's order.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field)
    {
        stored.m_Children.push_back(*field->first);
        stored.m_Children.back().m_Father = &stored;
        data.insert(data.end(), field->second.begin(), field->second.end());
    }
    stored.m_ByteSize = -1;
    // Nodes are numbered from a stack, and each index is assigned when a node is popped. Because
    // children are pushed in order, a node's last child gets the next index before its earlier
    // children do.
    int index = 0;
    std::vector<TypeTree*> pending{&stored};
    while (!pending.empty())
    {
        TypeTree* node = pending.back();
        pending.pop_back();
        node->m_Index = index++;
        for (TypeTree& child : node->m_Children)
            pending.push_back(&child);
    }

    SerializedFileWriter writer;
    // The same tree and bytes are added under file IDs 1 through 10,000.
    for (int i = 0; i < kTolerantObjects; ++i)
        writer.AddRawObject(i + 1, Transform::GetClassIDStatic(), static_cast<int16_t>(Transform::GetClassIDStatic()),
                            stored, data);
    return writer.Finish();
}

void TolerantRead10k(benchmark::State& state)
{
    // Initialization runs before the loop, so it stays out of the timed reads.
    RunModuleInitializers();
    Object::InitializeAllClasses();
    const std::vector<uint8_t> bytes = MakeTolerantFile();
    for (auto _ : state)
    {
        const double start = Seconds();
        SerializedFile file;
        // Each round builds a fresh SerializedFile over the same bytes.
        file.InitializeMemory("tolerant", bytes.data(), static_cast<int>(bytes.size()), 0);
        int tolerantReads = 0;
        for (int fileID = 1; fileID <= kTolerantObjects; ++fileID)
        {
            const TypeTree* storedTree = nullptr;
            bool tolerant = false;
            Object* object = file.ReadObject(fileID, 0, kCreateObjectFromNonMainThread, &storedTree, &tolerant);
            // Every object must come back flagged tolerant. Otherwise the crafted tree did not
            // take the tolerant path, and the time would not measure it.
            tolerantReads += tolerant ? 1 : 0;
            delete object;
        }
        const double elapsed = Seconds() - start;
        if (tolerantReads != kTolerantObjects)
        {
            state.SkipWithError("the crafted objects were not read tolerantly");
            return;
        }
        gMeasured.tolerant.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(TolerantRead10k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    // ready is set only by PrepareBundle, so a run of only TolerantRead10k prints no summary.
    if (!gMeasured.ready)
        return;
    const double copy = Median(gMeasured.readAndCopy);
    const double startUp = Median(gMeasured.startUp);
    const double verify = Median(gMeasured.verify);
    std::printf("\nLoading of %d game objects with transforms (%.1f MB data file), medians of %d runs:\n",
                gMeasured.gameObjects, static_cast<double>(gMeasured.fileBytes) / 1e6, kRuns);
    std::printf("  read and copy into fresh memory  %8.2f ms\n", copy * 1e3);
    // Without copy samples the median is 0, and the ratio prints as 0 instead of dividing by zero.
    std::printf("  player data start-up             %8.2f ms   ratio %5.2f (aim 2.5)\n", startUp * 1e3,
                copy > 0 ? startUp / copy : 0.0);
    std::printf("  tavik_pack verify                %8.2f ms   ratio %5.2f (aim 1.5)\n", verify * 1e3,
                copy > 0 ? verify / copy : 0.0);
    std::printf("  tavik_pack build                 %8.2f s    peak %.0f MB (aim 300)\n", gMeasured.buildSeconds,
                static_cast<double>(gMeasured.buildPeakKilobytes) / 1024.0);
    // verifyRatios is filled in the same rounds as startUpRatios, so both are non-empty here and
    // min_element and max_element always have values.
    if (!gMeasured.startUpRatios.empty())
    {
        const auto spread = [](const std::vector<double>& ratios) {
            return std::make_pair(*std::min_element(ratios.begin(), ratios.end()),
                                  *std::max_element(ratios.begin(), ratios.end()));
        };
        const auto [startUpLow, startUpHigh] = spread(gMeasured.startUpRatios);
        const auto [verifyLow, verifyHigh] = spread(gMeasured.verifyRatios);
        std::printf("  per-round ratios over %zu interleaved rounds: start-up median %.2f (%.2f to %.2f), "
                    "verify median %.2f (%.2f to %.2f)\n",
                    gMeasured.startUpRatios.size(), Median(gMeasured.startUpRatios), startUpLow, startUpHigh,
                    Median(gMeasured.verifyRatios), verifyLow, verifyHigh);
    }
    if (!gMeasured.tolerant.empty())
        std::printf("  tolerant read of %d objects   %8.2f ms   (aim 200)\n", kTolerantObjects,
                    Median(gMeasured.tolerant) * 1e3);
}

// The player's data start-up: engine, settings, global managers and the first level, without the
// script runtime and the graphics device.
int RunStartUp(const std::string& bundle)
{
    RunModuleInitializers();
    const double start = Seconds();
    // The first level loads only when both init steps succeed. The time is printed either way, but
    // a failure exits 1 and TimeChild then discards the time.
    const bool started = PlayerInitEngineNoGraphics(bundle + "/Data", bundle) && PlayerInitEngineGraphics(true);
    if (started)
        PlayerLoadFirstLevel();
    const double elapsed = Seconds() - start;
    // The seconds go on a line of their own, apart from anything printed before them.
    std::printf("\nseconds %.6f\n", elapsed);
    return started ? 0 : 1;
}

int RunVerify(const std::string& file)
{
    RunModuleInitializers();
    Object::InitializeAllClasses();
    // Class setup stays outside the timed span, so only VerifyDataFile is measured.
    GetManagerContext().InitializeClasses();
    const double start = Seconds();
    const int status = VerifyDataFile(file);
    const double elapsed = Seconds() - start;
    std::printf("\nseconds %.6f\n", elapsed);
    return status;
}
} // namespace

// The console report, noting a failed run (a bound passed, a build that failed): the process then ends
// with status 1, so that the test run fails.
class FailureNotingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Any run with an error, such as one stopped by SkipWithError, sets m_Failed for the rest
        // of the process.
        for (const Run& run : runs)
            m_Failed = m_Failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool Failed() const { return m_Failed; }

private:
    bool m_Failed = false;
};

int main(int argc, char** argv)
{
    // The child modes are checked before benchmark::Initialize, so their arguments never reach the
    // library's flag parsing.
    if (argc == 3 && std::strcmp(argv[1], "--startup") == 0)
        return RunStartUp(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--verify") == 0)
        return RunVerify(argv[2]);
    // ReportPeakOf receives every argument after the option as a vector.
    if (argc >= 3 && std::strcmp(argv[1], kReportPeakOption) == 0)
        return ReportPeakOf(std::vector<std::string>(argv + 2, argv + argc));
    benchmark::Initialize(&argc, argv);
    FailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The summary comes after Shutdown and is built from what the benchmarks left in gMeasured.
    PrintSummary();
    return reporter.Failed() ? 1 : 0;
}
