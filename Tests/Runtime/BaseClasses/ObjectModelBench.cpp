/*
 * Benchmarks two lookups: mapping an instance ID to its pointer across 10000 registered objects,
 * and IsDerivedFrom on one object. Each benchmark first runs the module initializers and class
 * registration, once per process.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void RegisterClassesOnce()
{
    // The static is initialized once, so both benchmarks can call this without registering classes
    // twice.
    static const bool registered = [] {
        RunModuleInitializers();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

void BM_IDToPointer(benchmark::State& state)
{
    RegisterClassesOnce();
    std::vector<Object*> objects;
    for (int i = 0; i < 10000; ++i)
        objects.push_back(new EditorExtension(kCreateObjectDefault));
    size_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(objects[index]->GetInstanceID()));
        // Cycles through all 10000 objects so that successive lookups hit different table entries.
        index = (index + 1) % objects.size();
    }
    for (Object* object : objects)
        DestroyObject(object);
}
BENCHMARK(BM_IDToPointer);

void BM_IsDerivedFrom(benchmark::State& state)
{
    RegisterClassesOnce();
    EditorExtension object(kCreateObjectDefault);
    for (auto _ : state)
        benchmark::DoNotOptimize(object.IsDerivedFrom(0));
}
BENCHMARK(BM_IsDerivedFrom);
} // namespace
