#pragma once

#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/Mutex.h"

#include <cstdint>

typedef struct _MonoObject MonoObject;

// The property block a managed MaterialPropertyBlock owns. The managed object holds one reference
// from its constructor to its finaliser, which runs on the runtime's finaliser thread; the count is
// changed only under the block's own mutex.
struct MonoMaterialPropertyBlock
{
    MaterialPropertyBlock block;
    Mutex mutex;
    int32_t referenceCount = 0;
    // Whether a record that did not fit has been reported; each block says so once.
    bool reportedFull = false;

    void Retain();
    // Drops one reference; the last one frees the block.
    static void Release(MonoMaterialPropertyBlock* block);
};

// The block in the managed object's first field; null when the object or the field is null.
MonoMaterialPropertyBlock* GetMonoMaterialPropertyBlock(MonoObject* managedBlock);
