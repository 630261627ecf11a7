#include "Runtime/Misc/CallDelayed.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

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

bool RunsAfter(const DelayedCallManager::Entry& a, const DelayedCallManager::Entry& b)
{
    return DelayedCallQueue::RunsAfter(a, b);
}

// Heap order of the calls queued during a walk: the earliest in front.
void PushEarliestFirst(std::vector<DelayedCallManager::Entry>& heap, const DelayedCallManager::Entry& entry)
{
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), RunsAfter);
}

void PopEarliest(std::vector<DelayedCallManager::Entry>& heap)
{
    std::pop_heap(heap.begin(), heap.end(), RunsAfter);
    heap.pop_back();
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

// The call's object: the pointer it was queued with while nothing was destroyed since, else through
// the instance-ID table.
Object* ObjectOf(const DelayedCallManager::Callback& callback)
{
    if (callback.queuedObject != nullptr && callback.destroyedCount == Object::GetDestroyedCount())
        return callback.queuedObject;
    return callback.object;
}

struct DelayedCallName
{
    DelayedCall call;
    NameDelayedCall name;
};

std::vector<DelayedCallName>& DelayedCallNames()
{
    static std::vector<DelayedCallName> names;
    return names;
}

std::string NameOf(DelayedCall call, const Object* object, void* userData)
{
    for (const DelayedCallName& entry : DelayedCallNames())
        if (entry.call == call)
            return entry.name(object, userData);
    return "Delayed call";
}

// Returns the manager, or releases the user data of a call that can never run.
DelayedCallManager* ManagerFor(void* userData, CleanupUserData cleanup)
{
    DelayedCallManager* const loaded = GetDelayedCallManagerPtr();
    if (loaded == nullptr)
    {
        ReportEmptyManagerSlot(ManagerContext::kDelayedCallManager, "CallDelayed");
        if (cleanup != nullptr)
            cleanup(userData);
    }
    return loaded;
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
    if (DelayedCallManager* const manager = ManagerFor(userData, cleanup))
        manager->Queue({call, object, nullptr, userData, cleanup, repeatRate}, delay, mode);
}

void CallDelayed(DelayedCall call, Object* object, float delay, void* userData, float repeatRate,
                 CleanupUserData cleanup, int mode)
{
    DelayedCallManager* const manager = ManagerFor(userData, cleanup);
    if (manager == nullptr)
        return;
    Object* const queued = object != nullptr && object->GetInstanceID() != 0 ? object : nullptr;
    manager->Queue({call, PPtr<Object>(object), queued, userData, cleanup, repeatRate}, delay, mode);
}

void DelayedCallManager::Queue(const Request& request, float delay, int mode)
{
    // A due time that is not a number is never reached: the call is refused, not kept forever.
    if (std::isnan(delay))
    {
        const Object* object =
            request.queuedObject != nullptr ? request.queuedObject : static_cast<Object*>(request.object);
        const std::string target = object != nullptr ? "'" + object->GetName() + "' (" + object->GetClassName() + ")"
                                                     : "a missing object";
        ErrorStringObject(NameOf(request.call, object, request.userData) + " on " + target +
                              " refused: delay NaN is not a number",
                          object);
        if (request.cleanup != nullptr && request.userData != nullptr)
            request.cleanup(request.userData);
        return;
    }
    const TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    const int frameCount = time != nullptr ? time->GetFrameCount() : 0;
    Entry entry;
    entry.order = m_NextOrder++;
    entry.time = static_cast<float>(now + static_cast<double>(delay == 0.0f ? -1.0f : delay));
    if (m_FreeSlots.empty())
    {
        entry.slot = static_cast<uint32_t>(m_Calls.size());
        m_Calls.emplace_back();
    }
    else
    {
        entry.slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    // Filled in place: the storage is warm, the call is not copied.
    Callback& callback = m_Calls[entry.slot];
    callback.time = entry.time;
    callback.frame = (mode & kWaitForNextFrame) != 0 ? frameCount + 1 : -1;
    callback.repeatRate = request.repeatRate;
    callback.repeat = request.repeatRate != 0.0f;
    callback.userData = request.userData;
    callback.call = request.call;
    callback.cleanup = request.cleanup;
    callback.object = request.object;
    callback.queuedObject = request.queuedObject;
    callback.destroyedCount = Object::GetDestroyedCount();
    callback.mode = mode;
    callback.timeStamp = m_TimeStamp;
    callback.order = entry.order;
    if (m_Walking)
        QueueDuringWalk(entry);
    else
        m_CallObjects.Insert(entry);
}

void DelayedCallManager::QueueDuringWalk(const Entry& entry)
{
    PushEarliestFirst(m_QueuedDuringWalk, entry);
    m_Passed.push_back(entry);
}

void DelayedCallManager::Update(int modeMask)
{
    const float now = static_cast<float>(ActiveTime());
    const int frameCount = FrameCount();
    const int stamp = ++m_TimeStamp;
    const bool outerWalk = m_Walking;
    m_Walking = true;
    m_QueuedDuringWalk.clear();

    // The heap holds the calls ahead of the walk; the walk ends early when a callback ran an Update of
    // its own (that one put every passed call back).
    while (!m_CallObjects.Empty() && m_CallObjects.Front().time <= now && m_TimeStamp == stamp)
    {
        const Entry entry = m_CallObjects.Pop();
        Callback& stored = m_Calls[entry.slot];
        const bool selected = (stored.mode & modeMask) != 0;
        const bool waiting = stored.timeStamp == m_TimeStamp || frameCount < stored.frame;
        if (!selected || waiting)
        {
            m_Passed.push_back(entry);
            continue;
        }
        // Loading the object may queue calls, which can move the storage.
        Object* object = ObjectOf(stored);
        Callback& current = m_Calls[entry.slot];
        if (!current.repeat)
        {
            // The slot is free before the call: the callback may queue calls that take it.
            const Callback callback = current;
            Release(entry.slot);
            if (object != nullptr)
                callback.call(object, callback.userData);
            CleanUp(callback);
            continue;
        }
        if (object == nullptr)
        {
            const Callback callback = current;
            Release(entry.slot);
            CleanUp(callback);
            continue;
        }
        // The repeating call stays in its slot and is queued anew.
        const float previousTime = current.time;
        current.time += current.repeatRate;
        // A rate too small to change the float time would meet the copy again in this walk,
        // forever: such a copy waits for the next Update like a call added now.
        if (!(current.time > previousTime))
            current.timeStamp = m_TimeStamp;
        if ((current.mode & kWaitForNextFrame) != 0)
            current.frame = FrameCount() + 1;
        // The copy is queued anew: this walk meets it again only where it lands behind a call still
        // ahead of the walk.
        current.order = m_NextOrder++;
        const Entry repeated{current.time, entry.slot, current.order};
        const DelayedCall call = current.call;
        void* const userData = current.userData;
        // Calls queued during the walk that sort before the running call lie behind the cursor, and so
        // behind every later call of the walk.
        while (!m_QueuedDuringWalk.empty() && !RunsAfter(m_QueuedDuringWalk.front(), entry))
            PopEarliest(m_QueuedDuringWalk);
        const Entry* ahead = m_CallObjects.Empty() ? nullptr : &m_CallObjects.Front();
        if (!m_QueuedDuringWalk.empty() && (ahead == nullptr || RunsAfter(*ahead, m_QueuedDuringWalk.front())))
            ahead = &m_QueuedDuringWalk.front();
        if (ahead != nullptr && RunsAfter(repeated, *ahead))
            m_CallObjects.Insert(repeated);
        else
            m_Passed.push_back(repeated);
        call(object, userData);
    }
    m_Walking = outerWalk;
    m_QueuedDuringWalk.clear();
    m_CallObjects.InsertAll(m_Passed);
}

template <class Match>
void DelayedCallManager::RemoveMatching(Match matches)
{
    std::vector<Callback> removed;
    const auto remove = [&](const Entry& entry) {
        if (!matches(m_Calls[entry.slot]))
            return false;
        removed.push_back(m_Calls[entry.slot]);
        Release(entry.slot);
        return true;
    };
    m_CallObjects.RemoveIf(remove);
    m_Passed.erase(std::remove_if(m_Passed.begin(), m_Passed.end(), remove), m_Passed.end());
    // These are in the passed list as well: the calls are released already, their storage not yet reused.
    const auto removedDuringWalk = std::remove_if(m_QueuedDuringWalk.begin(), m_QueuedDuringWalk.end(),
                                                  [&](const Entry& entry) { return matches(m_Calls[entry.slot]); });
    if (removedDuringWalk != m_QueuedDuringWalk.end())
    {
        m_QueuedDuringWalk.erase(removedDuringWalk, m_QueuedDuringWalk.end());
        std::make_heap(m_QueuedDuringWalk.begin(), m_QueuedDuringWalk.end(), RunsAfter);
    }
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
    bool found = false;
    const auto check = [&](const Entry& entry) {
        found = found || Matches(m_Calls[entry.slot], object, call, shouldCancel, matchData);
    };
    m_CallObjects.ForEach(check);
    for (const Entry& entry : m_Passed)
        check(entry);
    return found;
}

void DelayedCallManager::ClearAll()
{
    std::vector<Callback> queued;
    const auto take = [&](const Entry& entry) { queued.push_back(m_Calls[entry.slot]); };
    m_CallObjects.ForEach(take);
    for (const Entry& entry : m_Passed)
        take(entry);
    m_CallObjects.Clear();
    m_Passed.clear();
    m_QueuedDuringWalk.clear();
    m_Calls.clear();
    m_FreeSlots.clear();
    for (const Callback& callback : queued)
        CleanUp(callback);
}

void RegisterDelayedCallName(DelayedCall call, NameDelayedCall name)
{
    DelayedCallNames().push_back({call, name});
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
    RegisterDelayedCallName(&DelayedDestroyCallback, [](const Object*, void*) { return std::string("Destroy"); });
}

const ModuleInitializerRegistration gCallDelayedModule("CallDelayed", &InitializeCallDelayedModule);
} // namespace

DelayedCallServices& GetDelayedCallManagerServices()
{
    return gDelayedCallManagerServices;
}
