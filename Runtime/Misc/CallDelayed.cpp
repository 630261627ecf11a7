#include "Runtime/Misc/CallDelayed.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"

#include <algorithm>

namespace
{
double ActiveTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Heap order: true when a runs after b (later time, or the same time and queued later).
bool RunsAfter(const DelayedCallManager::Callback& a, const DelayedCallManager::Callback& b)
{
    return b.time < a.time || (!(a.time < b.time) && b.order < a.order);
}

void CleanUp(const DelayedCallManager::Callback& callback)
{
    if (callback.cleanup != nullptr && callback.userData != nullptr)
        callback.cleanup(callback.userData);
}

bool Matches(const DelayedCallManager::Callback& callback, PPtr<Object> object, DelayedCall call,
             ShouldCancelCall shouldCancel, void* matchData)
{
    return callback.object == object && callback.call == call &&
           (shouldCancel == nullptr || shouldCancel(callback.userData, matchData));
}
} // namespace

DelayedCallManager::DelayedCallManager(ObjectCreationMode mode) : GlobalGameManager(mode)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

int DelayedCallManager::GetClassID() const
{
    return GetClassIDStatic();
}

void CallDelayed(DelayedCall call, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 CleanupUserData cleanup, int mode)
{
    DelayedCallManager* const loaded = GetDelayedCallManagerPtr();
    if (loaded == nullptr)
    {
        // The call never runs, so its user data is released at once.
        ReportEmptyManagerSlot(ManagerContext::kDelayedCallManager, "CallDelayed");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    DelayedCallManager& manager = *loaded;
    DelayedCallManager::Callback callback;
    callback.time = static_cast<float>(ActiveTime() + static_cast<double>(delay == 0.0f ? -1.0f : delay));
    callback.frame = (mode & kWaitForNextFrame) != 0 ? FrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.object = object;
    callback.mode = mode;
    callback.timeStamp = manager.m_TimeStamp;
    callback.order = manager.m_NextOrder++;
    if (manager.m_Walking)
        manager.QueueDuringWalk(callback);
    else
        manager.Insert(callback);
}

void DelayedCallManager::QueueDuringWalk(const Callback& callback)
{
    if (!m_QueuedDuringWalk || RunsAfter(m_EarliestQueuedDuringWalk, callback))
        m_EarliestQueuedDuringWalk = callback;
    m_QueuedDuringWalk = true;
    m_Passed.push_back(callback);
}

void DelayedCallManager::Insert(const Callback& callback)
{
    m_CallObjects.push_back(callback);
    std::push_heap(m_CallObjects.begin(), m_CallObjects.end(), RunsAfter);
}

DelayedCallManager::Callback DelayedCallManager::PopEarliest()
{
    std::pop_heap(m_CallObjects.begin(), m_CallObjects.end(), RunsAfter);
    const Callback earliest = m_CallObjects.back();
    m_CallObjects.pop_back();
    return earliest;
}

void DelayedCallManager::Update(int modeMask)
{
    const float now = static_cast<float>(ActiveTime());
    const int frameCount = FrameCount();
    const int stamp = ++m_TimeStamp;
    const bool outerWalk = m_Walking;
    m_Walking = true;
    m_QueuedDuringWalk = false;

    // The heap holds the calls ahead of the walk; the walk ends early when a callback ran an Update of
    // its own (that one put every passed call back).
    while (!m_CallObjects.empty() && m_CallObjects.front().time <= now && m_TimeStamp == stamp)
    {
        const Callback callback = PopEarliest();
        const bool selected = (callback.mode & modeMask) != 0;
        const bool waiting = callback.timeStamp == m_TimeStamp || frameCount < callback.frame;
        if (!selected || waiting)
        {
            m_Passed.push_back(callback);
            continue;
        }
        Object* object = callback.object;
        if (object == nullptr)
            CleanUp(callback);
        else if (!callback.repeat)
        {
            callback.call(object, callback.userData);
            CleanUp(callback);
        }
        else
        {
            Callback repeated = callback;
            repeated.time += repeated.repeatRate;
            // A rate too small to change the float time would meet the copy again in this walk,
            // forever: such a copy waits for the next Update like a call added now.
            if (!(repeated.time > callback.time))
                repeated.timeStamp = m_TimeStamp;
            if ((repeated.mode & kWaitForNextFrame) != 0)
                repeated.frame = FrameCount() + 1;
            // The copy is queued anew: this walk meets it again only where it lands behind a call still
            // ahead of the walk.
            repeated.order = m_NextOrder++;
            const Callback* ahead = m_CallObjects.empty() ? nullptr : &m_CallObjects.front();
            if (m_QueuedDuringWalk && (ahead == nullptr || RunsAfter(*ahead, m_EarliestQueuedDuringWalk)))
                ahead = &m_EarliestQueuedDuringWalk;
            if (ahead != nullptr && RunsAfter(repeated, *ahead))
                Insert(repeated);
            else
                m_Passed.push_back(repeated);
            repeated.call(object, repeated.userData);
        }
    }
    m_Walking = outerWalk;
    m_QueuedDuringWalk = false;
    for (const Callback& passed : m_Passed)
        Insert(passed);
    m_Passed.clear();
}

template <class Match>
void DelayedCallManager::RemoveMatching(Match matches)
{
    std::vector<Callback> removed;
    for (Container* queue : {&m_CallObjects, &m_Passed})
    {
        size_t kept = 0;
        for (size_t i = 0; i < queue->size(); ++i)
        {
            if (matches((*queue)[i]))
                removed.push_back((*queue)[i]);
            else
                (*queue)[kept++] = (*queue)[i];
        }
        queue->resize(kept);
    }
    if (removed.empty())
        return;
    std::make_heap(m_CallObjects.begin(), m_CallObjects.end(), RunsAfter);
    for (const Callback& callback : removed)
        CleanUp(callback);
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel,
                                           void* matchData)
{
    RemoveMatching([&](const Callback& callback) { return Matches(callback, object, call, shouldCancel, matchData); });
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall callA, DelayedCall callB)
{
    RemoveMatching([&](const Callback& callback) {
        return callback.object == object && (callback.call == callA || callback.call == callB);
    });
}

bool DelayedCallManager::HasDelayedCall(PPtr<Object> object, DelayedCall call, ShouldCancelCall shouldCancel,
                                        void* matchData)
{
    for (const Container* queue : {&m_CallObjects, &m_Passed})
        for (const Callback& callback : *queue)
            if (Matches(callback, object, call, shouldCancel, matchData))
                return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    Container calls;
    Container passed;
    calls.swap(m_CallObjects);
    passed.swap(m_Passed);
    for (const Container* queue : {&calls, &passed})
        for (const Callback& callback : *queue)
            CleanUp(callback);
}

void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObject(object);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                kRunFixedFrameRate | kRunDynamicFrameRate);
}

void DelayedCallManager::RegisterClass()
{
    RegisterClassWithBase<DelayedCallManager>("DelayedCallManager", false);
}

Object* DelayedCallManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<DelayedCallManager>(mode);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void ForceInclude_DelayedCallManager()
{
}

namespace
{
// The player loop's delayed-call slot: the loaded manager, or nothing before the managers load.
struct DelayedCallManagerServices final : DelayedCallServices
{
    void Update(int modeMask) override
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->Update(modeMask);
    }
};
DelayedCallManagerServices gDelayedCallManagerServices;

void InitializeCallDelayedModule()
{
    RegisterInitializeClassCallback(DelayedCallManager::GetClassIDStatic(), &DelayedCallManager::RegisterClass,
                                    nullptr, nullptr);
}

const ModuleInitializerRegistration gCallDelayedModule("CallDelayed", &InitializeCallDelayedModule);
} // namespace

DelayedCallServices& GetDelayedCallManagerServices()
{
    return gDelayedCallManagerServices;
}
