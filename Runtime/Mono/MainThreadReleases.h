#pragma once

// Releases that managed finalizers ask for: they run on the script runtime's finalizer thread, so
// they only queue the release, and the main thread carries it out once per frame.
using MainThreadRelease = void (*)(void* object);

// Safe from any thread.
void QueueMainThreadRelease(MainThreadRelease release, void* object);
// Main thread: carries out every release queued so far.
void RunQueuedMainThreadReleases();
