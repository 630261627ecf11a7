#pragma once

#include "Runtime/Misc/EngineServices.h"

// Keeps the process's service slots as they are and puts them back when the scope ends, so a test
// that swaps slots leaves the plugged-in subsystems to the tests after it.
class ScopedEngineServices
{
public:
    ScopedEngineServices() : m_Saved(GetEngineServices()) {}
    ~ScopedEngineServices() { GetEngineServices() = m_Saved; }
    ScopedEngineServices(const ScopedEngineServices&) = delete;
    ScopedEngineServices& operator=(const ScopedEngineServices&) = delete;

private:
    EngineServices m_Saved;
};
