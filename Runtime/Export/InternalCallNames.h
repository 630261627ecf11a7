#pragma once

#include "Runtime/Export/InternalCallRegistryTable.h"

#include <string>
#include <vector>

// The native function each managed internal call is registered with, as the engine's interface
// descriptions name them: "<Managed.Name>::<member>" and the native function.
struct InternalCallNativeName
{
    const char* managedName;
    const char* nativeFunction;
};

// Compares the registry with the table of names: every call the table names is registered with
// that native function, and no native function carries the managed member's "INTERNAL_CALL_"
// prefix (the form of names that drifted). One line per mismatch; empty when they agree.
std::vector<std::string> VerifyInternalCallNames(const InternalCallRegistryTable& registry);
