#pragma once

class RefCounted;

// A finalised script handle gives its reference back: queued on the finalizer thread, carried out
// on the main thread, where the engine's owners use the same counts.
void QueueRefCountedRelease(RefCounted* object);
// Lowers each queued object's script count once; deletes those that no reference holds any more.
void ReleaseQueuedRefCounted();
