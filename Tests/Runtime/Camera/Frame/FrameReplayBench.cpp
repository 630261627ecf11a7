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
#include "Tests/Support/CountingMalloc.h"
#include "Tests/Support/GLReplay.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/ReplayBenchLoop.h"

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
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
        stream = DecodeReplayStream(recording.Calls());
    }

    // The replay must draw the picture the player drew.
    const auto clear = [] {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    clear();
    const std::vector<uint8_t> empty = ReadViewportPicture();
    level.Draw();
    const std::vector<uint8_t> drawn = ReadViewportPicture();
    clear();
    ReplayStream(stream);
    if (drawn == empty)
        state.SkipWithError("the player drew nothing");
    else if (ReadViewportPicture() != drawn)
        state.SkipWithError("the replayed stream draws another picture");

    long allocations = 0;
    {
        SetGLFunctions(&GetNullGLFunctions());
        allocations = CountAllocations([&] { level.Draw(); });
        const double start = ThreadCPUMicroseconds();
        for (int frame = 0; frame < 5; ++frame)
            level.Draw();
        state.counters["engine_alone_us"] = (ThreadCPUMicroseconds() - start) / 5;
        SetGLFunctions(nullptr);
    }

    TimeAgainstReplay(state, [&] { level.Draw(); }, [&] { ReplayStream(stream); }, stream.size(), allocations);
}

BENCHMARK(BM_PlayerAgainstReplayedStream)
    ->ArgNames({"cubes", "material_per_cube"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ComputeStatistics("min", MinimumOfRounds)
    ->Unit(benchmark::kMillisecond);
} // namespace
