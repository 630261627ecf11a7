// 100 capsule controllers walking up a stepped triangle surface, one frame of moves per iteration,
// next to Bullet's own kinematic character controller doing the same walk in a world of its own.
// The counter is the ratio of the times.
#include "Runtime/Dynamics/World/KitController.h"
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Tests/Support/BenchClock.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
// Ten lanes of ten, so 100 controllers in each world.
const int kSide = 10;
const float kFrame = 1.0f / 30.0f;
const float kSpeed = 1.5f;
const float kRadius = 0.3f;
// The capsule's straight part; with two 0.3 caps the capsule is 1.8 tall, as Bullet's
// btCapsuleShape measures height without caps.
const float kCylinder = 1.2f;
// 120 frames at 1.5 * (1/30) = 0.05 per frame walk 6 units along x, which is six steps of depth 1.
const int kFramesPerWalk = 120;

// Twenty steps of 0.2 rising along +x, 1 deep and 20 wide: a tread and a riser each.
struct Stairs
{
    // Points are flat x, y, z triples; triangles are index triples into them.
    std::vector<float> points;
    std::vector<uint32_t> triangles;

    Stairs()
    {
        // Each step adds a tread at height y from x to x + 1 and a riser at x + 1 from y to y +
        // 0.2: 40 quads, 80 triangles and 160 unshared points in all.
        for (int step = 0; step < 20; ++step)
        {
            const float x = static_cast<float>(step), y = 0.2f * static_cast<float>(step);
            Quad({x, y, -10}, {x, y, 10}, {x + 1, y, 10}, {x + 1, y, -10});
            Quad({x + 1, y, -10}, {x + 1, y, 10}, {x + 1, y + 0.2f, 10}, {x + 1, y + 0.2f, -10});
        }
    }
    void Quad(btVector3 a, btVector3 b, btVector3 c, btVector3 d)
    {
        // Three floats per point, so this is the index of corner a; the second quad starts at 4.
        const uint32_t first = static_cast<uint32_t>(points.size() / 3);
        for (const btVector3& corner : {a, b, c, d})
            points.insert(points.end(), {corner.x(), corner.y(), corner.z()});
        // Splits the quad into (a, b, c) and (a, c, d).
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
};

// Ten lanes of ten, each controller on a step of its own, a little above the tread.
Vector3f Start(int index)
{
    // Each row of ten shares the step at row; x + 0.5 centres the capsule on that tread. Adding
    // radius, half the cylinder and 0.1 puts its bottom 0.1 above the tread. Index 23 gives (2.5,
    // 1.4, -2.5).
    const float row = static_cast<float>(index / kSide);
    return Vector3f(0.5f + row, 0.2f * row + kRadius + kCylinder * 0.5f + 0.1f,
                    -7.0f + 1.5f * static_cast<float>(index % kSide));
}

struct KitWalk
{
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;
    NxTriangleMesh* mesh = nullptr;
    std::vector<kit::ControllerId> controllers;

    explicit KitWalk(const Stairs& stairs)
    {
        sdk = kit::CreateSdk(kit::SdkDesc{}, nullptr);
        scene = kit::CreateScene(*sdk, kit::SceneDesc{});
        CollisionMeshDescription description;
        // Counts are floats or indices divided by 3; a 12-byte stride is three 4-byte values.
        description.pointCount = static_cast<uint32_t>(stairs.points.size() / 3);
        description.triangleCount = static_cast<uint32_t>(stairs.triangles.size() / 3);
        description.pointStrideBytes = 12;
        description.triangleStrideBytes = 12;
        description.points = stairs.points.data();
        description.triangles = stairs.triangles.data();
        std::vector<uint8_t> cooked;
        // The mesh is cooked into bytes and then created from them; it must stay alive while the
        // scene uses it.
        GetKitCookingServices().CookTriangleMesh(description, cooked);
        mesh = GetKitCookingServices().CreateTriangleMesh(cooked);
        kit::ActorDesc ground;
        kit::ShapeDesc surface;
        surface.type = kit::kShapeTriangleMesh;
        surface.triangleMesh = mesh;
        ground.shapes.push_back(surface);
        kit::CreateActor(*scene, ground);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            kit::ControllerDesc desc;
            desc.position = Start(i);
            desc.radius = kRadius;
            desc.height = kCylinder;
            desc.skinWidth = 0.05f;
            // A step offset of 0.3 exceeds the 0.2 riser, so a walker can climb; Bullet's
            // controller gets the same 0.3.
            desc.stepOffset = 0.3f;
            controllers.push_back(kit::CreateController(*scene, desc));
        }
    }
    ~KitWalk()
    {
        kit::ReleaseSdk(sdk);
        // The SDK is released before the mesh its scene referred to.
        GetKitCookingServices().ReleaseTriangleMesh(*mesh);
    }
    void Frame(bool restart)
    {
        // On restart every controller is put back at its start; otherwise each moves one frame's
        // walk. UpdateControllers runs once, after all moves are queued.
        for (size_t i = 0; i < controllers.size(); ++i)
            if (restart)
                kit::SetControllerPosition(*scene, controllers[i], Start(static_cast<int>(i)));
            else
                kit::MoveController(*scene, controllers[i], Vector3f(kSpeed * kFrame, -9.81f * kFrame * kFrame, 0),
                                    0xFFFFFFFFu, 0.0f, kFrame);
        kit::UpdateControllers(*scene);
    }
};

// The dispatcher, broadphase and solver are declared before the world that points at them, so they
// are built before it and destroyed after it.
struct BulletWalk
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // The triangle array keeps pointers into indices and points, so this struct owns copies of
    // both; indices are copied as int to suit that array.
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> surface;
    btCollisionObject ground;
    btCapsuleShape capsule{kRadius, kCylinder};
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
    std::vector<float> points;

    explicit BulletWalk(const Stairs& stairs) : indices(stairs.triangles.begin(), stairs.triangles.end()), points(stairs.points)
    {
        // Without this callback, pair-caching ghost objects would not collect the overlaps the
        // kinematic controller resolves against.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(), 12,
                                                             static_cast<int>(points.size() / 3), points.data(), 12);
        // The flag turns on Bullet's quantized AABB compression for the mesh tree.
        surface = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        ground.setCollisionShape(surface.get());
        // The ground is static and collides with every group except other static objects.
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setCollisionShape(&capsule);
            ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            auto controller = std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, 0.3f, btVector3(0, 1, 0));
            // Characters collide with static and default objects only.
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                     btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
            world.addAction(controller.get());
            ghosts.push_back(std::move(ghost));
            controllers.push_back(std::move(controller));
            // Called after push_back because Place indexes controllers[i].
            Place(i);
        }
    }
    ~BulletWalk()
    {
        // Every action and ghost is removed before the members go out of scope.
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            world.removeAction(controllers[i].get());
            world.removeCollisionObject(ghosts[i].get());
        }
        world.removeCollisionObject(&ground);
    }
    void Place(int i)
    {
        const Vector3f start = Start(i);
        controllers[static_cast<size_t>(i)]->warp(btVector3(start.x, start.y, start.z));
    }
    void Frame(bool restart)
    {
        for (size_t i = 0; i < controllers.size(); ++i)
            if (restart)
                Place(static_cast<int>(i));
            else
                controllers[i]->setWalkDirection(btVector3(kSpeed * kFrame, 0, 0));
        // With maxSubSteps 0, Bullet advances exactly kFrame in one step.
        world.stepSimulation(kFrame, 0);
    }
};

void BM_ControllersWalkingUpStairsAgainstBullet(benchmark::State& state)
{
    const Stairs stairs;
    KitWalk kit(stairs);
    BulletWalk bullet(stairs);
    double kitTime = 0.0, bulletTime = 0.0;
    int frame = 0;
    for (auto _ : state)
    {
        // The pre-increment makes the first iteration frame 1, so restarts fall on frames 120, 240
        // and 360.
        const bool restart = ++frame % kFramesPerWalk == 0;
        double start = CpuSeconds();
        kit.Frame(restart);
        kitTime += CpuSeconds() - start;
        start = CpuSeconds();
        bullet.Frame(restart);
        bulletTime += CpuSeconds() - start;
    }
    // Where the first walker of each stands at the end: both climb (a walk restarts every 120 frames).
    state.counters["kit_height"] = kit::GetControllerPosition(*kit.scene, kit.controllers[0]).y;
    state.counters["bullet_height"] = bullet.ghosts[0]->getWorldTransform().getOrigin().y();
    // Milliseconds per frame for the kit alone, averaged over all iterations.
    state.counters["kit_frame_ms"] = kitTime * 1000.0 / static_cast<double>(state.iterations());
    // A value above 1 means the kit's frames took longer than Bullet's.
    state.counters["kit_to_bullet"] = kitTime / bulletTime;
}
// 470 iterations end 110 frames after the last restart, which is 5.5 units of walking.
BENCHMARK(BM_ControllersWalkingUpStairsAgainstBullet)->Unit(benchmark::kMillisecond)->Iterations(470);
} // namespace
