#include "Classes/RegisterClasses.h"

#include <cstdint>
#include <cstdio>
#include <span>

namespace
{
using ForceIncludeFunction = void (*)();

void RegisterGroup(std::span<const ForceIncludeFunction> classes)
{
    for (ForceIncludeFunction forceInclude : classes)
        std::printf("class registerd %d\n", static_cast<int>(reinterpret_cast<uintptr_t>(forceInclude)));
}
} // namespace

// The groups list the classes whose code is built; each subsystem adds its classes as they arrive.
void RegisterAnimationClasses()
{
    RegisterGroup({});
}

void RegisterAudioClasses()
{
    RegisterGroup({});
}

void RegisterManagerClasses()
{
    RegisterGroup({});
}

void RegisterDynamicsClasses()
{
    RegisterGroup({});
}

void RegisterRenderingClasses()
{
    RegisterGroup({});
}

void RegisterAuxClasses()
{
    RegisterGroup({});
}

void RegisterParticleClasses()
{
    RegisterGroup({});
}

void RegisterGUIClasses()
{
    RegisterGroup({});
}
