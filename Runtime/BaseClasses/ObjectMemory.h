#pragma once

#include <cstddef>

// Memory of engine objects: one pool per size class, so that loading many objects takes a few
// large blocks instead of one heap block each. Objects are made and destroyed on the main thread
// only. Under the address sanitizer every object is a heap block of its own, so that leaks and
// uses after free stay visible to it.
void* AllocateObjectMemory(std::size_t size);
// Gives the block back to the pool of its size class; size is the object's own (the size it was
// allocated with).
void FreeObjectMemory(void* memory, std::size_t size) noexcept;

// Whether objects come from the pools in this build.
bool ObjectMemoryIsPooled();
// Blocks in use in the pool that serves objects of that size; 0 when no such pool exists.
int GetPooledObjectCount(std::size_t size);
// Large blocks the pool of that size holds (each serves many objects).
int GetObjectPoolBubbleCount(std::size_t size);
