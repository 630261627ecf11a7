// The retained render queue's fill, sort and draw per visible (renderer, material) pair with 0, 4 and
// 16 lights in the level, next to the same draws issued directly (pass, matrix, mesh) as the peer. The
// draws go to the offscreen OpenGL ES surface the headless player uses. A warm queue must not allocate:
// the counter "allocations" is what one iteration asked of operator new, and a non-zero count fails
// the benchmark.
#include "Classes/WindowSurface.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/BenchCubes.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
constexpr int kObjects = 256;
constexpr int kMaxLights = 16;

// The level: a camera's view of a grid of lit cubes and up to 16 point lights among them, culled
// once; the lights beyond the count a benchmark asks for are disabled.
struct World
{
    World()
    {
        int width = 0;
        int height = 0;
        StartOffscreenRendering(width, height);

        material = Tavik::Material::CreateMaterial(kBenchLitShader, 0);
        Mesh* cube = MakeBenchCube();
        for (int i = 0; i < kObjects; ++i)
        {
            Tavik::GameObject* object = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
            object->QueryComponent<Transform>()->SetPosition(
                Vector3f((static_cast<float>(i % 16) - 7.5F) * 0.6F, static_cast<float>((i / 16) % 4) - 1.5F,
                         14.0F + static_cast<float>(i / 64) * 2.0F));
            object->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
            object->QueryComponent<MeshRenderer>()->SetMaterial(material, 0);
        }
        for (int i = 0; i < kMaxLights; ++i)
        {
            Tavik::GameObject* object = CreateGameObject("Light", {"Transform", "Light"});
            object->QueryComponent<Transform>()->SetPosition(
                Vector3f(static_cast<float>(i % 4) * 3.0F - 4.5F, 1.0F, 14.0F + static_cast<float>(i / 4) * 2.0F));
            Light* light = object->QueryComponent<Light>();
            light->SetRange(12.0F);
            lights.push_back(light);
        }
        Renderer::UpdateAllRenderers();

        view.SetIdentity();
        Matrix4x4f projection;
        projection.SetPerspective(60.0F, static_cast<float>(width) / static_cast<float>(height), 0.3F, 100.0F);
        GetGfxDevice()->SetProjectionMatrix(projection.GetPtr(), true);
        // The camera looks down -z in its own space; the world's +z is in front of it.
        view.SetScale(Vector3f(1, 1, -1));
        float layers[32] = {};
        culler.Cull(Vector3f::zero, projection * view, 0xFFFFFFFFu, layers, nullptr, &visible, true);
        if (static_cast<int>(visible.size()) != kObjects)
        {
            std::fprintf(stderr, "%zu of %d cubes in view\n", visible.size(), kObjects);
            std::abort();
        }
    }

    void UseLights(int count)
    {
        for (int i = 0; i < kMaxLights; ++i)
            lights[static_cast<size_t>(i)]->SetEnabled(i < count);
    }

    Tavik::Material* material = nullptr;
    std::vector<Light*> lights;
    Matrix4x4f view;
    Tavik::Culler culler;
    std::vector<SceneSlot*> visible;
};

World& GetWorld()
{
    static World* const world = new World();
    return *world;
}

void Finish()
{
    GetGLFunctions().glFinish();
}

void RenderThroughQueue(World& world, RetainedRenderQueue& queue)
{
    queue.SetCameraState(Vector3f::zero, world.view, false, nullptr, std::string());
    queue.Fill(world.visible);
    queue.SortRenderPassData(queue.m_Passes);
    queue.PerformRendering();
    Finish();
}

void RenderDirectly(World& world)
{
    Shader* shader = world.material->GetShader();
    GfxDevice& device = *GetGfxDevice();
    for (SceneSlot* slot : world.visible)
    {
        HandleFirstPass(true, ColorRGBAf(1, 1, 1, 1));
        if (!world.material->SetPassWithShader(0, shader, 0))
            continue;
        device.SetMatrix(world.view.GetPtr());
        GLSetupMatrix(slot->m_Matrix, slot->m_TransformType);
        slot->m_Node->m_Renderer->Render(0);
    }
    Finish();
}

template <class Render>
void Measure(benchmark::State& state, Render render, bool mustNotAllocate)
{
    render();
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = gAllocations.load();
        render();
        allocations += gAllocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (mustNotAllocate && allocations != 0)
        state.SkipWithError("the warm queue allocated");
}

void BM_QueueFillSortAndDraw(benchmark::State& state)
{
    World& world = GetWorld();
    world.UseLights(static_cast<int>(state.range(0)));
    RetainedRenderQueue* queue = CreateRetainedQueue();
    Measure(state, [&] { RenderThroughQueue(world, *queue); }, true);
    DeleteRetainedQueue(queue);
}

void BM_DirectDraws(benchmark::State& state)
{
    World& world = GetWorld();
    world.UseLights(static_cast<int>(state.range(0)));
    Measure(state, [&] { RenderDirectly(world); }, false);
}

BENCHMARK(BM_QueueFillSortAndDraw)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectDraws)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
} // namespace
