#pragma once

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

#include <cstdlib>

// Runs the start-up steps the object model needs, once per process.
inline void EnsureClassesRegistered()
{
    static const bool registered = [] {
        RunModuleInitializers();
        Object::InitializeAllClasses();
        GetManagerContext().InitializeClasses();
        return true;
    }();
    (void)registered;
}

// Builds the message dispatch tables again from every class's handlers, as graphics start-up does.
// Start-up runs once per process, and tests that build the tables from handlers of their own leave
// only those; a test that needs the engine's tables calls this once the engine (and its graphics
// device) has started. A test's own handlers, registered by registerTestHandlers, join the engine's.
inline void RebuildEngineMessageHandlers(void (*registerTestHandlers)() = nullptr)
{
    Object::CallInitializeClass();
    if (registerTestHandlers != nullptr)
        registerTestHandlers();
    Tavik::GameObject::InitializeMessageHandlers();
    // The class start-up opens the audio device: it is closed again before OpenAL's own exit.
    static const bool closesAudio = [] { return std::atexit([] { AudioManager::CleanupClass(); }) == 0; }();
    (void)closesAudio;
}
