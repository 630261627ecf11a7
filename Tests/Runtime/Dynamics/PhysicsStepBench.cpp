// 1,000 boxes dropped on a plane and stepped 300 times at 0.02 s, three ways: through the physics
// manager (the kit over Bullet, with the pose write-back to the boxes' Transforms), through the
// kit alone, and in raw Bullet set up with the kit's own settings (solver iterations, sleeping
// time and thresholds, one friction row along the sliding with cached directions, contact slop,
// bounce threshold, friction and angular damping). The three run interleaved over several rounds
// in one process, each in its own order per round, so that neither meets cold memory alone. The
// counters are the median and the least of the rounds' ratios to the peer, and the work each side
// did (awake body-steps, the boxes' mean height at the end); more than 1.15 for the kit or 1.3 for
// the manager (median), or any allocation in the last 100 steps (C++ and Bullet's own), fails.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/CountingNew.h"
#include "Tests/Support/EngineSetup.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// BoxPosition lays boxes out a hundred to a layer, ten by ten, so 1000 makes ten layers.
constexpr int kBoxes = 1000;
constexpr int kSteps = 300;
// Allocation counting starts at this step, so with kSteps at 300 only the last 100 steps count as
// warm; were kSteps not above it, the snapshot would stay 0 and the count would cover everything
// since the process began.
constexpr int kWarmSteps = 200;
// An odd count lets Median return one middle ratio rather than the mean of two.
constexpr int kRounds = 11;
constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;
// The physics manager's defaults, which the kit-only scene and the peer take too.
constexpr int kSolverIterations = 6;
constexpr float kFriction = 0.6f;
constexpr float kAngularDamping = 0.05f;
constexpr float kSlop = 0.04f;
constexpr float kBounceThreshold = 0.2f;
constexpr float kSleepLinear = 0.8f;
constexpr float kSleepAngular = 1.0f;

// Counts the blocks Bullet asks for through its aligned allocator once BM_ThousandBoxesOnAPlane
// installs the hooks below; only allocations are counted, not frees.
std::atomic<long> gBulletAllocations{0};

// Each Bullet allocation adds one to the counter and is served by malloc, so BulletFree, which
// calls free, must be its partner.
void* CountingBulletAlloc(size_t size)
{
    ++gBulletAllocations;
    return std::malloc(size);
}

void BulletFree(void* block)
{
    std::free(block);
}

// Sum of the C++ allocation counter from CountingNew.h and Bullet's; Run takes the difference of
// two readings, so only growth between them matters.
long AllAllocations()
{
    return gAllocations.load() + gBulletAllocations.load();
}

// Ten layers of ten by ten boxes, a little apart, above the plane.
Vector3f BoxPosition(int i)
{
    // Example: box 237 has layer 2, row 3 and column 7, which gives (3.5, 4, -2.5). The 1.5
    // spacing leaves a 0.5 gap between unit boxes, and the lowest layer's centre at y 1 leaves 0.5
    // above the ground's top at y 0.
    const int layer = i / 100;
    const int row = (i / 10) % 10;
    const int column = i % 10;
    return Vector3f(column * 1.5f - 7.0f, 1.0f + layer * 1.5f, row * 1.5f - 7.0f);
}

struct StepResult
{
    // CPU seconds spent inside step() alone, summed over all kSteps.
    double seconds = 0;
    // Allocations from the warm snapshot to the end of Run, including any made by the awake and
    // height callbacks.
    long warmAllocations = 0;
    // Count of box-steps in which the box was awake after the step; at most kBoxes × kSteps =
    // 300,000.
    long awakeBodySteps = 0;
    // Average y of the boxes after the last step; each height is divided by kBoxes before it is
    // summed.
    double meanHeight = 0;
};

// Steps the scene, timing the steps alone; awake(i) tells whether box i is awake, height(i) its
// height.
template <class Step, class Awake, class Height>
StepResult Run(Step&& step, Awake&& awake, Height&& height)
{
    StepResult result;
    double seconds = 0;
    long before = 0;
    for (int i = 0; i < kSteps; ++i)
    {
        if (i == kWarmSteps)
            before = AllAllocations();
        // Only step() sits between the two clock readings. The awake survey below is outside the
        // timed span, so the three sides' differing query costs do not enter the ratios.
        const double start = CpuSeconds();
        step();
        seconds += CpuSeconds() - start;
        for (int box = 0; box < kBoxes; ++box)
            result.awakeBodySteps += awake(box) ? 1 : 0;
    }
    result.seconds = seconds;
    result.warmAllocations = AllAllocations() - before;
    for (int box = 0; box < kBoxes; ++box)
        result.meanHeight += height(box) / kBoxes;
    return result;
}

StepResult RunPlayerScene()
{
    // Called once per round, so the message setup is guarded by a function-local static and runs
    // only on the first call.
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
    // The new managers are taken out of these slots again, set to null, before they are destroyed
    // at the end.
    context.m_Managers[ManagerContext::kPhysicsManager] = manager;
    context.m_Managers[ManagerContext::kTimeManager] = time;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    std::vector<Tavik::GameObject*> objects;
    std::vector<Rigidbody*> bodies;
    Tavik::GameObject* ground = CreateGameObject("Ground", {"BoxCollider"});
    // A 200 × 1 × 200 box at y -0.5 puts the ground's top at y 0, matching the numbers (100, 0.5,
    // 100) the other two sides give their ground.
    ground->QueryComponent<Transform>()->SetLocalScale(Vector3f(200, 1, 200));
    ground->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
    objects.push_back(ground);
    for (int i = 0; i < kBoxes; ++i)
    {
        Tavik::GameObject* box = CreateGameObject("Box", {"Rigidbody", "BoxCollider"});
        box->QueryComponent<Transform>()->SetPosition(BoxPosition(i));
        objects.push_back(box);
        bodies.push_back(box->QueryComponent<Rigidbody>());
    }

    // Each manager step is one FixedUpdate; a box counts as awake when its Rigidbody is not
    // sleeping.
    const StepResult result = Run([&] { manager->FixedUpdate(); }, [&](int i) { return !bodies[i]->IsSleeping(); },
                                  [&](int i) { return bodies[i]->GetPosition().y; });

    // Game objects go first, while the physics manager is still in its slot; the slots are cleared
    // before their managers are destroyed.
    for (Tavik::GameObject* object : objects)
        DestroyObject(object);
    context.m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    context.m_Managers[ManagerContext::kTimeManager] = nullptr;
    DestroyObject(manager);
    DestroyObject(time);
    return result;
}

StepResult RunKitScene()
{
    kit::Sdk* sdk = kit::CreateSdk(kit::SdkDesc{}, nullptr);
    kit::SceneDesc desc;
    desc.gravity = Vector3f(0, -kGravity, 0);
    desc.timeStepMethod = kit::kTimeStepVariable;
    kit::Scene* scene = kit::CreateScene(*sdk, desc);
    kit::MaterialDesc material;
    // Both frictions take the same value, so averaging two of them at a contact yields 0.6, the
    // same product the Bullet side reaches with square roots.
    material.dynamicFriction = material.staticFriction = kFriction;
    kit::LoadMaterial(*scene, 0, material);

    kit::ActorDesc ground;
    ground.pose.position = Vector3f(0, -0.5f, 0);
    kit::ShapeDesc plane;
    plane.size = Vector3f(100, 0.5f, 100);
    ground.shapes.push_back(plane);
    kit::CreateActor(*scene, ground);
    std::vector<kit::ActorId> boxes;
    for (int i = 0; i < kBoxes; ++i)
    {
        kit::ActorDesc box;
        box.dynamic = true;
        box.pose.position = BoxPosition(i);
        box.body.angularDamping = kAngularDamping;
        box.body.solverIterationCount = kSolverIterations;
        // A default shape; the Bullet side gives its boxes half extents 0.5 and mass 1.
        box.shapes.push_back(kit::ShapeDesc{});
        boxes.push_back(kit::CreateActor(*scene, box));
    }

    // Each side reads every pose, position and rotation, as the manager's write-back does.
    const StepResult result = Run(
        [&] {
            kit::Simulate(*scene, kStep);
            for (const kit::ActorId box : boxes)
            {
                const kit::Pose pose = kit::GetActorPose(*scene, box);
                // DoNotOptimize keeps each pose read from being dropped, so the kit pays for the
                // same reads as the other sides.
                benchmark::DoNotOptimize(pose);
            }
        },
        [&](int i) { return !kit::IsSleeping(*scene, boxes[i]); },
        [&](int i) { return kit::GetActorPose(*scene, boxes[i]).position.y; });
    kit::ReleaseSdk(sdk);
    return result;
}

StepResult RunBulletScene()
{
    // All Bullet objects live on this stack frame and are destroyed in reverse order, so the world
    // goes before the solver, broadphase, dispatcher and configuration it points to.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -kGravity, 0));
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kSolverIterations;
    info.m_linearSlop = kSlop;
    info.m_restitutionVelocityThreshold = kBounceThreshold;
    // Reuses friction directions from one step to the next rather than recomputing them per
    // contact.
    info.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    // gDeactivationTime is a Bullet global: how long a body must stay under its sleeping
    // thresholds before it sleeps. It is set to the kit's wake counter and stays set for the rest
    // of the process.
    gDeactivationTime = kit::kDefaultWakeCounter;

    btBoxShape groundShape(btVector3(100, 0.5f, 100));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    // Bullet multiplies two frictions; the kit averages them.
    ground.setFriction(std::sqrt(kFriction));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground);

    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < kBoxes; ++i)
    {
        const Vector3f p = BoxPosition(i);
        // No motion state, so the body's world transform is set and read directly, which the pose
        // reads in the step rely on.
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &boxShape, inertia);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        body->setFriction(std::sqrt(kFriction));
        body->setDamping(0.0f, kAngularDamping);
        body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        world.addRigidBody(body.get());
        boxes.push_back(std::move(body));
    }

    const StepResult result = Run(
        [&] {
            // A maxSubSteps of 0 makes Bullet take one step of exactly kStep, with no fixed-step
            // accumulation or interpolation.
            world.stepSimulation(kStep, 0);
            for (const auto& body : boxes)
            {
                const btTransform& frame = body->getWorldTransform();
                btVector3 position = frame.getOrigin();
                btQuaternion rotation = frame.getRotation();
                benchmark::DoNotOptimize(position);
                benchmark::DoNotOptimize(rotation);
            }
        },
        [&](int i) { return boxes[i]->isActive(); },
        [&](int i) { return boxes[i]->getWorldTransform().getOrigin().y(); });
    // The bodies and the ground are destroyed before the world, so they are removed first and the
    // world keeps no pointers to them while it is torn down.
    for (const auto& body : boxes)
        world.removeRigidBody(body.get());
    world.removeCollisionObject(&ground);
    return result;
}

// Takes its vector by value and sorts the copy. Example: ratios {1.10, 1.02, 1.07} give 1.07; four
// values would give the mean of the second and third.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

double Least(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void BM_ThousandBoxesOnAPlane(benchmark::State& state)
{
    // Installed before any side runs, so any Bullet allocation in any round goes through the
    // counter.
    btAlignedAllocSetCustom(&CountingBulletAlloc, &BulletFree);
    using Runner = StepResult (*)();
    // Index 0 is the kit, 1 the Bullet peer and 2 the manager; results, last and names use the
    // same order.
    const Runner runners[] = {&RunKitScene, &RunBulletScene, &RunPlayerScene};
    std::vector<double> kitRatios;
    std::vector<double> playerRatios;
    StepResult last[3];
    long allocations = 0;
    // Registered with Iterations(1), so this body runs once and all rounds happen inside it.
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
        {
            StepResult results[3];
            // Each round starts with another side.
            for (int k = 0; k < 3; ++k)
            {
                // Round 0 runs kit, peer, manager; round 1 runs peer, manager, kit; round 2 runs
                // manager, kit, peer; then the order repeats.
                const int side = (round + k) % 3;
                results[side] = runners[side]();
            }
            // Each ratio is the side's step time over the peer's in the same round; for example,
            // kit 110 ms against peer 100 ms gives 1.10.
            kitRatios.push_back(results[0].seconds / results[1].seconds);
            playerRatios.push_back(results[2].seconds / results[1].seconds);
            // Only the kit and manager sides are held to zero warm allocations; the peer's count
            // is never added.
            allocations += results[0].warmAllocations + results[2].warmAllocations;
            std::printf("round %d: kit %.1f ms, peer %.1f ms, manager %.1f ms; kit/peer %.3f, manager/peer %.3f\n",
                        round, results[0].seconds * 1e3, results[1].seconds * 1e3, results[2].seconds * 1e3,
                        kitRatios.back(), playerRatios.back());
            // Only the last round's results survive, for the work counters printed below.
            std::copy(results, results + 3, last);
        }
    const char* names[] = {"kit", "peer", "manager"};
    for (int side = 0; side < 3; ++side)
    {
        std::printf("%s: %ld awake body-steps, mean height %.3f m\n", names[side], last[side].awakeBodySteps,
                    last[side].meanHeight);
        state.counters[std::string(names[side]) + "_awake_body_steps"] = static_cast<double>(last[side].awakeBodySteps);
        state.counters[std::string(names[side]) + "_mean_height"] = last[side].meanHeight;
    }
    const double kitMedian = Median(kitRatios);
    const double playerMedian = Median(playerRatios);
    state.counters["kit_to_peer_median"] = kitMedian;
    state.counters["kit_to_peer_min"] = Least(kitRatios);
    state.counters["manager_to_peer_median"] = playerMedian;
    state.counters["manager_to_peer_min"] = Least(playerRatios);
    state.counters["warm_allocations"] = static_cast<double>(allocations);
    // At most one failure is reported, in this order: any allocation first, then the kit's median,
    // then the manager's.
    if (allocations != 0)
        FailBenchmark(state, "warm steps allocated " + std::to_string(allocations) + " times");
    else if (kitMedian > 1.15)
        FailBenchmark(state, "the kit's steps take " + std::to_string(kitMedian) + " times matched Bullet's, more than 1.15");
    else if (playerMedian > 1.3)
        FailBenchmark(state, "the physics manager's steps take " + std::to_string(playerMedian) +
                                 " times matched Bullet's, more than 1.3");
}

BENCHMARK(BM_ThousandBoxesOnAPlane)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
