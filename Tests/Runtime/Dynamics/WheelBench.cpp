// 20 cars of four wheels each driving on a plane, stepped 300 times at 0.02 s through the kit's
// wheels, next to the same cars on Bullet's raycast vehicle. Counters: the kit's time per step,
// its rays per step (one per wheel), and the ratio of the two times.
#include "Runtime/Dynamics/World/Kit.h"

#include "Tests/Support/BenchClock.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// The kit and Bullet setups below share these constants, so both simulate the same cars.
constexpr int kCars = 20;
constexpr int kWheels = 4;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.3f;
constexpr float kTravel = 0.3f;
constexpr float kMass = 100.0f;
// Wheel mounts relative to the car origin; the pair at z +1.5 is what Bullet's addWheel marks as
// front wheels.
const std::array<btVector3, kWheels> kCorners = {btVector3(-0.9f, 0, 1.5f), btVector3(0.9f, 0, 1.5f),
                                                 btVector3(-0.9f, 0, -1.5f), btVector3(0.9f, 0, -1.5f)};

btVector3 CarPosition(int car)
{
    // Lays the cars out on a grid 5 wide: 6 apart on x and 10 apart on z. Car 7 gives (0, 1, -10).
    return btVector3((car % 5) * 6.0f - 12.0f, 1.0f, (car / 5) * 10.0f - 20.0f);
}

// The kit's time, and the rays its wheels cast, over the steps.
double KitSeconds(long& rays)
{
    kit::Sdk* sdk = kit::CreateSdk(kit::SdkDesc{}, nullptr);
    kit::SceneDesc sceneDesc;
    sceneDesc.gravity = Vector3f(0, -9.81f, 0);
    sceneDesc.timeStepMethod = kit::kTimeStepVariable;
    kit::Scene* scene = kit::CreateScene(*sdk, sceneDesc);
    kit::ActorDesc ground;
    // Matches the Bullet ground below, whose half-extent of 0.5 centred at y -0.5 puts its top at
    // y 0.
    ground.pose.position = Vector3f(0, -0.5f, 0);
    kit::ShapeDesc plane;
    plane.size = Vector3f(500, 0.5f, 500);
    ground.shapes.push_back(plane);
    kit::CreateActor(*scene, ground);
    std::vector<kit::ShapeId> wheels;
    for (int car = 0; car < kCars; ++car)
    {
        kit::ActorDesc body;
        body.dynamic = true;
        body.body.mass = kMass;
        const btVector3 position = CarPosition(car);
        body.pose.position = Vector3f(position.x(), position.y(), position.z());
        kit::ShapeDesc chassis;
        // Same chassis as the Bullet car: half-extents (1, 0.25, 2), raised 0.3.
        chassis.size = Vector3f(1, 0.25f, 2);
        chassis.localPose.position = Vector3f(0, 0.3f, 0);
        body.shapes.push_back(chassis);
        const kit::ActorId actor = kit::CreateActor(*scene, body);
        for (const btVector3& corner : kCorners)
        {
            kit::ShapeDesc wheel;
            wheel.type = kit::kShapeWheel;
            wheel.size = Vector3f(kRadius, 0, 0);
            wheel.localPose.position = Vector3f(corner.x(), corner.y(), corner.z());
            wheel.wheel.suspensionTravel = kTravel;
            // Spring 5000 and damper 500. Bullet's tuning below derives its stiffness from the
            // same 5000.
            wheel.wheel.suspension = kit::SpringDesc{5000.0f, 500.0f, 0.0f};
            wheel.wheel.longitudinal = kit::TireFunctionDesc{1, 20000, 2, 10000, 1};
            // Lateral grip uses the same tire curve as longitudinal grip.
            wheel.wheel.lateral = wheel.wheel.longitudinal;
            // Matches Bullet's engine force of 40 / kRadius ≈ 133.3 on each wheel.
            wheel.wheel.motorTorque = 40.0f;
            wheel.wheel.steerAngle = 0.1f;
            wheels.push_back(kit::CreateShape(*scene, actor, wheel));
        }
    }
    // Only the simulation steps are timed; building and releasing the scene are left out.
    const double start = CpuSeconds();
    for (int step = 0; step < kSteps; ++step)
        kit::Simulate(*scene, kStep);
    const double seconds = CpuSeconds() - start;
    // Adds to the caller's running total across iterations; the benchmark divides it by the total
    // number of steps.
    rays += kit::GetWheelRayCount(*scene);
    kit::ReleaseSdk(sdk);
    return seconds;
}

// Holds each car's Bullet objects. The cars vector is declared after the world, so the cars are
// destroyed before it; the loop after stepping removes them from the world first.
struct BulletCar
{
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btBoxShape> chassis;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

double BulletSeconds()
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape planeShape(btVector3(500, 0.5f, 500));
    btRigidBody plane(0.0f, nullptr, &planeShape);
    plane.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&plane);
    btRaycastVehicle::btVehicleTuning tuning;
    // 5000 / 100 * 4 = 200, the kit's spring stiffness rescaled to Bullet's tuning.
    tuning.m_suspensionStiffness = 5000.0f / kMass * kWheels;
    // Bullet takes travel in centimetres: 0.3 m becomes 30.
    tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
    std::vector<BulletCar> cars(kCars);
    for (int i = 0; i < kCars; ++i)
    {
        BulletCar& car = cars[static_cast<size_t>(i)];
        car.chassis = std::make_unique<btBoxShape>(btVector3(1, 0.25f, 2));
        car.shape = std::make_unique<btCompoundShape>();
        car.shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), car.chassis.get());
        btVector3 inertia;
        car.shape->calculateLocalInertia(kMass, inertia);
        car.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), CarPosition(i)));
        car.body = std::make_unique<btRigidBody>(kMass, car.motion.get(), car.shape.get(), inertia);
        // Keeps the bodies from sleeping, so every step simulates every car.
        car.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.body.get());
        car.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), car.raycaster.get());
        // Right is x, up is y, forward is z, matching kCorners.
        car.vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(car.vehicle.get());
        for (const btVector3& corner : kCorners)
            car.vehicle->addWheel(corner, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning,
                                  corner.z() > 0);
        for (int wheel = 0; wheel < kWheels; ++wheel)
        {
            // Force 40 / 0.3 ≈ 133.3 pairs with the kit's motor torque of 40 at radius 0.3.
            // Steering 0.1 goes to wheels 0 and 1, the z +1.5 pair.
            car.vehicle->applyEngineForce(40.0f / kRadius, wheel);
            car.vehicle->setSteeringValue(wheel < 2 ? 0.1f : 0.0f, wheel);
        }
    }
    const double start = CpuSeconds();
    for (int step = 0; step < kSteps; ++step)
        world.stepSimulation(kStep, 0);
    const double seconds = CpuSeconds() - start;
    for (BulletCar& car : cars)
    {
        // Removed before the locals go out of scope, because the world holds pointers to them.
        world.removeAction(car.vehicle.get());
        world.removeRigidBody(car.body.get());
    }
    world.removeRigidBody(&plane);
    return seconds;
}

void BM_TwentyCarsOnFourWheels(benchmark::State& state)
{
    double engine = 0.0;
    double peer = 0.0;
    long rays = 0;
    // Each iteration builds, runs and tears down both worlds.
    for (auto _ : state)
    {
        engine += KitSeconds(rays);
        peer += BulletSeconds();
    }
    const double runs = static_cast<double>(state.iterations());
    // Total seconds become milliseconds per step. For example, 0.9 s over 3 iterations of 300
    // steps gives 1 ms.
    state.counters["engine_ms_per_step"] = engine * 1000.0 / (kSteps * runs);
    state.counters["peer_ms_per_step"] = peer * 1000.0 / (kSteps * runs);
    state.counters["rays_per_step"] = static_cast<double>(rays) / (kSteps * runs);
    // A value above 1 means the kit took longer than Bullet.
    state.counters["engine_to_peer"] = engine / peer;
}
BENCHMARK(BM_TwentyCarsOnFourWheels)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
