#pragma once

#include "Runtime/Export/InternalCallRegistryTable.h"

#include <string>
#include <vector>

// The native function a managed internal call is registered with: "<Managed.Name>::<member>" and
// the native function.
struct InternalCallNativeName
{
    const char* managedName;
    const char* nativeFunction;
};

// Compares the registry with the table of names: every call the table names is registered with
// that native function, and no native function carries the managed member's "INTERNAL_CALL_"
// prefix (the form of names that drifted). One line per mismatch; empty when they agree.
std::vector<std::string> VerifyInternalCallNames(const InternalCallRegistryTable& registry);

// A binding unit: its name, the calls it registers and its classes (short names, space-separated) in
// the order their calls are registered.
struct InternalCallUnitShape
{
    const char* unit;
    int calls;
    const char* classes;
};

// Compares the registry's registered calls with the table of binding units: the units in order, the
// calls of each and the order of its classes, each class's calls standing together. One line per
// mismatch; empty when they agree.
std::vector<std::string> VerifyInternalCallUnits(const InternalCallRegistryTable& registry);
