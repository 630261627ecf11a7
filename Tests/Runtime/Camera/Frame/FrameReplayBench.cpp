// A lit frame of N cubes (100, 1,000, 5,000; one material shared, or one per cube) as the player draws
// it (cull, fill, sort, draw) next to a bare loop replaying the GL calls the player sent for the same
// warm frame, recorded through the device's recording table and replayed straight into the library on
// the same offscreen surface. Every frame ends with glFinish. Each iteration draws one frame of each,
// interleaved; the counters are main-thread CPU per frame (µs) for both and their ratio. The counter
// "allocations" is what one warm engine frame asks of malloc (operator new included), counted with the
// GL calls going nowhere so the driver's own allocations are left out; a non-zero count fails the
// benchmark. "engine_alone_us" is the same frame's CPU with the GL calls going nowhere. The machine may
// be shared: run several rounds (--benchmark_repetitions=7) and read the ratio's median and minimum.
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/BenchCubes.h"
#include "Tests/Support/RecordingGL.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace
{
// Counts the main thread's allocations while counting is on; the driver's threads are left out.
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void CountAllocation()
{
    if (tCounting)
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc(size_t size) noexcept
{
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    CountAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    CountAllocation();
    return __libc_realloc(block, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

namespace
{
double ThreadCPUMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// One recorded call, decoded once: its arguments as integers and as floats, and its client pointer.
struct ReplayCall
{
    void (*replay)(const ReplayCall& call);
    GLint i[4];
    GLfloat f[20];
    const void* pointer;
};

struct Replayer
{
    const char* name;
    void (*replay)(const ReplayCall& call);
};

// The calls a lit mesh frame sends, straight into the library.
const Replayer kReplayers[] = {
    {"glEnable", [](const ReplayCall& c) { glEnable(GLenum(c.i[0])); }},
    {"glDisable", [](const ReplayCall& c) { glDisable(GLenum(c.i[0])); }},
    {"glDepthFunc", [](const ReplayCall& c) { glDepthFunc(GLenum(c.i[0])); }},
    {"glDepthMask", [](const ReplayCall& c) { glDepthMask(GLboolean(c.i[0])); }},
    {"glColorMask",
     [](const ReplayCall& c) { glColorMask(GLboolean(c.i[0]), GLboolean(c.i[1]), GLboolean(c.i[2]), GLboolean(c.i[3])); }},
    {"glAlphaFunc", [](const ReplayCall& c) { glAlphaFunc(GLenum(c.i[0]), c.f[1]); }},
    {"glCullFace", [](const ReplayCall& c) { glCullFace(GLenum(c.i[0])); }},
    {"glFrontFace", [](const ReplayCall& c) { glFrontFace(GLenum(c.i[0])); }},
    {"glBlendFunc", [](const ReplayCall& c) { glBlendFunc(GLenum(c.i[0]), GLenum(c.i[1])); }},
    {"glColor4f", [](const ReplayCall& c) { glColor4f(c.f[0], c.f[1], c.f[2], c.f[3]); }},
    {"glLightModelf", [](const ReplayCall& c) { glLightModelf(GLenum(c.i[0]), c.f[1]); }},
    {"glLightModelfv", [](const ReplayCall& c) { glLightModelfv(GLenum(c.i[0]), &c.f[1]); }},
    {"glMaterialf", [](const ReplayCall& c) { glMaterialf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glMaterialfv", [](const ReplayCall& c) { glMaterialfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glLightf", [](const ReplayCall& c) { glLightf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glLightfv", [](const ReplayCall& c) { glLightfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glFogf", [](const ReplayCall& c) { glFogf(GLenum(c.i[0]), c.f[1]); }},
    {"glFogfv", [](const ReplayCall& c) { glFogfv(GLenum(c.i[0]), &c.f[1]); }},
    {"glMatrixMode", [](const ReplayCall& c) { glMatrixMode(GLenum(c.i[0])); }},
    {"glLoadMatrixf", [](const ReplayCall& c) { glLoadMatrixf(c.f); }},
    {"glMultMatrixf", [](const ReplayCall& c) { glMultMatrixf(c.f); }},
    {"glLoadIdentity", [](const ReplayCall&) { glLoadIdentity(); }},
    {"glPushMatrix", [](const ReplayCall&) { glPushMatrix(); }},
    {"glPopMatrix", [](const ReplayCall&) { glPopMatrix(); }},
    {"glActiveTexture", [](const ReplayCall& c) { glActiveTexture(GLenum(c.i[0])); }},
    {"glClientActiveTexture", [](const ReplayCall& c) { glClientActiveTexture(GLenum(c.i[0])); }},
    {"glBindTexture", [](const ReplayCall& c) { glBindTexture(GLenum(c.i[0]), GLuint(c.i[1])); }},
    {"glTexEnvi", [](const ReplayCall& c) { glTexEnvi(GLenum(c.i[0]), GLenum(c.i[1]), c.i[2]); }},
    {"glTexEnvf", [](const ReplayCall& c) { glTexEnvf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glTexEnvfv", [](const ReplayCall& c) { glTexEnvfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glEnableClientState", [](const ReplayCall& c) { glEnableClientState(GLenum(c.i[0])); }},
    {"glDisableClientState", [](const ReplayCall& c) { glDisableClientState(GLenum(c.i[0])); }},
    {"glVertexPointer", [](const ReplayCall& c) { glVertexPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glColorPointer", [](const ReplayCall& c) { glColorPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glNormalPointer", [](const ReplayCall& c) { glNormalPointer(GLenum(c.i[0]), c.i[1], c.pointer); }},
    {"glTexCoordPointer", [](const ReplayCall& c) { glTexCoordPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glDrawArrays", [](const ReplayCall& c) { glDrawArrays(GLenum(c.i[0]), c.i[1], c.i[2]); }},
    {"glDrawElements", [](const ReplayCall& c) { glDrawElements(GLenum(c.i[0]), c.i[1], GLenum(c.i[2]), c.pointer); }},
    {"glFinish", [](const ReplayCall&) { glFinish(); }},
};

ReplayCall Decode(const GLCall& call)
{
    ReplayCall decoded{};
    for (const Replayer& replayer : kReplayers)
        if (call.name == replayer.name)
            decoded.replay = replayer.replay;
    if (decoded.replay == nullptr)
    {
        std::fprintf(stderr, "the replay does not know %s\n", call.name.c_str());
        std::abort();
    }
    for (size_t k = 0; k < call.args.size() && k < 20; ++k)
    {
        if (k < 4)
            decoded.i[k] = static_cast<GLint>(call.args[k]);
        decoded.f[k] = static_cast<GLfloat>(call.args[k]);
    }
    // A matrix has no leading arguments.
    decoded.pointer = call.pointer;
    return decoded;
}

std::vector<uint8_t> ReadPicture()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<uint8_t> pixels(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]) * 4);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// N cubes on a grid filling the view, one directional light, and one material for all or one each.
struct Level
{
    Level(int cubes, bool materialPerCube)
    {
        static const bool started = [] {
            int width = 0;
            int height = 0;
            StartOffscreenRendering(width, height);
            GetAspect() = static_cast<float>(width) / static_cast<float>(height);
            return true;
        }();
        (void)started;

        Tavik::Material* shared = Tavik::Material::CreateMaterial(kBenchLitShader, 0);
        static Mesh* const cube = MakeBenchCube();
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cubes))));
        const float spacing = 24.0F / static_cast<float>(columns);
        for (int i = 0; i < cubes; ++i)
        {
            Tavik::GameObject* object = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
            auto* transform = object->QueryComponent<Transform>();
            transform->SetPosition(Vector3f((static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5F) * spacing,
                                            (static_cast<float>(i / columns) - static_cast<float>(columns) * 0.5F) * spacing,
                                            50.0F));
            transform->SetLocalScale(Vector3f(spacing, spacing, spacing) * 0.6F);
            object->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
            Tavik::Material* material = shared;
            if (materialPerCube)
            {
                material = Tavik::Material::CreateMaterial(*shared, 0);
                material->SetColor(Brisol::FastPropertyName("_Color"),
                                   ColorRGBAf(static_cast<float>(i % 7) / 7.0F, static_cast<float>(i % 5) / 5.0F, 1, 1));
            }
            object->QueryComponent<MeshRenderer>()->SetMaterial(material, 0);
            objects.push_back(object);
        }
        Tavik::GameObject* lightObject = CreateGameObject("Light", {"Transform", "Light"});
        lightObject->QueryComponent<Light>()->SetType(kLightDirectional);
        objects.push_back(lightObject);
        Renderer::UpdateAllRenderers();

        projection.SetPerspective(60.0F, GetAspect(), 0.3F, 100.0F);
        view.SetIdentity();
        // The camera looks down -z in its own space; the world's +z is in front of it.
        view.SetScale(Vector3f(1, 1, -1));
        queue = CreateRetainedQueue();
        Cull();
        if (static_cast<int>(visible.size()) != cubes)
        {
            std::fprintf(stderr, "%zu of %d cubes in view\n", visible.size(), cubes);
            std::abort();
        }
    }

    ~Level()
    {
        DeleteRetainedQueue(queue);
        // The next level culls the scene anew: this one's objects leave it.
        for (Tavik::GameObject* object : objects)
            object->Deactivate(Tavik::kNormalDeactivate);
    }

    static float& GetAspect()
    {
        static float aspect = 1.0F;
        return aspect;
    }

    void Cull()
    {
        float layers[32] = {};
        visible.clear();
        culler.Cull(Vector3f::zero, projection * view, 0xFFFFFFFFu, layers, nullptr, &visible, true);
    }

    // One frame as the player draws it.
    void Draw()
    {
        GetGfxDevice()->SetProjectionMatrix(projection.GetPtr(), true);
        Cull();
        queue->SetCameraState(Vector3f::zero, view, false, nullptr, std::string());
        queue->Fill(visible);
        queue->SortRenderPassData(queue->m_Passes);
        queue->PerformRendering();
        GetGLFunctions().glFinish();
    }

    std::vector<Tavik::GameObject*> objects;
    Matrix4x4f projection;
    Matrix4x4f view;
    Tavik::Culler culler;
    std::vector<SceneSlot*> visible;
    RetainedRenderQueue* queue = nullptr;
};

void BM_PlayerAgainstReplayedStream(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)), state.range(1) != 0);
    level.Draw();
    level.Draw();

    std::vector<ReplayCall> stream;
    {
        RecordingGL recording;
        level.Draw();
        for (const GLCall& call : recording.Calls())
            stream.push_back(Decode(call));
    }

    // The replay must draw the picture the player drew.
    const auto clear = [] {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    clear();
    const std::vector<uint8_t> empty = ReadPicture();
    level.Draw();
    const std::vector<uint8_t> drawn = ReadPicture();
    clear();
    for (const ReplayCall& call : stream)
        call.replay(call);
    if (drawn == empty)
        state.SkipWithError("the player drew nothing");
    else if (ReadPicture() != drawn)
        state.SkipWithError("the replayed stream draws another picture");

    long allocations = 0;
    {
        SetGLFunctions(&GetNullGLFunctions());
        tCounting = true;
        const long before = gAllocations.load();
        level.Draw();
        allocations = gAllocations.load() - before;
        tCounting = false;
        const double start = ThreadCPUMicroseconds();
        for (int frame = 0; frame < 5; ++frame)
            level.Draw();
        state.counters["engine_alone_us"] = (ThreadCPUMicroseconds() - start) / 5;
        SetGLFunctions(nullptr);
    }

    double player = 0;
    double replay = 0;
    for (auto _ : state)
    {
        double start = ThreadCPUMicroseconds();
        level.Draw();
        double end = ThreadCPUMicroseconds();
        player += end - start;
        start = end;
        for (const ReplayCall& call : stream)
            call.replay(call);
        end = ThreadCPUMicroseconds();
        replay += end - start;
        state.SetIterationTime((player + replay) * 1e-6);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["player_us"] = player / frames;
    state.counters["replay_us"] = replay / frames;
    state.counters["ratio"] = player / replay;
    state.counters["gl_calls"] = static_cast<double>(stream.size());
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("a warm frame allocated");
}

BENCHMARK(BM_PlayerAgainstReplayedStream)
    ->ArgNames({"cubes", "material_per_cube"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    // With --benchmark_repetitions the rounds' minimum is printed next to their median.
    ->ComputeStatistics("min", [](const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); })
    ->Unit(benchmark::kMillisecond);
} // namespace
