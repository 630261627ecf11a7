// The managed Collision a collision message hands to a script, made from a native record of 1, 4 and
// 16 contacts between two colliders of two bodies.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/PhysicsRecords.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <benchmark/benchmark.h>

namespace
{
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
} // namespace
