// 1,000 boxes dropped on a plane and stepped 300 times at 0.02 s through the physics manager (the
// kit over Bullet, with the pose write-back to the boxes' Transforms), next to the same scene in
// raw Bullet. The counter is the ratio of the two times; more than 1.3, or any allocation in the
// last 100 steps (C++ and Bullet's own), fails the benchmark.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBoxes = 1000;
constexpr int kSteps = 300;
constexpr int kWarmSteps = 200;
constexpr float kStep = 0.02f;

std::atomic<long> gBulletAllocations{0};

void* CountingBulletAlloc(size_t size)
{
    ++gBulletAllocations;
    return std::malloc(size);
}

void BulletFree(void* block)
{
    std::free(block);
}

long AllAllocations()
{
    return gAllocations.load() + gBulletAllocations.load();
}

// Ten layers of ten by ten boxes, a little apart, above the plane.
Vector3f BoxPosition(int i)
{
    const int layer = i / 100;
    const int row = (i / 10) % 10;
    const int column = i % 10;
    return Vector3f(column * 1.5f - 7.0f, 1.0f + layer * 1.5f, row * 1.5f - 7.0f);
}

struct StepResult
{
    double seconds = 0;
    long warmAllocations = 0;
};

StepResult RunEngineScene()
{
    EnsureClassesRegistered();
    static const bool handlers = [] {
        Tavik::GameObject::InitializeMessageIdentifiers();
        RebuildEngineMessageHandlers();
        return true;
    }();
    (void)handlers;
    ManagerContext& context = GetManagerContext();
    auto* manager =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    auto* time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kPhysicsManager] = manager;
    context.m_Managers[ManagerContext::kTimeManager] = time;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    std::vector<Tavik::GameObject*> objects;
    Tavik::GameObject* ground = CreateGameObject("Ground", {"BoxCollider"});
    ground->QueryComponent<Transform>()->SetLocalScale(Vector3f(200, 1, 200));
    ground->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
    objects.push_back(ground);
    for (int i = 0; i < kBoxes; ++i)
    {
        Tavik::GameObject* box = CreateGameObject("Box", {"Rigidbody", "BoxCollider"});
        box->QueryComponent<Transform>()->SetPosition(BoxPosition(i));
        objects.push_back(box);
    }

    StepResult result;
    const double start = CpuSeconds();
    long before = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        if (step == kWarmSteps)
            before = AllAllocations();
        manager->FixedUpdate();
    }
    result.seconds = CpuSeconds() - start;
    result.warmAllocations = AllAllocations() - before;

    for (Tavik::GameObject* object : objects)
        DestroyObject(object);
    context.m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    context.m_Managers[ManagerContext::kTimeManager] = nullptr;
    DestroyObject(manager);
    DestroyObject(time);
    return result;
}

StepResult RunBulletScene()
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    btBoxShape groundShape(btVector3(100, 0.5f, 100));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground);

    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < kBoxes; ++i)
    {
        const Vector3f p = BoxPosition(i);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &boxShape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addRigidBody(body.get());
        boxes.push_back(std::move(body));
    }

    StepResult result;
    const double start = CpuSeconds();
    long before = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        if (step == kWarmSteps)
            before = AllAllocations();
        world.stepSimulation(kStep, 0);
        // The peer reads every pose, as the write-back does.
        for (const auto& body : boxes)
            benchmark::DoNotOptimize(body->getWorldTransform().getOrigin().y());
    }
    result.seconds = CpuSeconds() - start;
    result.warmAllocations = AllAllocations() - before;
    for (const auto& body : boxes)
        world.removeRigidBody(body.get());
    world.removeCollisionObject(&ground);
    return result;
}

void BM_ThousandBoxesOnAPlane(benchmark::State& state)
{
    btAlignedAllocSetCustom(&CountingBulletAlloc, &BulletFree);
    double engine = 0;
    double peer = 0;
    long allocations = 0;
    for (auto _ : state)
    {
        const StepResult ours = RunEngineScene();
        const StepResult raw = RunBulletScene();
        engine += ours.seconds;
        peer += raw.seconds;
        allocations += ours.warmAllocations;
    }
    state.counters["engine_to_peer"] = engine / peer;
    state.counters["engine_ms_per_step"] = engine * 1000.0 / (kSteps * static_cast<double>(state.iterations()));
    state.counters["warm_allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        FailBenchmark(state, "warm steps allocated " + std::to_string(allocations) + " times");
    else if (engine > 1.3 * peer)
        FailBenchmark(state, "the physics manager's steps take " + std::to_string(engine / peer) +
                                 " times raw Bullet's, more than 1.3");
}

BENCHMARK(BM_ThousandBoxesOnAPlane)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
