#include "Runtime/Mono/RefCountedRelease.h"

#include "Runtime/Mono/FinalizerReleaseQueue.h"
#include "Runtime/Utilities/RefCounted.h"

namespace
{
// Never destroyed, as finalizers may still run while the process exits.
FinalizerReleaseQueue<RefCounted>& GetReleaseQueue()
{
    static auto* queue = new FinalizerReleaseQueue<RefCounted>();
    return *queue;
}
} // namespace

void QueueRefCountedRelease(RefCounted* object)
{
    GetReleaseQueue().Push(object);
}

void ReleaseQueuedRefCounted()
{
    for (RefCounted* object : GetReleaseQueue().TakeAll())
        object->ReleaseScriptReference();
}
