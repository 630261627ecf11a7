// The managed Collision a collision message hands to a script, made from a native record of 1, 4 and
// 16 contacts between two colliders of two bodies; and the scripts' closest-hit raycast through its
// binding against the bare call of the physics manager.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/PhysicsRecords.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kCreateObjectDefault));
}

void ConvertContact(benchmark::State& state)
{
    EnsureClassesRegistered();
    StartMonoTestRuntime("");
    static Rigidbody* const bodies[] = {Make<Rigidbody>(), Make<Rigidbody>()};
    static Collider* const colliders[] = {Make<BoxCollider>(), Make<BoxCollider>()};
    Collision record;
    record.rigidbody0 = bodies[0];
    record.rigidbody1 = bodies[1];
    record.collider0 = colliders[0];
    record.collider1 = colliders[1];
    record.relativeVelocity = Vector3f(0, -5, 0);
    for (int64_t i = 0; i < state.range(0); ++i)
        record.contacts.push_back({colliders[0], colliders[1], Vector3f(float(i), 0, 0), Vector3f(0, 1, 0)});
    for (auto _ : state)
    {
        record.receiverSide = !record.receiverSide;
        benchmark::DoNotOptimize(ConvertContactToMono(&record));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConvertContact)->Arg(1)->Arg(4)->Arg(16);

// A scene of one box collider at the origin, five units ahead of the ray, with the manager in its slot.
struct RaycastScene
{
    RaycastScene()
    {
        EnsureClassesRegistered();
        StartMonoTestRuntime("");
        auto* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
        CreateGameObject("target", {"BoxCollider"});
    }
};

const RaycastScene& GetRaycastScene()
{
    static const RaycastScene scene;
    return scene;
}

// Nanoseconds per call of the bare run, the binding's peer.
double gBareNanoseconds = 0.0;

template <class Call>
double NanosecondsPerCall(benchmark::State& state, Call call)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(call());
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The bare call: the manager's closest hit with a ray already of unit length.
void RaycastBare(benchmark::State& state)
{
    GetRaycastScene();
    const Ray ray(Vector3f(0, 0, -5), Vector3f(0, 0, 1));
    RaycastHit hit;
    if (!GetPhysicsManager().Raycast(ray, kInfinity, hit, -5))
        return state.SkipWithError("the ray misses the target");
    gBareNanoseconds = NanosecondsPerCall(state, [&] { return GetPhysicsManager().Raycast(ray, kInfinity, hit, -5); });
}
BENCHMARK(RaycastBare);

// The binding: normalises the direction, queries and hands back the collider's managed object;
// reports "binding/bare", its time per call over the bare call's.
void RaycastThroughTheBinding(benchmark::State& state)
{
    GetRaycastScene();
    const Vector3f origin(0, 0, -5);
    const Vector3f direction(0, 0, 2);
    ScriptRaycastHit hit = {};
    if (!Physics_CUSTOM_Internal_Raycast(origin, direction, hit, kInfinity, -5))
        return state.SkipWithError("the ray misses the target");
    const double nanoseconds =
        NanosecondsPerCall(state, [&] { return Physics_CUSTOM_Internal_Raycast(origin, direction, hit, kInfinity, -5); });
    if (gBareNanoseconds > 0.0)
        state.counters["binding/bare"] = nanoseconds / gBareNanoseconds;
}
BENCHMARK(RaycastThroughTheBinding);
} // namespace
