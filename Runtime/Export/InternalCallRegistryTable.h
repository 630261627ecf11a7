#pragma once

#include <cstddef>

// One internal call as the registry describes it. The signature is the managed one in the runtime's
// type names: "[static ]<result>(<parameter>,...)", by-reference parameters ending in "&".
struct InternalCallDescription
{
    const char* unit;
    const char* managedName;
    const char* managedSignature;
    const char* nativeFunction; // null: declared in the assembly, never registered
};

struct ValueTypeField
{
    const char* managedName;
    size_t nativeOffset;
};

// A value type that crosses by value, with the native record's size and field offsets.
struct ValueTypeLayout
{
    const char* managedName;
    const char* nativeName;
    size_t nativeSize;
    const ValueTypeField* fields;
    int fieldCount;
};

// The registry of one assembly (each array ends with a null entry after count entries).
struct InternalCallRegistryTable
{
    const char* assembly;
    const InternalCallDescription* calls;
    int callCount;
    const ValueTypeLayout* layouts;
    int layoutCount;
};
