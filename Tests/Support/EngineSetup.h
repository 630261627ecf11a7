#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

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
