// One camera's frame of light effects: 3,120 halos written into the halo strip and 64 flares faded
// with their camera-to-flare rays tested against 32 box colliders (a wall hides about half of them).
// Once warm a frame must not allocate: any allocation fails the benchmark.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// The 64 flares placed in front of the camera.
constexpr int kFlares = 64;
// Box 0 is the wall; the other 31 lie behind the flares.
constexpr int kBoxes = 32;
// One frame at 30 frames per second, the step each flare fade update is given.
constexpr float kFrame = 1.0F / 30;

// A dynamic buffer that hands out one fixed block and draws nothing.
class BlockBuffer : public DynamicVBO
{
public:
    // The block holds kHaloVerticesPerHalo vertices for each of kMaxHalosPerCamera halos.
    BlockBuffer() : m_Block(static_cast<size_t>(kMaxHalosPerCamera) * kHaloVerticesPerHalo) {}
    // The same block is handed out on every call; a request larger than the block gets false and
    // no pointer.
    bool GetChunk(uint32_t, uint32_t maxVertices, uint32_t, RenderMode, void** outVertices, void**) override
    {
        if (maxVertices > m_Block.size())
            return false;
        *outVertices = m_Block.data();
        return true;
    }
    // Releasing and drawing do nothing, so the benchmark times the writing of vertices only.
    void ReleaseChunk(uint32_t, uint32_t) override {}
    void DrawChunk(const Brisol::ChannelAssigns&) override {}

private:
    std::vector<EffectVertex> m_Block;
};

// Halos spread over the view between 5 and 80 units ahead.
std::vector<HaloEntry> Halos()
{
    // A fixed seed gives the same halos on every run.
    std::mt19937 random(82);
    std::uniform_real_distribution<float> across(-20.0F, 20.0F);
    std::uniform_real_distribution<float> ahead(5.0F, 80.0F);
    std::vector<HaloEntry> halos(kMaxHalosPerCamera);
    for (HaloEntry& halo : halos)
    {
        halo.position = Vector3f(across(random), across(random), ahead(random));
        halo.size = 1.0F;
        halo.color = ColorRGBA32(255, 200, 100, 255);
    }
    return halos;
}

void BM_LightEffectsFrame(benchmark::State& state)
{
    // The static lambda registers the classes and message handlers once per process, however many
    // times the benchmark function runs.
    static const bool registered = [] {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        RebuildEngineMessageHandlers();
        return true;
    }();
    (void)registered;
    ManagerContext& context = GetManagerContext();
    // The render manager is put in its context slot and given a 480 by 320 window before any
    // camera is made.
    auto* render = static_cast<RenderManager*>(Object::Produce(RenderManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kRenderManager] = render;
    render->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    auto* physics =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kPhysicsManager] = physics;
    // Physics is woken before the box colliders are added.
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);

    // A wall before the left half of the flares, and boxes behind them.
    std::vector<Tavik::GameObject*> objects;
    std::mt19937 random(124);
    std::uniform_real_distribution<float> across(-30.0F, 30.0F);
    for (int i = 0; i < kBoxes; ++i)
    {
        Tavik::GameObject* box = CreateGameObject("Box", {"Transform"});
        Transform& transform = *box->QueryComponent<Transform>();
        // Box 0, scaled to 4 wide and 40 high at z 8, is the wall in front of the flares, which
        // lie between z 12 and 28.
        if (i == 0)
        {
            transform.SetPosition(Vector3f(-2, 0, 8));
            transform.SetLocalScale(Vector3f(4, 40, 1));
        }
        else
            transform.SetPosition(Vector3f(across(random), across(random), 60.0F + across(random)));
        AddComponent(*box, "BoxCollider", nullptr);
        objects.push_back(box);
    }
    Tavik::GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    objects.push_back(cameraObject);
    const Camera& camera = *cameraObject->QueryComponent<Camera>();

    FlareManager& flares = FlareManager::Get();
    flares.AddCamera(camera);
    std::vector<int> handles;
    std::uniform_real_distribution<float> spread(-8.0F, 8.0F);
    for (int i = 0; i < kFlares; ++i)
    {
        handles.push_back(flares.AddFlare());
        // Each flare has no flare object, is not directional, has brightness 1, layer mask 1 and a
        // white colour.
        flares.UpdateFlare(handles.back(), nullptr, Vector3f(spread(random), spread(random), 20.0F + spread(random)),
                           false, 1, 1, ColorRGBAf(1, 1, 1, 1));
    }

    const std::vector<HaloEntry> halos = Halos();
    BlockBuffer buffer;
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // Kept from the last frame for the halos_written counter.
    int written = 0;
    // Warm up: the fade lists and the physics queries reach their sizes.
    for (int frame = 0; frame < 3; ++frame)
    {
        written = WriteHaloStrip(buffer, halos, worldToCamera, 1);
        flares.Update(camera, kFrame);
    }
    // Only allocations made during the timed loop are counted.
    const long allocationsBefore = gAllocations.load();
    for (auto _ : state)
    {
        written = WriteHaloStrip(buffer, halos, worldToCamera, 1);
        flares.Update(camera, kFrame);
        // Keeps the writes into the block and the fade lists from being optimized away.
        benchmark::ClobberMemory();
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    state.counters["halos_written"] = written;
    state.counters["allocations"] = static_cast<double>(allocations);
    // One allocation in any timed frame fails the whole benchmark.
    if (allocations != 0)
        state.SkipWithError("a warm frame of halos and flares allocated");

    int hidden = 0;
    const std::vector<float>* fades = flares.GetFades(camera);
    // A flare counts as hidden only at a fade of exactly 0; with no fade list, nothing is counted
    // and the check below fails.
    for (size_t i = 0; fades != nullptr && i < fades->size(); ++i)
        hidden += (*fades)[i] == 0.0F ? 1 : 0;
    state.counters["flares_hidden"] = hidden;
    // No hidden flare and all flares hidden both mean the ray tests did not see the wall as
    // expected.
    if (hidden == 0 || hidden == kFlares)
        state.SkipWithError("the wall should hide some flares and not all");

    // Flares and the camera registration go first, then the objects, and each manager slot is
    // cleared before its manager is destroyed.
    for (const int handle : handles)
        flares.DeleteFlare(handle);
    flares.RemoveCamera(camera);
    for (Tavik::GameObject* object : objects)
        DestroyObject(object);
    context.m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    DestroyObject(physics);
    context.m_Managers[ManagerContext::kRenderManager] = nullptr;
    DestroyObject(render);
}
// Times are reported in microseconds.
BENCHMARK(BM_LightEffectsFrame)->Unit(benchmark::kMicrosecond);
} // namespace
