// Scene queries of the physics kit against 1,000 mixed shapes (boxes, spheres, capsules, static and
// dynamic, on eight layers): 10,000 rays a frame for the closest hit, any hit and all hits, and
// 1,000 sphere overlaps, next to raw Bullet's rayTest and contactTest on the same shapes. The kit's
// queries filter every shape by layer (a mask that excludes none of them, so both sides find the
// same hits); each counter is the ratio of the two sides' fastest frames, and more than 1.2 fails
// the benchmark.
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Dynamics/World/KitQueries.h"
#include "Tests/Support/BenchClock.h"
#include "Tests/Support/BenchFailure.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The layout places 1,000 shapes, and the kit scene and the Bullet world both build from that one
// list.
constexpr int kShapes = 1000;
constexpr int kRays = 10000;
constexpr int kSpheres = 1000;
constexpr float kRayLength = 40.0f;
// Clears only bit 20, so bits 0 to 7 are all set. Those are the layers that `i % 8` hands out, so
// the kit's filter keeps every shape and can match Bullet, which has no layer filter here.
constexpr uint32_t kEveryUsedLayer = ~(1u << 20);

// Swallows every report and print, so the kit's messages never reach the benchmark output.
struct NullErrors final : kit::ErrorStream
{
    void ReportError(int, const char*, const char*, int) override {}
    bool ReportAssertViolation(const char*, const char*, int) override { return false; }
    void Print(const char*) override {}
};

// For a box, `size` holds three extents, and Bullet reads them as half extents. For a sphere, only
// `x` is used, as the radius. For a capsule, `x` is the radius and `y` is the height passed to
// `btCapsuleShape`.
struct Placement
{
    kit::ShapeType type;
    Vector3f size;
    Vector3f position;
    Quaternionf rotation;
    bool dynamic;
    int layer;
};

// `direction` is normalized, so `origin + direction * kRayLength` lies exactly `kRayLength` away.
// That keeps Bullet's segment as long as the kit's maximum distance.
struct Probe
{
    Vector3f origin;
    Vector3f direction;
};

btVector3 B(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

// The shapes and the queries, the same for both sides.
struct Layout
{
    std::vector<Placement> shapes;
    std::vector<Probe> rays;
    std::vector<Vector3f> spheres;

    // The fixed seed gives the same layout on every run. C++ leaves the order of argument
    // evaluation unspecified, so the draws inside one constructor call may pair up differently
    // between compilers. The benchmark still holds because both sides read this one instance.
    Layout()
    {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> across(-50.0f, 50.0f);
        std::uniform_real_distribution<float> up(0.0f, 20.0f);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> extent(0.3f, 1.5f);
        for (int i = 0; i < kShapes; ++i)
        {
            // The shape types cycle through the enum values 0, 1 and 2. For example, `i = 0` gives
            // a dynamic box on layer 0, and `i = 5` gives a static capsule on layer 5.
            const auto type = static_cast<kit::ShapeType>(i % 3);
            const Vector3f size = type == kit::kShapeBox      ? Vector3f(extent(random), extent(random), extent(random))
                                  : type == kit::kShapeSphere ? Vector3f(extent(random), 0, 0)
                                                              : Vector3f(extent(random) * 0.5f, extent(random) * 2, 0);
            // The fourth component is shifted into [0.5, 2.5], so the quaternion's length is at
            // least 0.5 before it is normalized.
            const Quaternionf rotation =
                NormalizeSafe(Quaternionf(unit(random), unit(random), unit(random), unit(random) + 1.5f));
            shapes.push_back({type, size, Vector3f(across(random), up(random), across(random)), rotation, i % 4 == 0, i % 8});
        }
        for (int i = 0; i < kRays; ++i)
        {
            // Scaling `y` by 0.3 keeps rays mostly level. They start in the same 100 by 20 by 100
            // region as the shapes, so many of them cross shapes.
            const Vector3f direction = NormalizeSafe(Vector3f(unit(random), unit(random) * 0.3f, unit(random)));
            rays.push_back({Vector3f(across(random), up(random), across(random)), direction});
        }
        for (int i = 0; i < kSpheres; ++i)
            spheres.push_back(Vector3f(across(random), up(random), across(random)));
    }
};

const Layout& GetLayout()
{
    // This is built once, on the first call, and shared by both worlds and by every query run.
    static const Layout layout;
    return layout;
}

// Owns the kit scene that mirrors the layout. Each placement becomes one actor holding one shape.
struct KitWorld
{
    NullErrors errors;
    kit::Sdk* sdk = nullptr;
    kit::Scene* scene = nullptr;

    KitWorld()
    {
        sdk = kit::CreateSdk(kit::SdkDesc{}, &errors);
        scene = kit::CreateScene(*sdk, kit::SceneDesc{});
        for (const Placement& p : GetLayout().shapes)
        {
            kit::ActorDesc actor;
            actor.pose = kit::Pose{p.position, p.rotation};
            actor.dynamic = p.dynamic;
            // Every body is flagged kinematic, whether or not the placement is dynamic.
            actor.body.flags = kit::kBodyKinematic;
            kit::ShapeDesc shape;
            shape.type = p.type;
            shape.size = p.size;
            // The shape's group carries the layer that `kEveryUsedLayer` must include.
            shape.group = p.layer;
            actor.shapes.push_back(shape);
            kit::CreateActor(*scene, actor);
        }
    }
    // Only the SDK is released here.
    ~KitWorld() { kit::ReleaseSdk(sdk); }
};

// Members are constructed in declaration order, so the configuration exists before the dispatcher
// and world that take its address. Destruction runs in reverse, so the world goes before the
// broadphase and dispatcher it points to.
struct BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // These vectors own the shapes and objects, and the world holds only raw pointers to them. The
    // destructor must therefore detach the objects before the vectors free them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletWorld()
    {
        for (const Placement& p : GetLayout().shapes)
        {
            std::unique_ptr<btCollisionShape> shape;
            if (p.type == kit::kShapeBox)
                shape = std::make_unique<btBoxShape>(B(p.size));
            else if (p.type == kit::kShapeSphere)
                shape = std::make_unique<btSphereShape>(p.size.x);
            else
                shape = std::make_unique<btCapsuleShape>(p.size.x, p.size.y);
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(
                btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), B(p.position)));
            world.addCollisionObject(object.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(object));
        }
        // Refreshes every object's bounding box in the broadphase before any query runs.
        world.updateAabbs();
    }
    ~BulletWorld()
    {
        for (const auto& object : objects)
            world.removeCollisionObject(object.get());
    }
};

// Both worlds are function-local statics. `RunComparison` touches them before timing, so their
// construction stays out of the measured frames.
KitWorld& GetKitWorld()
{
    static KitWorld world;
    return world;
}

BulletWorld& GetBulletWorld()
{
    static BulletWorld world;
    return world;
}

// Stops at the first object found, whichever it is. Setting the hit fraction to 0 cuts the ray to
// nothing, so Bullet tests no further objects for it.
struct AnyHit final : btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        m_collisionObject = result.m_collisionObject;
        m_closestHitFraction = 0;
        return 0;
    }
};

// Returning the unchanged fraction leaves the ray at full length, so every object along it is
// counted.
struct CountHits final : btCollisionWorld::RayResultCallback
{
    long count = 0;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override
    {
        ++count;
        return m_closestHitFraction;
    }
};

// Counts the objects that touch the probe (a manifold may hold several points of one object, and
// points of objects a little apart).
struct CountContacts final : btCollisionWorld::ContactResultCallback
{
    // `probe` must be set so that the other object can be picked from either wrapper. `last` must
    // be reset before each contact test.
    const btCollisionObject* probe = nullptr;
    const btCollisionObject* last = nullptr;
    long count = 0;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        // A positive distance is a separated point inside Bullet's contact margin, not a touch, so
        // it is skipped.
        if (point.getDistance() > 0)
            return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        // Counts runs of points from one object. For example, points from objects A, A, B count 2.
        if (other != last)
            ++count;
        last = other;
        return 0;
    }
};

// One report serves all rays, so `count` sums the hits of the whole frame.
struct KitCountHits final : kit::RaycastReport
{
    long count = 0;
    bool OnHit(const kit::RaycastHit&) override
    {
        ++count;
        return true;
    }
};

// Candidates tested exactly, as the physics manager's sphere overlap does.
struct KitCountOverlaps final : kit::ShapeReport
{
    // `center` and `radius` must match the query in progress. `RunKit` sets `center` before each
    // overlap call.
    const kit::Scene* scene = nullptr;
    Vector3f center;
    float radius = 0;
    long count = 0;
    bool OnShapes(int n, const kit::ShapeId* shapes) override
    {
        for (int i = 0; i < n; ++i)
            count += kit::CheckShapeOverlapSphere(*scene, shapes[i], center, radius) ? 1 : 0;
        return true;
    }
};

enum class Query
{
    kClosest,
    kAny,
    kAll,
    kSpheres,
};

// Returns the number of hits for the whole frame. For closest and any-hit queries, each ray adds 1
// or 0. For all hits, every hit counts, and `all.count` stays 0 for the other queries.
long RunKit(Query query)
{
    const Layout& layout = GetLayout();
    const kit::Scene& scene = *GetKitWorld().scene;
    long found = 0;
    if (query == Query::kSpheres)
    {
        KitCountOverlaps report;
        report.scene = &scene;
        // A radius of 2 matches the `btSphereShape(2.0f)` probe on the Bullet side.
        report.radius = 2.0f;
        for (const Vector3f& center : layout.spheres)
        {
            report.center = center;
            kit::OverlapSphereShapes(scene, center, report.radius, kEveryUsedLayer, report);
        }
        return report.count;
    }
    KitCountHits all;
    for (const Probe& ray : layout.rays)
    {
        kit::RaycastHit hit;
        if (query == Query::kClosest)
            found += kit::RaycastClosestShape(scene, ray.origin, ray.direction, kEveryUsedLayer, kRayLength, hit);
        else if (query == Query::kAny)
            found += kit::RaycastAnyShape(scene, ray.origin, ray.direction, kEveryUsedLayer, kRayLength);
        else
            kit::RaycastAllShapes(scene, ray.origin, ray.direction, kEveryUsedLayer, kRayLength, all);
    }
    return found + all.count;
}

// Mirrors `RunKit` query by query, so the two counts can be compared in the counters.
long RunBullet(Query query)
{
    const Layout& layout = GetLayout();
    BulletWorld& bullet = GetBulletWorld();
    long found = 0;
    if (query == Query::kSpheres)
    {
        // A single probe object is moved to each center in turn. It is never added to the world;
        // `contactTest` only tests it against the world's objects.
        btSphereShape sphere(2.0f);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        CountContacts contacts;
        contacts.probe = &probe;
        for (const Vector3f& center : layout.spheres)
        {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), B(center)));
            contacts.last = nullptr;
            bullet.world.contactTest(&probe, contacts);
        }
        return contacts.count;
    }
    CountHits all;
    for (const Probe& ray : layout.rays)
    {
        const btVector3 from = B(ray.origin);
        const btVector3 to = B(ray.origin + ray.direction * kRayLength);
        if (query == Query::kClosest)
        {
            // A fresh callback for each ray starts with no hit and a fraction of 1.
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            bullet.world.rayTest(from, to, closest);
            found += closest.hasHit();
        }
        else if (query == Query::kAny)
        {
            AnyHit any;
            bullet.world.rayTest(from, to, any);
            found += any.hasHit();
        }
        else
        {
            // One callback serves all rays, so the ray length is reset to full before each test.
            all.m_closestHitFraction = 1;
            bullet.world.rayTest(from, to, all);
        }
    }
    return found + all.count;
}

// Each iteration times one kit frame, then one Bullet frame, and keeps the fastest of each. With
// 10 ms for Bullet, a kit frame of 12 ms gives a ratio of exactly 1.2 and passes, while 12.1 ms
// fails.
void RunComparison(benchmark::State& state, Query query)
{
    GetKitWorld();
    GetBulletWorld();
    // The fastest frame of each side: a frame that the machine's other work interrupts says nothing.
    double ours = 1e30;
    double peer = 1e30;
    long ourFound = 0;
    long peerFound = 0;
    for (auto _ : state)
    {
        double start = CpuSeconds();
        ourFound = RunKit(query);
        ours = std::min(ours, CpuSeconds() - start);
        start = CpuSeconds();
        peerFound = RunBullet(query);
        peer = std::min(peer, CpuSeconds() - start);
    }
    state.counters["kit_to_bullet"] = ours / peer;
    state.counters["kit_ms_per_frame"] = ours * 1000.0;
    // `found` and `bullet_found` come from the last frame and should agree if both sides see the
    // same shapes.
    state.counters["found"] = static_cast<double>(ourFound);
    state.counters["bullet_found"] = static_cast<double>(peerFound);
    state.counters["bullet_ms_per_frame"] = peer * 1000.0;
    if (ours > 1.2 * peer)
        FailBenchmark(state, "the kit's queries take " + std::to_string(ours / peer) + " times raw Bullet's (" +
                                 std::to_string(ours * 1000.0) + " ms against " + std::to_string(peer * 1000.0) +
                                 " ms a frame), more than 1.2");
}

void BM_ClosestRays(benchmark::State& state)
{
    RunComparison(state, Query::kClosest);
}
void BM_AnyRays(benchmark::State& state)
{
    RunComparison(state, Query::kAny);
}
void BM_AllRays(benchmark::State& state)
{
    RunComparison(state, Query::kAll);
}
void BM_SphereOverlaps(benchmark::State& state)
{
    RunComparison(state, Query::kSpheres);
}

// The library's own time per iteration covers both sides together. The counters hold the figures
// for each side.
BENCHMARK(BM_ClosestRays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnyRays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllRays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereOverlaps)->Unit(benchmark::kMillisecond);
} // namespace
