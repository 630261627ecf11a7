#include "Classes/RegisterClasses.h"

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MasterServerInterface.h"

#include <cstdio>
#include <span>

namespace
{
using ForceIncludeFunction = void (*)();

void RegisterGroup(std::span<const ForceIncludeFunction> classes)
{
    // Taking each function's address is what keeps the class linked; the number printed is 1.
    for (ForceIncludeFunction forceInclude : classes)
        std::printf("class registerd %d\n", forceInclude != nullptr ? 1 : 0);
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
    static const ForceIncludeFunction classes[] = {ForceInclude_MasterServerInterface};
    RegisterGroup(classes);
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
    static const ForceIncludeFunction classes[] = {ForceInclude_EditorExtension};
    RegisterGroup(classes);
}

void RegisterParticleClasses()
{
    RegisterGroup({});
}

void RegisterGUIClasses()
{
    RegisterGroup({});
}
