#include "Runtime/Mono/MainThreadReleases.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{
// The finalizer thread only appends; the main thread takes the whole list. Never destroyed, as
// finalizers may still run while the process exits.
struct ReleaseQueue
{
    std::mutex lock;
    std::vector<std::pair<MainThreadRelease, void*>> pending;
};

ReleaseQueue& GetReleaseQueue()
{
    static ReleaseQueue* queue = new ReleaseQueue();
    return *queue;
}
} // namespace

void QueueMainThreadRelease(MainThreadRelease release, void* object)
{
    if (release == nullptr || object == nullptr)
        return;
    ReleaseQueue& queue = GetReleaseQueue();
    std::lock_guard<std::mutex> held(queue.lock);
    queue.pending.emplace_back(release, object);
}

void RunQueuedMainThreadReleases()
{
    std::vector<std::pair<MainThreadRelease, void*>> released;
    {
        ReleaseQueue& queue = GetReleaseQueue();
        std::lock_guard<std::mutex> held(queue.lock);
        released.swap(queue.pending);
    }
    for (const auto& [release, object] : released)
        release(object);
}
