/*
 * Reference counting for the native block behind a managed MaterialPropertyBlock, and the lookup
 * of that block from the managed object's first field.
 */
#include "Runtime/Export/MonoMaterialPropertyBlock.h"

#include "Runtime/Mono/ManagedObjectLayout.h"

void MonoMaterialPropertyBlock::Retain()
{
    mutex.Lock();
    ++referenceCount;
    mutex.Unlock();
}

void MonoMaterialPropertyBlock::Release(MonoMaterialPropertyBlock* block)
{
    block->mutex.Lock();
    --block->referenceCount;
    // The last-reference test is made under the lock, but the delete waits until after Unlock
    // because the mutex lives inside the block being freed.
    const bool last = block->referenceCount <= 0;
    block->mutex.Unlock();
    if (last)
        delete block;
}

MonoMaterialPropertyBlock* GetMonoMaterialPropertyBlock(MonoObject* managedBlock)
{
    if (managedBlock == nullptr)
        return nullptr;
    return *static_cast<MonoMaterialPropertyBlock**>(GetManagedFieldArea(managedBlock));
}
