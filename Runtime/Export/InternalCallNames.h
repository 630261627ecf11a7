#pragma once

#include "Runtime/Export/InternalCallRegistryTable.h"

#include <cstddef>
#include <string>
#include <vector>

// One call as a binding unit registers it: the unit, "<Managed.Name>::<member>" and the native function.
struct InternalCallNativeName
{
    const char* unit;
    const char* managedName;
    const char* nativeFunction;
};

// Every call the binding units register, in registration order (InternalCallTable.cpp).
extern const InternalCallNativeName kRegisteredInternalCalls[];
extern const size_t kRegisteredInternalCallCount;

// Compares the registry's registered calls with kRegisteredInternalCalls: every call registered under its
// native function, none missing or added, and each in its place. One line per mismatch (only the first
// call out of place, as the rest follow from it); empty when they agree.
std::vector<std::string> VerifyInternalCallNames(const InternalCallRegistryTable& registry);

// Compares the registry's binding units with those of kRegisteredInternalCalls: the units in order, the
// calls of each and the order of its classes, each class's calls standing together. One line per
// mismatch; empty when they agree.
std::vector<std::string> VerifyInternalCallUnits(const InternalCallRegistryTable& registry);
