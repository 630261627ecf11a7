// The world particle collider's frame over 10,000 falling particles among 100 box colliders on a
// floor (some hundreds of them hit), against a raw Bullet loop over the same boxes that casts the same
// rays with rayTest and bounces the hits. The counter is the ratio of the fastest frames; over 1.3
// times the loop fails the benchmark.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Sizes and frame length shared by both sides; kFrame is also the peer's step length.
constexpr int kParticles = 10000;
constexpr int kBoxes = 100;
constexpr float kFrame = 0.1f;

// position is the box centre and size its full extents; Bullet is given half of size.
struct Box
{
    Vector3f position;
    Vector3f size;
};

// The floor first, then boxes scattered over it.
std::vector<Box> Boxes()
{
    // Fixed seeds make every run build the same boxes and particles.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-45.0f, 45.0f);
    std::uniform_real_distribution<float> extent(0.5f, 3.0f);
    // The floor's centre sits half a unit down, so its top is at y = 0.
    std::vector<Box> boxes{{Vector3f(0, -0.5f, 0), Vector3f(100, 1, 100)}};
    for (int i = 1; i < kBoxes; ++i)
    {
        const Vector3f size(extent(random), extent(random), extent(random));
        // Each box's centre is half its height up, so the box rests on the floor.
        boxes.push_back({Vector3f(across(random), size.y * 0.5f, across(random)), size});
    }
    return boxes;
}

// Particles between the floor and 6 units up, falling 1 to 11 units a second.
void MakeParticles(ParticlePositions& positions, ParticleArray& particles)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-50.0f, 50.0f);
    // Heights start half a unit below the floor top, so some particles begin inside the floor.
    std::uniform_real_distribution<float> up(-0.5f, 6.0f);
    std::uniform_real_distribution<float> speed(1.0f, 11.0f);
    for (int i = 0; i < kParticles; ++i)
    {
        positions.push_back(Vector3f(across(random), up(random), across(random)));
        particles.push_back(Particle{Vector3f(0, -speed(random), 0), 1.0f, 10240, ColorRGBA32(0, 0, 0, 0)});
    }
}

void BM_TenThousandParticleRays(benchmark::State& state)
{
    EnsureClassesRegistered();
    // Message handler setup runs once per process, even when the benchmark function is run again.
    static const bool handlers = [] {
        Tavik::GameObject::InitializeMessageIdentifiers();
        RebuildEngineMessageHandlers();
        return true;
    }();
    (void)handlers;
    ManagerContext& context = GetManagerContext();
    // The physics and time managers are made for this run and installed in the context. Physics is
    // awakened before any collider is created.
    auto* physics =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kPhysicsManager] = physics;
    context.m_Managers[ManagerContext::kTimeManager] = time;
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    time->SetTime(kFrame);

    // The engine side: box colliders and a world-space system with a world particle collider.
    std::vector<Tavik::GameObject*> objects;
    const std::vector<Box> boxes = Boxes();
    for (const Box& box : boxes)
    {
        Tavik::GameObject* object = CreateGameObject("Box", {"Transform"});
        object->QueryComponent<Transform>()->SetPosition(box.position);
        // The collider's box gets its size through the transform's scale.
        object->QueryComponent<Transform>()->SetLocalScale(box.size);
        AddComponent(*object, "BoxCollider", nullptr);
        objects.push_back(object);
    }
    Tavik::GameObject* system = CreateGameObject("Particles", {"Transform", "WorldParticleCollider"});
    objects.push_back(system);
    WorldParticleCollider& collider = *system->QueryComponent<WorldParticleCollider>();

    // The peer: the same boxes in a raw Bullet world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> bulletObjects;
    for (const Box& box : boxes)
    {
        // btBoxShape takes half extents, hence the 0.5.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(box.size.x, box.size.y, box.size.z) * 0.5f));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes.back().get());
        object->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(box.position.x, box.position.y, box.position.z)));
        world.addCollisionObject(object.get());
        bulletObjects.push_back(std::move(object));
    }
    // Bounds are computed once, up front; the boxes never move.
    world.updateAabbs();

    ParticlePositions startPositions;
    ParticleArray startParticles;
    MakeParticles(startPositions, startParticles);
    // Each side keeps its fastest pass; 1e30 starts the minimum.
    double ours = 1e30;
    double peer = 1e30;
    long ourHits = 0;
    long peerHits = 0;
    for (auto _ : state)
    {
        // Both sides start every iteration from the same untouched copies, because each pass
        // rewrites positions and velocities in place.
        ParticlePositions positions = startPositions;
        ParticleArray particles = startParticles;
        PrivateParticleInfo info;
        info.useWorldSpace = true;
        double start = CpuSeconds();
        collider.UpdateParticleCollider(positions, particles, info);
        ours = std::min(ours, CpuSeconds() - start);
        ourHits = 0;
        for (const Particle& particle : particles)
            ourHits += particle.velocity.y > 0.0f ? 1 : 0;

        positions = startPositions;
        particles = startParticles;
        start = CpuSeconds();
        peerHits = 0;
        for (size_t i = 0; i < particles.size(); ++i)
        {
            // The ray runs from where the particle was one frame earlier to where it is now,
            // matching the end-of-step positions the collider receives.
            const Vector3f step = particles[i].velocity * kFrame;
            const btVector3 to(positions[i].x, positions[i].y, positions[i].z);
            const btVector3 from = to - btVector3(step.x, step.y, step.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            if (!hit.hasHit())
                continue;
            const btVector3 n = hit.m_hitNormalWorld;
            const Vector3f normal(n.x(), n.y(), n.z());
            const Vector3f point(hit.m_hitPointWorld.x(), hit.m_hitPointWorld.y(), hit.m_hitPointWorld.z());
            // As the collider does under its defaults, a hit halves the speed, mirrors it in the
            // surface normal, and moves the particle out along the normal by a hundredth of its
            // size.
            particles[i].velocity = ReflectVector(particles[i].velocity * 0.5f, normal);
            positions[i] = point + normal * (particles[i].size * 0.01f);
            ++peerHits;
        }
        peer = std::min(peer, CpuSeconds() - start);
        // Keeps the compiler from dropping the peer's writes.
        benchmark::DoNotOptimize(positions.data());
    }
    // The objects are taken out of the world before their unique_ptrs free them.
    for (const auto& object : bulletObjects)
        world.removeCollisionObject(object.get());
    for (Tavik::GameObject* object : objects)
        DestroyObject(object);
    context.m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    context.m_Managers[ManagerContext::kTimeManager] = nullptr;
    DestroyObject(physics);
    DestroyObject(time);

    // A ratio above 1 means the collider's fastest frame is slower than the peer's.
    state.counters["collider_to_peer"] = ours / peer;
    state.counters["collider_ms"] = ours * 1000.0;
    state.counters["hits"] = static_cast<double>(ourHits);
    state.counters["peer_hits"] = static_cast<double>(peerHits);
    if (ours > 1.3 * peer)
        FailBenchmark(state, "the collider's frame takes " + std::to_string(ours / peer) + " times raw Bullet's (" +
                                 std::to_string(ours * 1000.0) + " ms against " + std::to_string(peer * 1000.0) +
                                 " ms), more than 1.3");
}

BENCHMARK(BM_TenThousandParticleRays)->Unit(benchmark::kMillisecond);
} // namespace
